#include "buffer/CTextEncoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iconv.h>

namespace {

// Length of the run of ASCII bytes at the start of p[0..n), sixteen or eight bytes at a
// time: every load of a UTF-8 file runs through here.
std::size_t AsciiRun(const unsigned char* p, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const unsigned nHigh = unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        if (nHigh)
            return i + std::size_t(std::countr_zero(nHigh));
    }
#endif
    while (i + 8 <= n) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            break;
        i += 8;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Copies the ASCII run at s to o, eight bytes at a time, and moves both past it. ASCII is the
// same in both encodings. Each word is read before it is written, so o may trail s in the
// same block.
inline void CopyAsciiRun(const unsigned char*& s, const unsigned char* pEnd, char*& o)
{
    while (pEnd - s >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, 8);
        if (w & 0x8080808080808080ull)
            break;
        std::memcpy(o, &w, 8);
        s += 8;
        o += 8;
    }
    while (s < pEnd && *s < 0x80)
        *o++ = char(*s++);
}

// The well-formed UTF-8 sequence at p (not ASCII): its length and code point, or 0.
std::size_t Utf8Sequence(const unsigned char* p, std::size_t n, std::uint32_t& cp)
{
    const unsigned c = p[0];
    std::size_t k;
    std::uint32_t nMin;
    if (c >= 0xC2 && c <= 0xDF) {
        k = 2, cp = c & 0x1F, nMin = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        k = 3, cp = c & 0x0F, nMin = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        k = 4, cp = c & 0x07, nMin = 0x10000;
    } else {
        return 0;
    }
    if (n < k)
        return 0;
    for (std::size_t i = 1; i < k; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return k;
}

class CIconv {
public:
    CIconv(const char* pszTo, const char* pszFrom) : m_cd(::iconv_open(pszTo, pszFrom)) {}
    ~CIconv()
    {
        if (Ok())
            ::iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole of in; the number of bytes written to out, or -1 when in is not
    // one complete valid text or out is too small.
    int Convert(const char* in, std::size_t n, char* out, std::size_t nRoom)
    {
        if (!Ok())
            return -1;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* pIn = const_cast<char*>(in);
        char* pOut = out;
        std::size_t nOutLeft = nRoom;
        if (::iconv(m_cd, &pIn, &n, &pOut, &nOutLeft) == std::size_t(-1) || n != 0)
            return -1;
        return int(pOut - out);
    }

private:
    iconv_t m_cd;
};

// A remembered conversion of one character in one word, so that the loops read it with one
// load: the bytes (up to four) in the low 32 bits as they lie in memory, their count above.
using Code = std::uint64_t;
constexpr Code kNotAsked = 0;
constexpr Code kNoCode = Code(0xFF) << 32;

Code MakeCode(const char* p, std::size_t n)
{
    std::uint32_t nBytes = 0;
    std::memcpy(&nBytes, p, n);
    return Code(nBytes) | Code(n) << 32;
}
// The length of a code that is one: 1..4; otherwise 0.
inline unsigned CodeLength(Code code)
{
    const unsigned n = unsigned(code >> 32);
    return n - 1 < 4 ? n : 0;
}
// Writes all four bytes whatever the length (the output has room to spare; only the
// length's worth count) and moves o past the code.
inline void PutCode(Code code, unsigned n, char*& o)
{
    const auto nBytes = std::uint32_t(code);
    std::memcpy(o, &nBytes, 4);
    o += n;
}

bool IsGbLead(unsigned c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbDigit(unsigned c) { return c >= 0x30 && c <= 0x39; }
bool IsGbTrail(unsigned c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

} // namespace

const char* EncodingName(int nEncoding)
{
    switch (nEncoding) {
    case ENC_UTF8: return "UTF-8";
    case ENC_UTF8_BOM: return "UTF-8 BOM";
    case ENC_GB18030: return "GB18030";
    default: return "字节";
    }
}

bool IsValidUtf8(const char* p, std::size_t n)
{
    return FirstInvalidUtf8(p, n) == n;
}

std::size_t FirstInvalidUtf8(const char* p, std::size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    std::size_t i = 0;
    while (i < n) {
        i += AsciiRun(s + i, n - i);
        // Runs of three-byte sequences, where Chinese text spends its time, checked in a
        // tight loop: leads E1..EC need no overlong or surrogate test.
        while (i + 2 < n && s[i] >= 0xE1 && s[i] <= 0xEC && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80)
            i += 3;
        if (i == n || s[i] < 0x80)
            continue;
        std::uint32_t cp;
        const std::size_t k = Utf8Sequence(s + i, n - i, cp);
        if (k == 0)
            return i;
        i += k;
    }
    return n;
}

struct CGb18030Codec::SState {
    CIconv toUtf8{"UTF-8", "GB18030"};
    CIconv toGb{"GB18030", "UTF-8"};
    // Indexed by the two bytes of a GB18030 sequence (lead byte high) and by code point;
    // each is made on first use.
    std::vector<Code> twoByte;
    std::vector<Code> bmp;
    // Four-byte codes, and characters beyond the Basic Multilingual Plane, are few in any
    // text but may recur on every line: the last answers are kept, by a hash of the code.
    struct SFar {
        std::uint32_t nKey = 0; // never a real key: no code or character here is 0
        Code code = kNotAsked;
    };
    std::array<SFar, 256> fourByte{};
    std::array<SFar, 256> beyondBmp{};

    static std::size_t Slot(std::uint32_t nKey) { return (nKey * 0x9E3779B1u) >> 24; }

    // The UTF-8 of the GB18030 sequence gb (2 or 4 bytes), when the sequence is valid and
    // encodes back to itself.
    Code DecodeExact(const unsigned char* gb, std::size_t n)
    {
        char utf8[8];
        const int nUtf8 = toUtf8.Convert(reinterpret_cast<const char*>(gb), n, utf8, sizeof utf8);
        if (nUtf8 <= 0 || nUtf8 > 4)
            return kNoCode;
        char back[8];
        const int nBack = toGb.Convert(utf8, std::size_t(nUtf8), back, sizeof back);
        if (nBack != int(n) || std::memcmp(back, gb, n) != 0)
            return kNoCode;
        return MakeCode(utf8, std::size_t(nUtf8));
    }
    Code EncodeOne(const unsigned char* utf8, std::size_t n)
    {
        char gb[8];
        const int nGb = toGb.Convert(reinterpret_cast<const char*>(utf8), n, gb, sizeof gb);
        return nGb > 0 && nGb <= 4 ? MakeCode(gb, std::size_t(nGb)) : kNoCode;
    }

    // The answers for the sequence at s that the fast path of Decode did not have: a
    // two-byte code asked for the first time, a four-byte code, or none; 0 for none.
    unsigned DecodeSlow(const unsigned char* s, const unsigned char* pEnd, Code& code)
    {
        const unsigned c = s[0], c2 = s[1];
        Code& two = twoByte[c << 8 | c2];
        if (two == kNotAsked)
            two = IsGbLead(c) && IsGbTrail(c2) ? DecodeExact(s, 2) : kNoCode;
        if (CodeLength(two)) {
            code = two;
            return 2;
        }
        if (!IsGbLead(c) || !IsGbDigit(c2) || pEnd - s < 4 || !IsGbLead(s[2]) || !IsGbDigit(s[3]))
            return 0;
        const std::uint32_t nKey = std::uint32_t(c) << 24 | std::uint32_t(c2) << 16 | std::uint32_t(s[2]) << 8 | s[3];
        SFar& far = fourByte[Slot(nKey)];
        if (far.nKey != nKey)
            far = SFar{nKey, DecodeExact(s, 4)};
        code = far.code;
        return CodeLength(code) ? 4 : 0;
    }

    // The code for the character cp, whose UTF-8 is utf8[0..n); kNoCode when it has none.
    Code EncodeSlow(std::uint32_t cp, const unsigned char* utf8, std::size_t n)
    {
        if (cp < 0x10000) {
            Code& code = bmp[cp];
            if (code == kNotAsked)
                code = EncodeOne(utf8, n);
            return code;
        }
        SFar& far = beyondBmp[Slot(cp)];
        if (far.nKey != cp)
            far = SFar{cp, EncodeOne(utf8, n)};
        return far.code;
    }
};

CGb18030Codec::CGb18030Codec() : m_pState(std::make_unique<SState>()) {}
CGb18030Codec::~CGb18030Codec() = default;

// Each step of both loops takes its input before it writes its output, which lets Decode
// work in place.
bool CGb18030Codec::Decode(const char* p, std::size_t n, char* out, std::size_t& nOut)
{
    std::size_t nBad = 0;
    return Decode(p, n, out, nOut, 0, nBad);
}

bool CGb18030Codec::Decode(const char* p, std::size_t n, char* out, std::size_t& nOut, std::size_t nMaxBad,
                           std::size_t& nBad)
{
    nBad = 0;
    SState& st = *m_pState;
    if (!st.toUtf8.Ok() || !st.toGb.Ok())
        return false;
    if (st.twoByte.empty())
        st.twoByte.assign(0x10000, kNotAsked);
    const Code* const pTwoByte = st.twoByte.data();
    const auto* const in = reinterpret_cast<const unsigned char*>(p);
    const auto* s = in;
    const unsigned char* const pEnd = s + n;
    char* o = out;
    const char* pAfterKept = nullptr;
    while (s < pEnd) {
        const unsigned c = s[0];
        if (c < 0x80) {
            CopyAsciiRun(s, pEnd, o);
            continue;
        }
        // Codes not asked for yet, and invalid bytes, have no length here.
        Code code = kNoCode;
        unsigned nIn = 0;
        if (pEnd - s >= 2) {
            code = pTwoByte[c << 8 | s[1]];
            nIn = 2;
            if (!CodeLength(code))
                nIn = st.DecodeSlow(s, pEnd, code);
        }
        if (nIn == 0) {
            // A byte kept as it is: 0x80 and up, so it never joins decoded text into UTF-8
            // (that starts with ASCII or a lead byte). Two kept bytes that would read as
            // UTF-8 could not be saved back as they were: the bytes are no GB18030 text.
            const unsigned nLast = o == pAfterKept ? static_cast<unsigned char>(o[-1]) : 0;
            const bool bJoins = nLast >= 0xC2 && nLast <= 0xF4 && (c & 0xC0) == 0x80;
            if (nBad == nMaxBad || bJoins)
                break;
            ++nBad;
            *o++ = char(*s++);
            pAfterKept = o;
            continue;
        }
        s += nIn;
        PutCode(code, CodeLength(code), o);
    }
    if (s == pEnd) {
        nOut = std::size_t(o - out);
        return true;
    }
    const auto nOutAt = reinterpret_cast<std::uintptr_t>(out), nInAt = reinterpret_cast<std::uintptr_t>(p);
    if (nOutAt < nInAt + n && nInAt < nOutAt + DecodedCapacity(n)) {
        // In place, the text may have overwritten the bytes it came from (the four bytes
        // stored for each code reach past its end): encoding it gives them back, since
        // every answer used encodes back to its own bytes.
        std::string back(EncodedCapacity(std::size_t(o - out)), '\0');
        std::size_t nBack = 0, nBadAt = 0;
        Encode(out, std::size_t(o - out), back.data(), nBack, nBadAt, true);
        std::memcpy(const_cast<char*>(p), back.data(), nBack);
    }
    return false;
}

bool CGb18030Codec::Encode(const char* p, std::size_t n, char* out, std::size_t& nOut, std::size_t& nBad,
                           bool bKeepBadBytes)
{
    SState& st = *m_pState;
    if (st.bmp.empty())
        st.bmp.assign(0x10000, kNotAsked);
    const Code* const pBmp = st.bmp.data();
    const auto* const in = reinterpret_cast<const unsigned char*>(p);
    const auto* s = in;
    const unsigned char* const pEnd = s + n;
    char* o = out;
    while (s < pEnd) {
        const unsigned c = s[0];
        if (c < 0x80) {
            CopyAsciiRun(s, pEnd, o);
            continue;
        }
        // Chinese text is three-byte sequences. Leads E1..EF need no overlong test, and a
        // surrogate's entry is never filled, so it takes the general path below.
        if (c - 0xE1u < 15u && pEnd - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
            const Code code = pBmp[((c & 0x0F) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu)];
            if (const unsigned nCode = CodeLength(code)) {
                s += 3;
                PutCode(code, nCode, o);
                continue;
            }
        }
        std::uint32_t cp = 0;
        const std::size_t k = Utf8Sequence(s, std::size_t(pEnd - s), cp);
        if (k == 0 && bKeepBadBytes) {
            *o++ = char(*s++);
            continue;
        }
        const Code code = k ? st.EncodeSlow(cp, s, k) : kNoCode;
        const unsigned nCode = CodeLength(code);
        if (!nCode) {
            nBad = std::size_t(s - in);
            return false;
        }
        s += k;
        PutCode(code, nCode, o);
    }
    nOut = std::size_t(o - out);
    return true;
}
