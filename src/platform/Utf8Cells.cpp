/*
 * Decodes UTF-8 strictly, measures text in screen cells and finds character boundaries. DecodeAt
 * is the base of it: it settles how many bytes and cells a character takes, asking IsWideChar for
 * the width, and the column and boundary functions build on its answer. An invalid byte counts as
 * one character of one cell, so a forward walk advances even through malformed text. The functions
 * share only constant tables and keep no state between calls.
 */
#include "platform/Utf8Cells.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace utf8cells {

namespace {

// Both ends belong to the range.
struct SRange {
    char32_t first;
    char32_t last;
};

// East Asian Wide (W) and Fullwidth (F) ranges, sorted.
constexpr SRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18AFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B},
    {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Continuation bytes have the bit pattern 10xxxxxx.
inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

bool IsWideChar(char32_t ch)
{
    // The table starts at U+1100, so Latin, Greek, Cyrillic and other low characters skip the
    // search.
    if (ch < 0x1100)
        return false;
    // Finds the first range that starts after ch; only the one before it can contain ch. For
    // U+4E01 the search stops at 0xA000, and the previous range, 0x4E00 to 0x9FFF, holds it. This
    // relies on the table being sorted and free of overlaps.
    auto it = std::upper_bound(std::begin(kWide), std::end(kWide), ch,
                               [](char32_t c, const SRange& r) { return c < r.first; });
    return it != std::begin(kWide) && ch <= std::prev(it)->last;
}

bool IsCjkWordChar(char32_t ch)
{
    static constexpr SRange kCjk[] = {
        {0x3005, 0x3007},   // 々 〆 〇
        {0x3041, 0x309F},   // hiragana
        {0x30A1, 0x30FF},   // katakana, ー included
        {0x31F0, 0x31FF},   // katakana phonetic extensions
        {0x3400, 0x4DBF},   // ideographs, extension A
        {0x4E00, 0x9FFF},   // ideographs
        {0xAC00, 0xD7A3},   // Hangul syllables
        {0xF900, 0xFAFF},   // compatibility ideographs
        {0x20000, 0x3FFFD}, // ideographs, extensions B and later
    };
    for (const SRange& r : kCjk)
        if (ch >= r.first && ch <= r.last)
            return true;
    return false;
}

SChar DecodeAt(const char* p, const char* pEnd)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const std::ptrdiff_t nAvail = pEnd - p;
    const unsigned char c0 = s[0];
    SChar r;
    if (c0 < 0x80) {
        r.ch = c0;
        return r;
    }
    int n = 0;
    char32_t ch = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong forms, and F5 and up only values past U+10FFFF. They
    // match no branch, as stray continuation bytes do not, and leave n at 0.
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        n = 2; ch = c0 & 0x1F; minimum = 0x80;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        n = 3; ch = c0 & 0x0F; minimum = 0x800;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        n = 4; ch = c0 & 0x07; minimum = 0x10000;
    }
    if (n == 0 || nAvail < n) {
        // The result keeps its defaults of one byte and one cell, so the caller resumes at the
        // very next byte.
        r.bInvalid = true;
        return r;
    }
    for (int k = 1; k < n; ++k) {
        if (!IsContinuation(s[k])) {
            r.bInvalid = true;
            return r;
        }
        ch = (ch << 6) | (s[k] & 0x3F);
    }
    // Rejects what the lead byte alone cannot rule out: E0 80 80 decodes to 0, below the minimum
    // of 0x800, and ED A0 80 decodes to the surrogate U+D800.
    if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        r.bInvalid = true;
        return r;
    }
    r.ch = ch;
    r.nBytes = n;
    r.nCells = IsWideChar(ch) ? 2 : 1;
    return r;
}

int ColumnsOf(std::string_view text, int nTabWidth, std::size_t nBytes)
{
    nBytes = std::min(nBytes, text.size());
    if (IsPlainAscii(text.substr(0, nBytes)))
        return int(nBytes);
    const char* p = text.data();
    const char* pEnd = p + text.size();
    int nColumn = 0;
    std::size_t i = 0;
    while (i < nBytes) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            // A tab moves to the next multiple of nTabWidth: from column 5 with width 4 it adds 4
            // - 1 and lands on 8. At a stop it advances a full width. nTabWidth must not be 0
            // here.
            nColumn = c == '\t' ? nColumn + nTabWidth - nColumn % nTabWidth : nColumn + 1;
            ++i;
            continue;
        }
        // Decodes against the end of the text rather than nBytes, so a character that straddles
        // nBytes is counted whole instead of as invalid bytes.
        const SChar ch = DecodeAt(p + i, pEnd);
        nColumn += ch.nCells;
        i += std::size_t(ch.nBytes);
    }
    return nColumn;
}

std::size_t PrevBoundary(std::string_view text, std::size_t i)
{
    // The character ending at i is either a valid sequence whose lead byte is the nearest
    // non-continuation byte before i, or a single invalid byte.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    // Steps back over at most four bytes, the longest sequence. In "a人" with i = 4, two
    // continuation bytes are passed, the lead byte is found at k = 3, and its length of 3 matches,
    // so the result is 1.
    for (std::size_t k = 1; k <= 4 && k <= i; ++k) {
        if (IsContinuation(s[i - k]))
            continue;
        const SChar c = DecodeAt(text, i - k);
        // The sequence must end exactly at i. If it is invalid or shorter, the byte before i
        // stands alone as its own character.
        return (!c.bInvalid && std::size_t(c.nBytes) == k) ? i - k : i - 1;
    }
    return i - 1;
}

std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t i)
{
    if (i >= text.size())
        return std::min(i, text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    if (!IsContinuation(s[i]))
        return i;
    // A lead byte is at most three bytes before the last byte of its sequence.
    for (std::size_t k = 1; k <= 3 && k <= i; ++k) {
        if (IsContinuation(s[i - k]))
            continue;
        const SChar c = DecodeAt(text, i - k);
        // The sequence must reach beyond k bytes to include byte i; otherwise i is a stray
        // continuation byte and a boundary itself. For index 2 of "a人", the lead byte is at k = 1
        // and 3 > 1, so the result is 1.
        return (!c.bInvalid && std::size_t(c.nBytes) > k) ? i - k : i;
    }
    return i;
}

} // namespace utf8cells
