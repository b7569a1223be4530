#pragma once

#include "buffer/CTextEncoding.h"
#include "buffer/LineEndings.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The line-ending style is decided by the first LF in the first block of this size.
inline constexpr std::size_t kDetectBlock = 32768;

// The line-ending mode of a text whose first n bytes are at p: the bytes around its first LF
// within kDetectBlock; DOS when there is none.
int DetectLineEnding(const char* p, std::size_t n);

// Calls fn(i) for the offset i of every byte equal to ch in p[0..n), in order, until fn
// says false. Lines are short (40 bytes in C), so a memchr call for each costs more than
// comparing 64 bytes at a time and walking the bits.
template <class Fn>
bool ForEachByte(const char* p, std::size_t n, char ch, Fn&& fn)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(ch);
    const auto bitsAt = [&](std::size_t k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        return std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle))));
    };
    for (; i + 64 <= n; i += 64) {
        std::uint64_t bits = bitsAt(i) | bitsAt(i + 16) << 16 | bitsAt(i + 32) << 32 | bitsAt(i + 48) << 48;
        for (; bits; bits &= bits - 1)
            if (!fn(i + std::size_t(std::countr_zero(bits))))
                return false;
    }
#endif
    while (i < n) {
        const auto* q = static_cast<const char*>(std::memchr(p + i, ch, n - i));
        if (!q)
            break;
        if (!fn(std::size_t(q - p)))
            return false;
        i = std::size_t(q - p) + 1;
    }
    return true;
}

// Splits bytes into lines by the separator of a line-ending mode as they arrive: Feed each
// time more bytes follow the ones it has seen, Finish once at the end for the last line.
// A two-byte separator is matched the way a byte-by-byte matcher that restarts after a
// mismatch matches it: in a run of k copies of the separator's first byte, the copies are
// alternately taken as a separator start and rejected, so the second byte that follows ends
// a line only when k is odd (CR CR LF stays inside a DOS line, CR CR CR LF ends one). That
// looks only backwards, so where the bytes are cut makes no difference.
class CLineSplitter {
public:
    CLineSplitter(const char* pBase, int nMode)
        : m_pLine(pBase), m_pScan(pBase),
          m_chFirst(nMode == EOL_UNIX ? '\n' : '\r'), m_chSecond(nMode == EOL_UNIX ? '\r' : '\n'),
          m_bPair(nMode != EOL_MAC)
    {
    }

    // Calls emit(start, length) for each line ended before pEnd; false as soon as emit is.
    template <class Emit>
    bool Feed(const char* pEnd, Emit&& emit)
    {
        if (!m_bPair)
            return FeedSingle(pEnd, emit);
        // Locals, which the compiler can keep in registers while records are written.
        const char* const pFrom = m_pScan;
        const char* pLine = m_pLine;
        const char chFirst = m_chFirst;
        const bool bOk = ForEachByte(pFrom, std::size_t(pEnd - pFrom), m_chSecond, [&](std::size_t i) {
            const char* const q = pFrom + i;
            const char* r = q;
            while (r > pLine && r[-1] == chFirst)
                --r;
            if ((q - r) % 2 == 0)
                return true;
            if (!emit(pLine, q - 1 - pLine))
                return false;
            pLine = q + 1;
            return true;
        });
        m_pLine = pLine;
        m_pScan = pEnd;
        return bOk;
    }

    // The bytes of the line not yet ended, a separator's first byte at its end included.
    std::size_t OpenLineBytes() const { return std::size_t(m_pScan - m_pLine); }

    template <class Emit>
    bool Finish(const char* pEnd, Emit&& emit)
    {
        return Feed(pEnd, emit) && emit(m_pLine, pEnd - m_pLine);
    }

private:
    template <class Emit>
    bool FeedSingle(const char* pEnd, Emit&& emit)
    {
        const char* const pFrom = m_pScan;
        const char* pLine = m_pLine;
        const bool bOk = ForEachByte(pFrom, std::size_t(pEnd - pFrom), m_chSecond, [&](std::size_t i) {
            const char* const q = pFrom + i;
            if (!emit(pLine, q - pLine))
                return false;
            pLine = q + 1;
            return true;
        });
        m_pLine = pLine;
        m_pScan = pEnd;
        return bOk;
    }

    const char* m_pLine; // where the line being read starts
    const char* m_pScan; // the bytes before it have been seen
    char m_chFirst;
    char m_chSecond;
    bool m_bPair;
};

// Whether bytes are well-formed UTF-8, checked as they arrive, each time up to the last
// ASCII byte: no sequence spans one, so the pieces are valid exactly when the whole is.
class CUtf8Check {
public:
    void Feed(const char* p, std::size_t nEnd)
    {
        const std::size_t nFrom = m_nSeen;
        std::size_t k = nEnd;
        while (k > nFrom && static_cast<unsigned char>(p[k - 1]) >= 0x80)
            --k;
        m_nSeen = nEnd;
        // New bytes without an ASCII byte among them end nowhere known to be whole.
        if (k > m_nValid && (k > nFrom || static_cast<unsigned char>(p[k - 1]) < 0x80))
            Check(p, k);
    }

    bool Finish(const char* p, std::size_t nEnd)
    {
        if (nEnd > m_nValid)
            Check(p, nEnd);
        return !m_bBad;
    }

private:
    void Check(const char* p, std::size_t nEnd)
    {
        m_bBad = m_bBad || !IsValidUtf8(p + m_nValid, nEnd - m_nValid);
        m_nValid = nEnd;
    }

    std::size_t m_nSeen = 0;  // bytes fed so far
    std::size_t m_nValid = 0; // bytes checked so far
    bool m_bBad = false;
};
