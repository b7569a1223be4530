#include "buffer/CTextEncoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Copies the ASCII run at in[i..n) to o and moves both past it; true when it reached n.
// ASCII is the same in both encodings.
bool CopyAsciiRun(const unsigned char* in, std::size_t n, std::size_t& i, char*& o)
{
    const std::size_t nAscii = AsciiRun(in + i, n - i);
    std::memcpy(o, in + i, nAscii);
    o += nAscii;
    i += nAscii;
    return i == n;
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

// A remembered conversion of one character: up to four bytes.
struct alignas(8) SCode {
    char b[4] = {};
    std::uint8_t n = 0; // 0: not asked yet
};
constexpr std::uint8_t kNoCode = 0xFF;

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
    std::vector<SCode> twoByte = std::vector<SCode>(126 * 191); // by lead and trail byte
    std::vector<SCode> bmp = std::vector<SCode>(0x10000);        // by code point

    // The UTF-8 of the GB18030 sequence gb (2 or 4 bytes) into code, when the sequence is
    // valid and encodes back to itself.
    bool DecodeExact(const char* gb, std::size_t n, SCode& code)
    {
        char utf8[8];
        const int nUtf8 = toUtf8.Convert(gb, n, utf8, sizeof utf8);
        if (nUtf8 <= 0 || nUtf8 > 4)
            return false;
        char back[8];
        const int nBack = toGb.Convert(utf8, std::size_t(nUtf8), back, sizeof back);
        if (nBack != int(n) || std::memcmp(back, gb, n) != 0)
            return false;
        code.n = std::uint8_t(nUtf8);
        std::memcpy(code.b, utf8, std::size_t(nUtf8));
        return true;
    }
};

CGb18030Codec::CGb18030Codec() : m_pState(std::make_unique<SState>()) {}
CGb18030Codec::~CGb18030Codec() = default;

bool CGb18030Codec::Decode(const char* p, std::size_t n, char* out, std::size_t& nOut)
{
    SState& s = *m_pState;
    if (!s.toUtf8.Ok() || !s.toGb.Ok())
        return false;
    const auto* in = reinterpret_cast<const unsigned char*>(p);
    char* o = out;
    std::size_t i = 0;
    while (i < n) {
        if (CopyAsciiRun(in, n, i, o))
            break;
        const unsigned c = in[i];
        if (!IsGbLead(c) || i + 1 == n)
            return false;
        const unsigned c2 = in[i + 1];
        if (IsGbTrail(c2)) {
            SCode& code = s.twoByte[(c - 0x81) * 191 + (c2 - 0x40)];
            if (code.n == 0 && !s.DecodeExact(p + i, 2, code))
                code.n = kNoCode;
            if (code.n == kNoCode)
                return false;
            std::memcpy(o, code.b, 4); // the output has room to spare; only n bytes count
            o += code.n;
            i += 2;
        } else if (IsGbDigit(c2) && i + 3 < n && IsGbLead(in[i + 2]) && IsGbDigit(in[i + 3])) {
            // Four-byte codes are rare in text: the converter is asked each time.
            SCode code;
            if (!s.DecodeExact(p + i, 4, code))
                return false;
            std::memcpy(o, code.b, code.n);
            o += code.n;
            i += 4;
        } else {
            return false;
        }
    }
    nOut = std::size_t(o - out);
    return true;
}

bool CGb18030Codec::Encode(const char* p, std::size_t n, char* out, std::size_t& nOut, std::size_t& nBad)
{
    SState& s = *m_pState;
    const auto* in = reinterpret_cast<const unsigned char*>(p);
    char* o = out;
    std::size_t i = 0;
    while (i < n) {
        if (CopyAsciiRun(in, n, i, o))
            break;
        std::uint32_t cp = 0;
        const unsigned c = in[i];
        // Chinese text is three-byte sequences: the common case without the general decoder.
        if (c >= 0xE1 && c <= 0xEC && i + 2 < n && (in[i + 1] & 0xC0) == 0x80 && (in[i + 2] & 0xC0) == 0x80) {
            cp = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu);
            SCode& code = s.bmp[cp];
            if (code.n == 0) {
                const int nGb = s.toGb.Convert(p + i, 3, code.b, sizeof code.b);
                code.n = nGb > 0 ? std::uint8_t(nGb) : kNoCode;
            }
            if (code.n != kNoCode) {
                std::memcpy(o, code.b, 4); // the output has room to spare; only n bytes count
                o += code.n;
                i += 3;
                continue;
            }
        }
        const std::size_t k = Utf8Sequence(in + i, n - i, cp);
        SCode one;
        SCode* pCode = cp < 0x10000 ? &s.bmp[cp] : &one;
        if (k != 0 && pCode->n == 0) {
            const int nGb = s.toGb.Convert(p + i, k, pCode->b, sizeof pCode->b);
            pCode->n = nGb > 0 ? std::uint8_t(nGb) : kNoCode;
        }
        if (k == 0 || pCode->n == kNoCode) {
            nBad = i;
            return false;
        }
        std::memcpy(o, pCode->b, pCode->n);
        o += pCode->n;
        i += k;
    }
    nOut = std::size_t(o - out);
    return true;
}
