/*
 * Feeds small C programs to CheckFormatCalls and compares the marks it gives for printf and scanf
 * arguments. One table holds programs with exactly one mismatch and the place of its mark; the
 * other holds programs that must stay unmarked, because they are correct or because the type can't
 * be known from the text.
 */
#include "assist/FormatChecks.h"
#include "TextLines.h"

#include <gtest/gtest.h>

namespace {

std::vector<SAssistMark> Check(std::string_view text)
{
    return CheckFormatCalls(Lines(text));
}

} // namespace

TEST(FormatChecks, MismatchesAreMarkedOnTheArgumentWithTheirExplanation)
{
    const struct {
        const char* program;
        int line;
        int begin;
        int end;
        const char* explanationPart;
    } cases[] = {
        {"double x = 1;\nprintf(\"%d\\n\", x);", 1, 15, 16, "%f"},
        {"int n, m;\nprintf(\"%.2f\", n / m);", 1, 15, 20, "(double)a / b"},
        {"int n;\nprintf(\"%f\", n);", 1, 13, 14, "%d"},
        {"int n;\nscanf(\"%d\", n);", 1, 12, 13, "&n"},
        {"double 分数;\nint  k;\nscanf(\"%d %lf\", &k, 分数);", 2, 20, 26, "&分数"},
        {"double d;\nscanf(\"%f\", &d);", 1, 12, 14, "%lf"},
        {"double d;\nscanf(\"%d\", &d);", 1, 12, 14, "%lf"},
        {"float f;\nscanf(\"%lf\", &f);", 1, 13, 15, "%f"},
        {"int a;\nprintf(\"%d %d\\n\", a);", 1, 7, 16, "2 个格式符"},
        {"printf(\"%s\", 42);", 0, 13, 15, "%s"},
        {"printf(\"%d\", 3.5);", 0, 13, 16, "%f"},
        {"int a[3];\nprintf(\"%d\", a[1] \n);\nscanf(\"%lf\", &a[0]);", 3, 13, 18, "%d"},
    };
    for (const auto& c : cases) {
        const auto marks = Check(c.program);
        // Must stop here on a wrong count, since the lines below read marks[0].
        ASSERT_EQ(marks.size(), 1u) << c.program;
        EXPECT_EQ(marks[0].line, c.line) << c.program;
        EXPECT_EQ(marks[0].begin, c.begin) << c.program;
        EXPECT_EQ(marks[0].end, c.end) << c.program;
        EXPECT_EQ(marks[0].severity, EMarkSeverity::Warning);
        EXPECT_NE(marks[0].explanation.find(c.explanationPart), std::string::npos) << c.program << "\n" << marks[0].explanation;
    }
}

TEST(FormatChecks, CorrectAndUnknowableCallsAreLeftAlone)
{
    // The star means different things: in scanf "%*d" reads without storing and takes no argument,
    // while in printf it takes an int for the width, here 5. The array s and the pointer p are
    // already addresses, so they need no "&". The name printf_d only begins like printf and must
    // not be taken for a call of it.
    for (const char* program : {
             "int n; double d; char s[20]; char *p; char c;\n"
             "scanf(\"%d %lf %s %c\", &n, &d, s, &c);\n"
             "scanf(\"%s\", p);\n"
             "scanf(\"%*d %d\", &n);\n"
             "printf(\"%d %f %s %c %5.2f %% %x\\n\", n, d, s, c, d, n);\n"
             "printf(\"%*d\\n\", 5, n);\n"
             "fprintf(stderr, \"%d\\n\", n);\n"
             "sprintf(s, \"%d\", n);",
             "printf(\"%d\\n\", count(x));",       // a function's result: unknown type
             "printf(fmt, x);",                     // not a literal format
             "printf(\"%d\\n\", y);",               // undeclared: tcc says so
             "// printf(\"%d\", 1.5);\n/* scanf(\"%d\", n); */",
             "#define SHOW(x) printf(\"%d\", x)",
             "printf(\"%d\"",                        // unfinished: tcc says so
             "double printf_d(double d);\nint v; printf(\"%d\", v);",
         })
        EXPECT_TRUE(Check(program).empty()) << program << "\n" << (Check(program).empty() ? "" : Check(program)[0].explanation);
}
