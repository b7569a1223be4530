/*
 * Runs pairs of expected and actual program output through the comparison and checks the verdict,
 * the place of the first difference and the Chinese sentence that reports it. The pairs sit in one
 * table, and each row becomes a test of its own. Two further tests cover size: long lines are
 * shortened in the sentence, and a long output is reduced to the whole lines around one of
 * interest, within a byte limit.
 */
#include "judge/OutputCompare.h"

#include <gtest/gtest.h>

namespace {

struct SCompareCase {
    const char* name;
    std::string expected, actual;
    // False forgives trailing spaces and tabs, blank lines at the end, CRLF endings and a missing
    // final newline. True turns a trailing space, an extra blank line or a missing final newline
    // into a difference.
    bool exact;
    bool same;
    // Both count from 1, and the column counts characters, not bytes: in “答案是 5” the digit is
    // column 5 although each ideograph takes three bytes. Rows whose outputs match put 0 here, and
    // it is not compared.
    int line, column;
    const char* sentence; // nullptr: not checked
};

class OutputCompareTest : public ::testing::TestWithParam<SCompareCase> {};

TEST_P(OutputCompareTest, FindsTheFirstDifferenceAsJudgesDo)
{
    const SCompareCase& c = GetParam();
    const SOutputDifference d = outputcompare::Compare(c.expected, c.actual, c.exact);
    EXPECT_EQ(d.same, c.same);
    if (!c.same) {
        EXPECT_EQ(d.line, c.line);
        EXPECT_EQ(d.column, c.column);
    }
    if (c.sentence) {
        EXPECT_EQ(d.sentence, c.sentence);
    }
}

// The lambda at the end names each test after its row, so row names must be unique and made of
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputCompareTest,
    ::testing::Values(
        SCompareCase{"equal", "1 2\n3\n", "1 2\n3\n", false, true, 0, 0, nullptr},
        SCompareCase{"trailingSpacesAndTabs", "1 2\n3\n", "1 2  \t\n3 \n", false, true, 0, 0, nullptr},
        SCompareCase{"trailingBlankLines", "5\n", "5\n\n\n  \n", false, true, 0, 0, nullptr},
        SCompareCase{"noFinalNewline", "5\n", "5", false, true, 0, 0, nullptr},
        SCompareCase{"crlf", "a\nb\n", "a\r\nb\r\n", false, true, 0, 0, nullptr},
        SCompareCase{"leadingSpaceCounts", "5\n", " 5\n", false, false, 1, 1, nullptr},
        SCompareCase{"innerSpaceCounts", "1 2\n", "1  2\n", false, false, 1, 3, nullptr},
        SCompareCase{"lastCharacter", "1\n2\n345\n", "1\n2\n346\n", false, false, 3, 3,
                     "第 3 行不同：期望 “345”，实际 “346”"},
        SCompareCase{"chineseColumn", "答案是 5\n", "答案是 6\n", false, false, 1, 5,
                     "第 1 行不同：期望 “答案是 5”，实际 “答案是 6”"},
        SCompareCase{"outputShort", "1\n2\n", "1\n", false, false, 2, 1,
                     "第 2 行不同：期望 “2”，实际 没有这一行"},
        SCompareCase{"outputLong", "1\n", "1\n2\n", false, false, 2, 1,
                     "第 2 行不同：期望 没有这一行，实际 “2”"},
        SCompareCase{"emptyAgainstSomething", "", "x", false, false, 1, 1, nullptr},
        SCompareCase{"binaryShownEscaped", "a\n", std::string("a\x01\xff\n", 4), false, false, 1, 2,
                     "第 1 行不同：期望 “a”，实际 “a\\x01\\xFF”"},
        SCompareCase{"exactSpaces", "5\n", "5 \n", true, false, 1, 2, nullptr},
        SCompareCase{"exactFinalNewline", "5\n", "5", true, false, 1, 1,
                     "第 1 行不同：期望 以换行结束，实际 没有换行"},
        SCompareCase{"exactBlankLine", "5\n", "5\n\n", true, false, 2, 1, nullptr},
        SCompareCase{"exactEqual", "5\n", "5\n", true, true, 0, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputCompare, LongLinesAreCutInTheSentence)
{
    // The lines differ only in their last character, so the column must still be 500 although the
    // sentence has no room for the whole line.
    const std::string expected(500, 'a');
    const std::string actual = std::string(499, 'a') + "b";
    const SOutputDifference d = outputcompare::Compare(expected, actual);
    EXPECT_EQ(d.column, 500);
    EXPECT_LT(d.sentence.size(), 200u);
    EXPECT_NE(d.expectedLine.find("…"), std::string::npos);
}

} // namespace

TEST(OutputCompare, ALongOutputIsShownAroundTheLineOfInterest)
{
    std::string text;
    for (int i = 1; i <= 1000; ++i)
        text += std::to_string(i) + "\n";
    struct SCase {
        int line;
        std::size_t maxBytes;
        int firstLine;
        std::string_view starts, ends;
        bool cutBefore, cutAfter;
    };
    const SCase cases[] = {
        {500, 1 << 20, 1, "1\n", "1000\n", false, false},  // it fits: all of it
        {3, 30, 1, "1\n", "13\n", false, true},              // near the top: from the first line
        {500, 30, 497, "497\n", "503\n", true, true},       // context above in half the room
        {1000, 30, 997, "997\n", "1000\n", true, false},   // at the end
    };
    for (const SCase& c : cases) {
        const SShownPart part = outputcompare::ShownPart(text, c.line, c.maxBytes);
        EXPECT_EQ(part.firstLine, c.firstLine) << c.line;
        EXPECT_EQ(part.text.substr(0, c.starts.size()), c.starts) << c.line;
        // Stops here if the part is too short, because the subtraction below would wrap around and
        // substr would throw.
        ASSERT_GE(part.text.size(), c.ends.size());
        EXPECT_EQ(part.text.substr(part.text.size() - c.ends.size()), c.ends) << c.line;
        EXPECT_LE(part.text.size(), c.maxBytes);
        EXPECT_EQ(part.cutBefore, c.cutBefore) << c.line;
        EXPECT_EQ(part.cutAfter, c.cutAfter) << c.line;
    }
    // One line longer than the room is cut inside it rather than shown empty.
    const std::string wide(100, 'x');
    EXPECT_EQ(outputcompare::ShownPart(wide, 1, 10).text.size(), 10u);
}
