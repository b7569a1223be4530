#include "assist/AssistMark.h"
#include "assist/CodeFormatter.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(CodeFormatter, RecordedOutputGivesTextAndCursor)
{
    // The first line is the JSON header with the cursor; the formatted text begins after its line
    // break.
    const SFormatResult result = ParseFormatOutput("{ \"Cursor\": 5, \"IncompleteFormat\": false }\nint x;\n");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, "int x;\n");
    EXPECT_EQ(result.cursor, 5u);
    EXPECT_EQ(ParseFormatOutput("{ \"Cursor\": 99 }\nab").cursor, 2u) << "clamped to the text";
    // In turn: no output, no header line, a first line that is not JSON, and a header without a
    // cursor.
    for (const char* garbage : {"", "int x;", "not json\nint x;", "{\"Other\": 1}\nx"})
        EXPECT_FALSE(ParseFormatOutput(garbage).ok) << garbage;
}

TEST(CodeFormatter, OffsetsAndPositionsInJoinedLines)
{
    // Columns count bytes, not characters. The second line starts at offset 3 and its two Chinese
    // characters take 3 bytes each, so 'x' is at column 6, offset 9.
    const std::string text = "ab\n中文x\n\nz";
    const struct {
        int line;
        int column;
        size_t offset;
    } cases[] = {{0, 0, 0}, {0, 2, 2}, {1, 0, 3}, {1, 6, 9}, {1, 7, 10}, {2, 0, 11}, {3, 1, 13}};
    for (const auto& c : cases) {
        EXPECT_EQ(OffsetOfPosition(text, c.line, c.column), c.offset) << c.line << ":" << c.column;
        EXPECT_EQ(PositionOfOffset(text, c.offset), std::make_pair(c.line, c.column)) << c.offset;
    }
    EXPECT_EQ(OffsetOfPosition(text, 0, 50), 2u) << "past a line's end: its end";
    // A line past the last one maps to the end of the text.
    EXPECT_EQ(OffsetOfPosition(text, 9, 0), text.size());
}

TEST(CodeFormatter, RealClangFormatUsesTheTeachingStyleAndKeepsTheCaret)
{
    if (!std::filesystem::exists("/usr/bin/clang-format"))
        GTEST_SKIP() << "clang-format is not installed";
    const std::string text = "int main(){int x=1;\nif(x){printf(\"中文%d\",x);}\n\treturn 0;}\n";
    const size_t caret = text.find("printf");
    const SFormatResult whole = RunFormatter("clang-format", text, caret);
    ASSERT_TRUE(whole.ok) << whole.failure;
    EXPECT_EQ(whole.text, "int main()\n{\n    int x = 1;\n    if (x) {\n        printf(\"中文%d\", x);\n    }\n"
                          "    return 0;\n}\n");
    // The cursor must follow the same code to its new place, not keep its old offset.
    EXPECT_EQ(whole.text.substr(whole.cursor, 6), "printf");

    // Only the selected line (the second) changes.
    const SFormatResult part = RunFormatter("clang-format", text, 0, std::make_pair(2, 2));
    ASSERT_TRUE(part.ok) << part.failure;
    // The first 20 bytes are the whole first line with its line break, which must come back
    // unformatted.
    EXPECT_EQ(part.text.substr(0, 20), "int main(){int x=1;\n");
    EXPECT_NE(part.text.find("    if (x) {\n"), std::string::npos) << part.text;
    EXPECT_NE(part.text.find("return 0;}"), std::string::npos) << "the third line keeps its code";

    // One program cannot be started and the other exits with an error; both must be reported as a
    // failure.
    EXPECT_FALSE(RunFormatter("/nonexistent/clang-format", text, 0).ok);
    EXPECT_FALSE(RunFormatter("false", text, 0).ok);
}

TEST(AssistMarks, MarksMoveWithTheTextUntilTheNextCheck)
{
    const auto mark = [](int line, int begin, int end) {
        SAssistMark m;
        m.line = line;
        m.begin = begin;
        m.end = end;
        return m;
    };
    // An edit gives its start, the old end and the new end, each as line and column. Joining the
    // line above removes 2:7 to 3:0, so a mark at 5 to 9 moves to 7 + 5 = 12 and 7 + 9 = 16. The
    // deletion across the mark's start leaves it one column wide at the edit, 3 to 4.
    const struct {
        const char* what;
        SMarkEdit edit;
        SAssistMark before;
        int line, begin, end;
    } cases[] = {
        {"typing before it on its line", {3, 1, 3, 1, 3, 4}, mark(3, 5, 9), 3, 8, 12},
        {"typing after it", {3, 9, 3, 9, 3, 12}, mark(3, 5, 9), 3, 5, 9},
        {"typing inside it", {3, 6, 3, 6, 3, 8}, mark(3, 5, 9), 3, 5, 11},
        {"deleting inside it", {3, 6, 3, 8, 3, 6}, mark(3, 5, 9), 3, 5, 7},
        {"a line break above", {1, 4, 1, 4, 2, 0}, mark(3, 5, 9), 4, 5, 9},
        {"a line break before it on its line", {3, 2, 3, 2, 4, 0}, mark(3, 5, 9), 4, 3, 7},
        {"joining the line above", {2, 7, 3, 0, 2, 7}, mark(3, 5, 9), 2, 12, 16},
        {"lines removed above", {0, 0, 2, 0, 0, 0}, mark(3, 5, 9), 1, 5, 9},
        {"a deletion across it", {2, 3, 3, 7, 2, 3}, mark(3, 5, 9), 2, 3, 4},
        {"an edit below", {5, 0, 5, 0, 7, 0}, mark(3, 5, 9), 3, 5, 9},
    };
    for (const auto& c : cases) {
        std::vector<SAssistMark> marks{c.before};
        MoveMarksForEdit(marks, c.edit);
        EXPECT_EQ(marks[0].line, c.line) << c.what;
        EXPECT_EQ(marks[0].begin, c.begin) << c.what;
        EXPECT_EQ(marks[0].end, c.end) << c.what;
    }
}
