/*
 * Checks the way from compiler messages to marks in the editor. MarksFromCompilerOutput is first
 * given recorded text, which needs no compiler; RunLiveCheck then puts an unsaved buffer through
 * the real tcc, using a folder of its own and the document's folder for headers. The marks carry
 * lines counted from 0, a byte range and an explanation, and bRan tells a check without findings
 * from one that could not run.
 */
#include "assist/LiveCheck.h"
#include "TextLines.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

} // namespace

TEST(LiveCheck, RecordedCompilerOutputBecomesMarksWithOurExplanations)
{
    const std::string text = "int main()\n{\n    int a = 1\n    printf(\"好\")；\n    return 0;\n}";
    const auto lines = Lines(text);
    // Of these lines two become marks. The include trace, the warning in stdio.h and the message
    // without a line number don't concern the buffer, the repeated error counts once, and
    // other_live.c must not match although its name ends in live.c.
    const std::string output =
        "In file included from /tmp/tarnc-check-x/live.c:1:\n"
        "/usr/include/stdio.h:3: warning: something in a header\n"
        "/tmp/tarnc-check-x/live.c:4: error: ';' expected (got \"printf\")\n"
        "/tmp/tarnc-check-x/live.c:4: error: ';' expected (got \"printf\")\n"
        "/tmp/tarnc-check-x/live.c:4: warning: implicit declaration of function 'printf'\n"
        "/tmp/tarnc-check-x/other_live.c:2: error: not ours\n"
        "tcc: error: undefined symbol 'x'\n";
    const SLiveCheckResult result = MarksFromCompilerOutput(output, "live.c", lines);
    ASSERT_EQ(result.marks.size(), 2u);
    EXPECT_EQ(result.errors, 1);
    EXPECT_EQ(result.warnings, 1);
    const SAssistMark& error = result.marks[0];
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.severity, EMarkSeverity::Error);
    // The full-width semicolon is what is marked, and what the explanation names.
    EXPECT_EQ(lines[3].substr(size_t(error.begin), size_t(error.end - error.begin)), "；");
    EXPECT_NE(error.explanation.find("；"), std::string::npos) << error.explanation;
    const SAssistMark& warning = result.marks[1];
    EXPECT_EQ(warning.severity, EMarkSeverity::Warning);
    // With no better place to point at, the mark covers the whole line without its indentation.
    EXPECT_EQ(lines[3].substr(size_t(warning.begin), size_t(warning.end - warning.begin)), "printf(\"好\")；");
    EXPECT_EQ(MarkSummary(result.errors, result.warnings), "1 个错误，1 个警告");
    // A count of zero is left out of the summary, and with two zeros the summary is empty.
    EXPECT_EQ(MarkSummary(2, 0), "2 个错误");
    EXPECT_EQ(MarkSummary(0, 0), "");
}

TEST(LiveCheck, AnErrorNamedPastTheLastLineMarksTheLastLine)
{
    const auto lines = Lines("int main() {\n  return 0;");
    const auto result = MarksFromCompilerOutput("./live.c:3: error: unexpected end of file\n", "live.c", lines);
    ASSERT_EQ(result.marks.size(), 1u);
    EXPECT_EQ(result.marks[0].line, 1);
    EXPECT_EQ(result.marks[0].begin, 2);
    EXPECT_NE(result.marks[0].explanation.find("}"), std::string::npos);
}

// The unsaved text itself is checked by the real tcc, in a folder that is gone afterwards,
// and nothing is written next to the document.
TEST(LiveCheck, RealTccChecksAnUnsavedBuffer)
{
    if (!fs::exists("/usr/bin/tcc"))
        GTEST_SKIP() << "tcc is not installed";
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path docDir = fs::temp_directory_path() / ("tarnc-livecheck-test-" + std::to_string(getpid()));
    fs::create_directories(docDir);
    {
        FILE* header = fopen((docDir / "mine.h").c_str(), "w");
        ASSERT_TRUE(header);
        fputs("#define LIMIT 10\n", header);
        // Closing writes the buffered text out; until then tcc could find an empty header.
        fclose(header);
    }
    const std::string text =
        "#include <stdio.h>\n#include \"mine.h\"\nint main(void)\n{\n    int n = LIMIT\n    printf(\"%d\\n\", n);\n"
        "    return 0;\n}\n";
    const auto lines = Lines(text);
    // The buffer includes mine.h, which exists only in docDir, so a missing folder on the search
    // path would show up as another error.
    const SLiveCheckResult result = RunLiveCheck("tcc", text, lines, docDir.string());
    ASSERT_TRUE(result.bRan) << result.failure;
    ASSERT_EQ(result.marks.size(), 1u);
    EXPECT_EQ(result.errors, 1);
    EXPECT_EQ(result.marks[0].line, 5) << "tcc finds the missing ';' at the next statement";
    EXPECT_NE(result.marks[0].explanation.find("分号"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(docDir), fs::directory_iterator()), 1) << "only mine.h";
    // rfind with position 0 looks only at the start of the name, so this asks whether any entry
    // begins with "tarnc-check-".
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_NE(entry.path().filename().string().rfind("tarnc-check-", 0), 0u) << "left behind: " << entry.path();

    const std::string good = "#include \"mine.h\"\nint main(void) { return LIMIT; }\n";
    const SLiveCheckResult clean = RunLiveCheck("tcc", good, Lines(good), docDir.string());
    // bRan is checked together with the empty list, because a check that never started has no
    // marks either.
    EXPECT_TRUE(clean.bRan);
    EXPECT_TRUE(clean.marks.empty());
    fs::remove_all(docDir);

    // A compiler that can't be started is reported through bRan and a failure text, not as marks
    // in the document.
    const SLiveCheckResult missing = RunLiveCheck("/nonexistent/tcc", good, Lines(good), {});
    EXPECT_FALSE(missing.bRan);
    EXPECT_FALSE(missing.failure.empty());
}
