#pragma once

// How the editor lays UTF-8 text out on its cell grid. A character takes two cells when it
// is East Asian Wide or Fullwidth, one otherwise; a tab runs to the next tab stop; every
// byte that does not belong to a valid sequence is one cell of its own. Positions stay byte
// indexes: these helpers find character boundaries so that a caret never stops inside a
// character. The rules live in the platform layer because they are the contract between a
// view and the canvas that paints it: the editor counts cells by them and a canvas draws
// each character in the cells they give, without either knowing the other.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace utf8cells {

struct SChar {
    char32_t ch = 0;      // the code point; meaningless when bInvalid
    int nBytes = 1;       // bytes the character takes
    int nCells = 1;       // 1, or 2 for a wide character
    bool bInvalid = false;
};

// True for East Asian Wide and Fullwidth characters.
bool IsWideChar(char32_t ch);
// Characters that Chinese, Japanese and Korean words are made of: ideographs, kana and Hangul
// syllables, not the punctuation of those scripts.
bool IsCjkWordChar(char32_t ch);

// Decodes the character starting at p (p < pEnd). Overlong forms, surrogates, values past
// U+10FFFF, stray continuation bytes and cut-off sequences are invalid, one byte each.
SChar DecodeAt(const char* p, const char* pEnd);
inline SChar DecodeAt(std::string_view text, std::size_t i)
{
    return DecodeAt(text.data() + i, text.data() + text.size());
}

// The column after a character that starts at nColumn (tabs included).
inline int AdvanceColumn(int nColumn, const SChar& c, int nTabWidth)
{
    if (!c.bInvalid && c.ch == U'\t')
        return nColumn + nTabWidth - nColumn % nTabWidth;
    return nColumn + c.nCells;
}

// True when every byte is plain ASCII other than a tab: then bytes, characters and cells
// are all the same thing. Eight bytes at a time: whole files are measured line by line.
inline bool IsPlainAscii(std::string_view text)
{
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTabs = kOnes * std::uint64_t('\t');
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n < 8) {
        unsigned bad = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            bad |= unsigned(c >= 0x80) | unsigned(c == '\t');
        }
        return bad == 0;
    }
    // A byte from 0x80 up sets its top bit; a tab becomes a zero byte after the xor, which
    // the borrow trick finds exactly as long as no byte has its top bit set.
    auto bad = [](const char* q) {
        std::uint64_t w;
        std::memcpy(&w, q, 8);
        const std::uint64_t t = w ^ kTabs;
        return (w | ((t - kOnes) & ~t)) & kHigh;
    };
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        any |= bad(p + i);
    if (i < n)
        any |= bad(p + n - 8); // the last bytes, overlapping what was already seen
    return any == 0;
}

// Screen columns of the first nBytes bytes of text (a character that starts before nBytes
// counts whole).
int ColumnsOf(std::string_view text, int nTabWidth, std::size_t nBytes);
inline int ColumnsOf(std::string_view text, int nTabWidth)
{
    return IsPlainAscii(text) ? int(text.size()) : ColumnsOf(text, nTabWidth, text.size());
}

// The start of the character before byte index i (i > 0 and on a boundary).
std::size_t PrevBoundary(std::string_view text, std::size_t i);
// The end of the character starting at byte index i (i < size and on a boundary).
inline std::size_t NextBoundary(std::string_view text, std::size_t i)
{
    return i + std::size_t(DecodeAt(text, i).nBytes);
}
// The start of the character that contains byte index i (i itself when it is a boundary).
std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t i);

// Word characters are ASCII letters, digits and '_'; white space is ASCII white space.
// Bytes from 0x80 up are neither.
inline bool IsWordByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
}
inline bool IsSpaceByte(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace utf8cells
