#include "platform/Utf8Cells.h"

#include <gtest/gtest.h>

#include <string>

using namespace utf8cells;

TEST(Utf8Cells, DecodesCharactersAndRejectsMalformedBytes)
{
    struct Case {
        const char* name;
        std::string text;
        int nBytes;
        int nCells;
        bool bInvalid;
    };
    const Case cases[] = {
        {"ascii", "a", 1, 1, false},
        {"latin", "\xC3\xA9", 2, 1, false},
        {"cjk", "\xE4\xB8\xAD", 3, 2, false},
        {"fullwidth A", "\xEF\xBC\xA1", 3, 2, false},
        {"emoji", "\xF0\x9F\x98\x80", 4, 2, false},
        {"hangul", "\xEA\xB0\x80", 3, 2, false},
        {"stray continuation", "\x80", 1, 1, true},
        {"overlong slash", "\xC0\xAF", 1, 1, true},
        {"overlong three", "\xE0\x80\xAF", 1, 1, true},
        {"surrogate", "\xED\xA0\x80", 1, 1, true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 1, 1, true},
        {"cut off", "\xE4\xB8", 1, 1, true},
        {"lead then ascii", "\xE4" "a", 1, 1, true},
        {"0xFF", "\xFF", 1, 1, true},
    };
    for (const Case& c : cases) {
        const SChar ch = DecodeAt(c.text, 0);
        EXPECT_EQ(ch.nBytes, c.nBytes) << c.name;
        EXPECT_EQ(ch.nCells, c.nCells) << c.name;
        EXPECT_EQ(ch.bInvalid, c.bInvalid) << c.name;
    }
}

TEST(Utf8Cells, WideCharactersAreEastAsianWideOrFullwidth)
{
    EXPECT_TRUE(IsWideChar(U'中'));
    EXPECT_TRUE(IsWideChar(0x3000));  // ideographic space
    EXPECT_TRUE(IsWideChar(0xFF01));
    EXPECT_TRUE(IsWideChar(0x20000));
    EXPECT_FALSE(IsWideChar(U'a'));
    EXPECT_FALSE(IsWideChar(0xE9));
    EXPECT_FALSE(IsWideChar(0x303F));  // half-width ideographic space
    EXPECT_FALSE(IsWideChar(0xFF61));  // half-width katakana
}

TEST(Utf8Cells, ColumnsCountTabsWideCharactersAndInvalidBytes)
{
    struct Case {
        std::string text;
        int nColumns;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\tb", 5},
        {"\t", 4},
        {"abcd\t", 8},
        {"\xE4\xB8\xAD" "a", 3},
        {"\xE4\xB8\xAD\t", 4},   // the tab runs from column 2 to 4
        {"\xE4\xB8\xAD\xE4\xB8\xAD\txy", 10},
        {"\xFF\xFE" "Z", 3},
        {std::string("a\0b", 3), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnsOf(c.text, 4), c.nColumns) << c.text;
    // A prefix ending inside a character counts that character whole.
    EXPECT_EQ(ColumnsOf("\xE4\xB8\xAD" "a", 4, 1), 2);
}

// The plain-ASCII test looks at eight bytes at a time: a tab or a byte from 0x80 up must be
// seen at every offset and in every length, and the neighbours of a tab must not be taken
// for one.
TEST(Utf8Cells, PlainAsciiIsFoundAtEveryOffsetAndLength)
{
    const struct {
        char ch;
        bool bPlain;
    } bytes[] = {{'\t', false}, {'\x80', false}, {'\xFF', false}, {'\x89', false},
                 {'\x08', true}, {'\x0A', true},  {'\x7F', true},  {'\0', true}, {'\x01', true}};
    for (std::size_t n = 0; n <= 24; ++n) {
        EXPECT_TRUE(IsPlainAscii(std::string(n, 'a'))) << n;
        for (std::size_t at = 0; at < n; ++at)
            for (const auto& b : bytes) {
                std::string text(n, 'a');
                text[at] = b.ch;
                ASSERT_EQ(IsPlainAscii(text), b.bPlain) << n << " " << at << " " << int(b.ch);
                ASSERT_EQ(ColumnsOf(text, 4), b.bPlain ? int(n) : ColumnsOf(text, 4, n));
            }
    }
}

TEST(Utf8Cells, BoundariesNeverFallInsideACharacter)
{
    // a, U+4E2D (3 bytes), stray 0x80, U+00E9 (2 bytes), cut-off lead, b
    const std::string text = "a\xE4\xB8\xAD\x80\xC3\xA9\xE4" "b";
    const std::size_t starts[] = {0, 1, 4, 5, 7, 8, 9};
    for (std::size_t k = 1; k < std::size(starts); ++k)
        EXPECT_EQ(PrevBoundary(text, starts[k]), starts[k - 1]) << k;
    for (std::size_t k = 0; k + 1 < std::size(starts); ++k)
        EXPECT_EQ(NextBoundary(text, starts[k]), starts[k + 1]) << k;
    EXPECT_EQ(BoundaryAtOrBefore(text, 2), 1u);
    EXPECT_EQ(BoundaryAtOrBefore(text, 3), 1u);
    EXPECT_EQ(BoundaryAtOrBefore(text, 4), 4u);
    EXPECT_EQ(BoundaryAtOrBefore(text, 6), 5u);
    EXPECT_EQ(BoundaryAtOrBefore(text, 9), 9u);
}
