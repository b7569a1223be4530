/*
 * Checks the conversion between byte offsets in a line and the columns a language server uses,
 * which count UTF-16 units or UTF-8 bytes depending on ELspOffsets. Offsets that fall outside a
 * line or inside a character are brought to a valid place.
 */
#include "assist/LspPositions.h"

#include <gtest/gtest.h>

TEST(LspPositions, ByteOffsetsAndServerColumnsConvertBothWays)
{
    // The two names take 6 bytes but 2 units, so byte 10 is column 6. The emoji takes 4 bytes and
    // 2 units, so byte 26 is column 18 and byte 30 is column 20. The bad byte FF counts as one
    // unit.
    const std::string line = "\tp->名字 = \"中文\"; // 😀x\xFFy";
    const int tab = 0, p = 1, name = 4, afterName = 10, quote = 13, emoji = 26, x = 30, bad = 31, y = 32;
    const struct {
        int byte;
        int utf16;
        int utf8;
    } cases[] = {
        {tab, 0, 0},   {p, 1, 1},          {name, 4, 4},   {afterName, 6, 10}, {quote, 9, 13},
        {emoji, 18, 26}, {x, 20, 30},      {bad, 21, 31},  {y, 22, 32},        {int(line.size()), 23, int(line.size())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ByteToLspColumn(line, c.byte, ELspOffsets::Utf16), c.utf16) << c.byte;
        EXPECT_EQ(ByteToLspColumn(line, c.byte, ELspOffsets::Utf8), c.utf8) << c.byte;
        EXPECT_EQ(LspColumnToByte(line, c.utf16, ELspOffsets::Utf16), c.byte) << c.utf16;
        EXPECT_EQ(LspColumnToByte(line, c.utf8, ELspOffsets::Utf8), c.byte) << c.utf8;
    }
}

TEST(LspPositions, OffsetsOutsideTheLineOrInsideACharacterAreClamped)
{
    const std::string line = "a中b";
    EXPECT_EQ(ByteToLspColumn(line, 2, ELspOffsets::Utf16), 1) << "inside 中: its start";
    // The line has 5 bytes but 3 units, so the end is 3 in one direction and 5 in the other.
    EXPECT_EQ(ByteToLspColumn(line, 99, ELspOffsets::Utf16), 3);
    EXPECT_EQ(ByteToLspColumn(line, -4, ELspOffsets::Utf16), 0);
    EXPECT_EQ(LspColumnToByte(line, 99, ELspOffsets::Utf16), 5);
    EXPECT_EQ(LspColumnToByte("😀z", 1, ELspOffsets::Utf16), 0) << "inside a surrogate pair";
    EXPECT_EQ(LspColumnToByte(line, 2, ELspOffsets::Utf8), 1) << "inside 中 in bytes";
}

TEST(LspPositions, CarriageReturnsInsideALineReachTheServerAsSpaces)
{
    // One space replaces one carriage return, so the columns after it stay the same.
    EXPECT_EQ(TextForServer("int a;\rint b;\r"), "int a; int b; ");
}
