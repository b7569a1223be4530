#include "syntax/ColorizeCLine.h"

#include "syntax/Keywords.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TARN_SYNTAX_SSE2 1
#endif

namespace {

// Byte classes of normal text. Classification is ASCII only, whatever the locale: bytes of
// multi-byte UTF-8 characters are never word characters nor white space.
enum : unsigned char {
    CL_OTHER,
    CL_WORD,  // A-Z a-z 0-9 _ .
    CL_SPACE, // space \t \n \v \f \r
    CL_DQUOTE,
    CL_SQUOTE,
    CL_SLASH,
    CL_STAR,
    CL_HASH,
};

constexpr std::array<unsigned char, 256> BuildClasses()
{
    std::array<unsigned char, 256> a{};
    for (int c = 'a'; c <= 'z'; ++c)
        a[c] = CL_WORD;
    for (int c = 'A'; c <= 'Z'; ++c)
        a[c] = CL_WORD;
    for (int c = '0'; c <= '9'; ++c)
        a[c] = CL_WORD;
    a['_'] = CL_WORD;
    a['.'] = CL_WORD;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        a[c] = CL_SPACE;
    a['"'] = CL_DQUOTE;
    a['\''] = CL_SQUOTE;
    a['/'] = CL_SLASH;
    a['*'] = CL_STAR;
    a['#'] = CL_HASH;
    return a;
}

constexpr std::array<unsigned char, 256> kClass = BuildClasses();

// Once the start of the line is past, only these bytes can change the state of normal text.
constexpr std::array<bool, 256> BuildStateStops()
{
    std::array<bool, 256> a{};
    a['"'] = a['\''] = a['/'] = a['*'] = true;
    return a;
}

constexpr std::array<bool, 256> kStateStop = BuildStateStops();

// The first state-changing byte of normal text at or after i; len when there is none. The
// state walk of a large file spends most of its time here, so it looks at 16 bytes a step.
int FindStateStop(const unsigned char* s, int i, int nLength)
{
#if TARN_SYNTAX_SSE2
    const __m128i dquote = _mm_set1_epi8('"');
    const __m128i squote = _mm_set1_epi8('\'');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i star = _mm_set1_epi8('*');
    for (; i + 16 <= nLength; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dquote), _mm_cmpeq_epi8(v, squote)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(v, star)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask)
            return i + std::countr_zero(mask);
    }
#endif
    while (i < nLength && !kStateStop[s[i]])
        ++i;
    return i;
}

int ColorOfState(std::uint32_t dwState)
{
    if (dwState & (LS_LINE_COMMENT | LS_BLOCK_COMMENT))
        return TCLR_COMMENT;
    if (dwState & (LS_STRING | LS_CHAR))
        return TCLR_STRING;
    if (dwState & LS_PREPROCESSOR)
        return TCLR_PREPROCESSOR;
    return TCLR_NORMAL_TEXT;
}

// Appends runs, dropping one that would start before the last stored run; a no-op in the
// state-only pass.
template <bool kRuns>
struct SRunSink {
    SColorRun* pRuns;
    int& nCount;

    void Add(int nStart, int nColor)
    {
        if constexpr (kRuns) {
            if (nCount == 0 || pRuns[nCount - 1].nStart <= nStart)
                pRuns[nCount++] = {nStart, nColor};
        }
    }
};

const unsigned char* FindByte(const unsigned char* s, int nFrom, int nTo, unsigned char c)
{
    if (nFrom >= nTo)
        return nullptr;
    return static_cast<const unsigned char*>(std::memchr(s + nFrom, c, nTo - nFrom));
}

// The closing quote at or after nFrom: a quote byte not directly after a backslash (so an
// escaped backslash before the quote still hides it). len when the literal stays open.
int FindClosingQuote(const unsigned char* s, int nFrom, int nLength, unsigned char quote)
{
    for (int j = nFrom;;) {
        const unsigned char* p = FindByte(s, j, nLength, quote);
        if (!p)
            return nLength;
        j = static_cast<int>(p - s);
        if (j == 0 || s[j - 1] != '\\')
            return j;
        ++j;
    }
}

// The '/' at or after nFrom that follows a '*'; len when the comment stays open.
int FindCommentEnd(const unsigned char* s, int nFrom, int nLength)
{
    for (int j = nFrom;;) {
        const unsigned char* p = FindByte(s, j, nLength, '/');
        if (!p)
            return nLength;
        j = static_cast<int>(p - s);
        if (j > 0 && s[j - 1] == '*')
            return j;
        ++j;
    }
}

// The first byte at or after nFrom that is a '/' or '*' following a '/': the second byte
// of a comment opener. len when there is none.
int FindCommentOpener(const unsigned char* s, int nFrom, int nLength)
{
    for (int j = nFrom > 0 ? nFrom - 1 : 0; j + 1 < nLength;) {
        const unsigned char* p = FindByte(s, j, nLength - 1, '/');
        if (!p)
            return nLength;
        j = static_cast<int>(p - s);
        if (s[j + 1] == '/' || s[j + 1] == '*')
            return j + 1;
        ++j;
    }
    return nLength;
}

// A keyword or number run for the word [nStart, nEnd); other words keep the colour around.
void MarkWord(SRunSink<true>& sink, const unsigned char* s, int nStart, int nEnd)
{
    const char* pszWord = reinterpret_cast<const char*>(s + nStart);
    if (IsReservedWord(pszWord, nEnd - nStart))
        sink.Add(nStart, TCLR_KEYWORD);
    else if (IsNumberWord(pszWord, nEnd - nStart))
        sink.Add(nStart, TCLR_NUMBER);
}

template <bool kRuns>
std::uint32_t ColorizePass(std::uint32_t dwState, const unsigned char* s, int nLength,
                           SColorRun* pRuns, int& nRunCount)
{
    if (nLength <= 0)
        return dwState & LS_BLOCK_COMMENT; // an empty line ends all but a block comment

    SRunSink<kRuns> sink{pRuns, nRunCount};
    bool bLineStart = (dwState & ~std::uint32_t{LS_BLOCK_COMMENT}) == 0;
    int nWordStart = -1;
    int i = 0;

    // A run in the colour of the state opens the line, and follows every closed literal or
    // comment and every ended word.
    sink.Add(0, ColorOfState(dwState));

    while (i < nLength) {
        if (dwState & LS_LINE_COMMENT) { // continued from the line before
            sink.Add(i, TCLR_COMMENT);
            break;
        }

        if (dwState & (LS_STRING | LS_CHAR)) {
            const bool bString = (dwState & LS_STRING) != 0;
            const int j = FindClosingQuote(s, i, nLength, bString ? '"' : '\'');
            if (j == nLength) {
                i = nLength;
                break;
            }
            dwState &= ~std::uint32_t{bString ? LS_STRING : LS_CHAR};
            i = j + 1;
            sink.Add(i, ColorOfState(dwState));
            continue;
        }

        if (dwState & LS_BLOCK_COMMENT) {
            const int j = FindCommentEnd(s, i, nLength);
            if (j == nLength) {
                i = nLength;
                break;
            }
            dwState &= ~std::uint32_t{LS_BLOCK_COMMENT};
            i = j + 1;
            sink.Add(i, ColorOfState(dwState));
            continue;
        }

        if (dwState & LS_PREPROCESSOR) {
            // Only comments are recognised inside a preprocessor line; its colour resumes
            // after a block comment because the preprocessor bit stays set.
            const int j = FindCommentOpener(s, i, nLength);
            if (j == nLength) {
                i = nLength;
                break;
            }
            sink.Add(j - 1, TCLR_COMMENT);
            if (s[j] == '/') {
                dwState |= LS_LINE_COMMENT;
                i = j;
                break;
            }
            dwState |= LS_BLOCK_COMMENT;
            i = j + 1;
            continue;
        }

        // Normal text, until something switches the state.
        bool bLeave = false;
        bool bSwitched = false;
        while (i < nLength && !bSwitched) {
            if (bLineStart) {
                // Indentation changes nothing (no word can be open before the first
                // non-blank byte).
                while (i < nLength && kClass[s[i]] == CL_SPACE)
                    ++i;
            } else if constexpr (!kRuns) {
                i = FindStateStop(s, i, nLength);
            }
            if (i == nLength)
                break;
            const unsigned char c = s[i];
            const unsigned char cls = kClass[c];
            switch (cls) {
            case CL_DQUOTE:
            case CL_SQUOTE:
                sink.Add(i, TCLR_STRING);
                dwState |= cls == CL_DQUOTE ? LS_STRING : LS_CHAR;
                ++i;
                bSwitched = true;
                continue;
            case CL_SLASH:
                if (i > 0 && s[i - 1] == '/') {
                    sink.Add(i - 1, TCLR_COMMENT);
                    dwState |= LS_LINE_COMMENT;
                    bLeave = true;
                    bSwitched = true;
                    continue;
                }
                break;
            case CL_STAR:
                if (i > 0 && s[i - 1] == '/') {
                    sink.Add(i - 1, TCLR_COMMENT);
                    dwState |= LS_BLOCK_COMMENT;
                    ++i;
                    bSwitched = true;
                    continue;
                }
                break;
            default:
                break;
            }

            if (bLineStart) {
                if (cls == CL_HASH) {
                    sink.Add(i, TCLR_PREPROCESSOR);
                    dwState |= LS_PREPROCESSOR;
                    ++i;
                    bSwitched = true;
                    continue;
                }
                if (cls != CL_SPACE)
                    bLineStart = false;
            }

            if constexpr (kRuns) {
                if (cls == CL_WORD) {
                    if (nWordStart < 0)
                        nWordStart = i;
                    // The rest of the word changes nothing: take it in one go.
                    ++i;
                    while (i < nLength && kClass[s[i]] == CL_WORD)
                        ++i;
                    continue;
                }
                if (nWordStart >= 0) {
                    MarkWord(sink, s, nWordStart, i);
                    nWordStart = -1;
                    sink.Add(i, TCLR_NORMAL_TEXT); // the byte that ended the word
                }
            }
            ++i;
        }
        if (bLeave)
            break;
    }

    if constexpr (kRuns) {
        if (nWordStart >= 0) // a word running to where the pass stopped
            MarkWord(sink, s, nWordStart, i);
    }

    // A trailing backslash carries every open construct into the next line.
    if (s[nLength - 1] == '\\')
        return dwState;
    return dwState & LS_BLOCK_COMMENT;
}

} // namespace

std::uint32_t ColorizeCLine(std::uint32_t dwState, const char* pszLine, int nLength,
                            SColorRun* pRuns, int& nRunCount)
{
    const auto* s = reinterpret_cast<const unsigned char*>(pszLine);
    if (pRuns)
        return ColorizePass<true>(dwState, s, nLength, pRuns, nRunCount);
    return ColorizePass<false>(dwState, s, nLength, nullptr, nRunCount);
}
