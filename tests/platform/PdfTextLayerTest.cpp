// Correcting the Unicode values of a PDF's ToUnicode maps in place.
#include "platform/PdfTextLayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Kangxi radicals named for the ideographs printed with the same glyphs.
char32_t Fold(char32_t ch)
{
    switch (ch) {
    case 0x2F08: return 0x4EBA; // 人
    case 0x2F0A: return 0x5165; // 入
    case 0x2FBC: return 0x9AD8; // 高
    case 0x2F00: return 0x10000; // outside the plane: left alone
    default: return ch;
    }
}

} // namespace

TEST(PdfTextLayer, ValuesOfCharEntriesAndRangeArraysAreCorrectedInPlace)
{
    const struct {
        const char* name;
        std::string in;
        std::string out;
        int nChanged;
    } cases[] = {
        {"range array", "1 beginbfrange\n<0001> <0004> [<2F08> <0041> <2f0a> <2FBC> ]\nendbfrange",
         "1 beginbfrange\n<0001> <0004> [<4EBA> <0041> <5165> <9AD8> ]\nendbfrange", 3},
        {"char entries", "2 beginbfchar\n<0003> <2F08>\n<0004> <0031>\nendbfchar",
         "2 beginbfchar\n<0003> <4EBA>\n<0004> <0031>\nendbfchar", 1},
        {"a range of one glyph", "beginbfrange <0005> <0005> <2FBC> endbfrange",
         "beginbfrange <0005> <0005> <9AD8> endbfrange", 1},
        // Consecutive values cannot change one by one in this form.
        {"a range of many glyphs", "beginbfrange <0005> <0007> <2F08> endbfrange",
         "beginbfrange <0005> <0007> <2F08> endbfrange", 0},
        {"a value of two units", "beginbfchar <0003> <D840DC00> endbfchar", "beginbfchar <0003> <D840DC00> endbfchar", 0},
        {"a fold outside the plane", "beginbfchar <0003> <2F00> endbfchar", "beginbfchar <0003> <2F00> endbfchar", 0},
        {"the code space is no map", "begincodespacerange\n<0000> <2F08>\nendcodespacerange",
         "begincodespacerange\n<0000> <2F08>\nendcodespacerange", 0},
        {"two maps, a cut one last",
         "beginbfchar <0001> <2F08> endbfchar stream beginbfchar <0001> <2F0A> endbf",
         "beginbfchar <0001> <4EBA> endbfchar stream beginbfchar <0001> <2F0A> endbf", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pdf = c.in;
        EXPECT_EQ(pdftextlayer::CorrectUnicodeMaps(pdf, Fold), c.nChanged);
        EXPECT_EQ(pdf, c.out);
    }
}
