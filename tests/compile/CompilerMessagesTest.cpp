// Compiler messages: the classifier on real tcc 0.9.27 lines, the explanation table, and
// every beginner mistake of the corpus compiled with the real tcc.
#include "compile/CExecutableSearch.h"
#include "compile/CBuildCommands.h"
#include "compile/CompilerExplanations.h"
#include "compile/CompilerMessages.h"
#include "compile/SourceChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using K = ECompilerMessageKind;

TEST(CompilerMessages, ClassifiesEachKindOfLine)
{
    // The expected parts of one line. A line without a location has file "" and line number 0; an
    // include line has a location but no text.
    struct Case {
        const char* line;
        K kind;
        const char* file;
        int lineNo;
        const char* text;
    };
    const Case cases[] = {
        {"./a.c:4: error: ';' expected (got \"return\")", K::Error, "./a.c", 4, "';' expected (got \"return\")"},
        {"./a.c:3: warning: implicit declaration of function 'prinf'", K::Warning, "./a.c", 3,
         "implicit declaration of function 'prinf'"},
        {"./a.c:12: note: see here", K::Note, "./a.c", 12, "see here"},
        {"tcc: error: undefined symbol 'prinf'", K::LinkError, "", 0, "undefined symbol 'prinf'"},
        {"tcc: error: could not write './my prog'", K::LinkError, "", 0, "could not write './my prog'"},
        {"tcc: warning: something", K::Warning, "", 0, "something"},
        {"In file included from ./a.c:1:", K::IncludedFrom, "./a.c", 1, ""},
        {"                 from inc/b.h:7:", K::IncludedFrom, "inc/b.h", 7, ""},
        // Colons and spaces in paths, a CR left by a CR LF pipe, a message with ": error: ".
        {"C:\\my work\\a.c:9: error: 'x' undeclared\r", K::Error, "C:\\my work\\a.c", 9, "'x' undeclared"},
        {"./a.c:2: error: #error a: error: b", K::Error, "./a.c", 2, "#error a: error: b"},
        {"./中文 名.c:5: warning: 'return' with no value", K::Warning, "./中文 名.c", 5, "'return' with no value"},
        // Not messages.
        {"", K::None, "", 0, ""},
        {"编译结果：", K::None, "", 0, ""},
        {"a.c: error: no line", K::None, "", 0, ""},
        {"a.c:0: error: line zero", K::None, "", 0, ""},
        {"a.c:x1: error: not a number", K::None, "", 0, ""},
        {"from here:3:", K::None, "", 0, ""},
    };
    for (const Case& c : cases) {
        // Names the input in every failure below, since the four comparisons alone would not tell
        // which case broke.
        SCOPED_TRACE(c.line);
        const SCompilerMessage m = ClassifyCompilerLine(c.line);
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.file, c.file);
        EXPECT_EQ(m.line, c.lineNo);
        EXPECT_EQ(m.text, c.text);
    }
}

// Checks the table alone, with no source text. A general and a specific row can both fit a
// message: 'bool' must get the stdbool.h text and not the "not declared" text that 'count' gets.
// The quoted parts of the message must show up in the explanation, as with “}” and “int” for "'}'
// expected (got \"int\")".
TEST(CompilerExplanations, SpecificRowsWinAndCapturesFillIn)
{
    struct Case {
        const char* text;
        const char* contains; // "" for no explanation
    };
    const Case cases[] = {
        {"'count' undeclared", "“count”没有声明"},
        {"'bool' undeclared", "stdbool.h"},
        {"'“hi”' undeclared", "中文引号"},
        {"';' expected (got \"；\")", "“；”"},
        {"';' expected (got \"return\")", "缺少分号"},
        {"'}' expected (got \"int\")", "这里应该是“}”，编译器却遇到了“int”"},
        {"implicit declaration of function 'printf'", "#include <stdio.h>"},
        {"implicit declaration of function 'strlen'", "使用 strlen 之前"},
        {"implicit declaration of function 'square'", "函数“square”"},
        {"undefined symbol 'main'", "main 函数"},
        {"undefined symbol 'helper'", "“helper”的定义"},
        {"cannot convert 'void' to 'int'", "void"},
        {"cannot convert 'struct s' to 'int'", "“struct s”类型的值不能转换成“int”"},
        {"unknown escape sequence: '\\q'", "'\\q' 不存在"},
        {"something tcc never said", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string explanation = ExplainWith(CompilerExplanationRules(), c.text);
        // An empty string is found in any text, so the "no explanation" case needs an exact
        // comparison; the find below would pass whatever came back.
        if (*c.contains)
            EXPECT_NE(explanation.find(c.contains), std::string::npos) << explanation;
        else
            EXPECT_EQ(explanation, "");
        // A percent sign left over would mean that a placeholder in the row's text was not
        // replaced by its capture.
        EXPECT_EQ(explanation.find('%'), std::string::npos) << explanation;
    }
}

TEST(CompilerExplanations, FullWidthPunctuationInTheNamedLineExplainsAnError)
{
    // The message itself holds only ASCII punctuation, so the table alone would speak of a missing
    // semicolon. The full-width “（” can be found only in the source line passed along with it.
    const SCompilerMessage error{K::Error, "./a.c", 2, "';' expected (got \")\")"};
    EXPECT_NE(ExplainCompilerMessage(error, "int main（void)").find("“（”"), std::string::npos);
    // Inside strings, characters and comments it is the program's own text.
    for (const char* line : {"printf(\"你好，世界）\")", "c = '，'", "x = 1) // 注释，", "f(/*，*/)"}) {
        SCOPED_TRACE(line);
        // Four places where a wide character is legal: a string, a character constant, a line
        // comment and a block comment. Nothing may be reported there, and the explanation must
        // fall back to the table's row for the missing semicolon.
        EXPECT_EQ(FindWidePunctuation(line), "");
        EXPECT_NE(ExplainCompilerMessage(error, line).find("缺少分号"), std::string::npos);
    }
    // A warning is about something else than the stray character.
    const SCompilerMessage warning{K::Warning, "./a.c", 2, "'return' with no value"};
    // The line does hold a full-width semicolon, so this passes only if the message kind is looked
    // at before the source line.
    EXPECT_EQ(ExplainCompilerMessage(warning, "return；").find("全角"), std::string::npos);
}

// Every row can be reached: for each, a message tcc 0.9.27 really gave (compiling the
// program in the comment) that this row and no earlier one explains.
TEST(CompilerExplanations, EveryRowIsReachedByARealMessage)
{
    // Order in the table matters here: "unexpected end of file in comment" also contains the text
    // of the shorter "unexpected end of file". If the general row came first, it would take both
    // messages and the specific row would stay unreached. Whoever adds a row must add a message
    // that reaches it.
    const char* const messages[] = {
        "';' expected (got \"；return\")",     // printf("x")；return 0;
        "'int　a' undeclared",                  // int　a = 1; (a full-width space)
        "'“hi”' undeclared",                    // printf(“hi”);
        "';' expected (got \"return\")",        // int a = 1 return 0;
        "')' expected (got \"and\")",           // if (a > 0 and b > 0)
        "')' expected (got \"or\")",            // if (a < 0 or b < 0)
        "')' expected (got \";\")",             // int a = (1 + 2;
        "',' expected (got \"2\")",             // f(1 2)
        "']' expected (got \";\")",             // #define N 10;  int a[N];
        "identifier expected",                  // int ;
        "declaration expected",                 // a '}' too many
        "unexpected end of file in comment",    // /* never closed
        "unexpected end of file",               // int a[] = {1, 2
        "missing terminating \" character",     // "abc;
        "missing terminating ' character",      // 'a;
        "missing #endif",                       // #if 0 without #endif
        "#endif expected",                      // #ifdef X without #endif
        "lvalue expected",                      // char s[10]; s = "hi";
        "switch expected",                      // case 1: outside a switch
        "pointer expected",                     // int x; *x = 2;
        "function pointer expected",            // int a[3]; a(1);
        "struct or union expected",             // int a; a.x = 2;
        "constant expression expected",         // case k: with a variable k
        "label identifier expected",            // goto 5;
        "'bool' undeclared",
        "'true' undeclared",
        "'false' undeclared",
        "'string' undeclared",
        "'NULL' undeclared",
        "'x' undeclared",
        "redeclaration of 'a'",
        "incompatible types for redefinition of 'f'",
        "redefinition of 'f'",
        "field not found: y",
        "label 'out' used but not defined",
        "invalid array size",                   // int a[-1];
        "unknown type size",                    // struct s; struct s x;
        "declaration of void object",           // void v;
        "sizeof applied to an incomplete type", // sizeof(struct q)
        "index too large",                      // int a[2] = {1,2,3};
        "initializer-string for array is too long", // char s[2] = "abc";
        "cannot use local functions",           // a function defined inside main
        "too many basic types",                 // int int a;
        "implicit declaration of function 'printf'",
        "implicit declaration of function 'scanf'",
        "implicit declaration of function 'puts'",
        "implicit declaration of function 'getchar'",
        "implicit declaration of function 'putchar'",
        "implicit declaration of function 'strlen'",
        "implicit declaration of function 'malloc'",
        "implicit declaration of function 'rand'",
        "implicit declaration of function 'system'",
        "implicit declaration of function 'sqrt'",
        "implicit declaration of function 'pow'",
        "implicit declaration of function 'foo'",
        "too few arguments to function",
        "too many arguments to function",
        "function might return no value: 'f'",  // int f(void) { }
        "void function returns a value",        // void main(void) { return 0; }
        "'return' with no value",
        "include file 'nosuch.h' not found",
        "assignment of read-only location",
        "assignment makes pointer from integer without a cast",
        "assignment makes integer from pointer without a cast", // char c = "a";
        "assignment from incompatible pointer type",
        "cast between pointer and integer of different size",   // char c = "a";
        "cannot convert 'void' to 'int'",
        "cannot convert 'struct s' to 'int'",
        "invalid operand types for binary operation", // struct + struct
        "cannot use pointers here",             // p * q
        "invalid operands for binary operation", // f % 2 with a float f
        "cannot break",
        "cannot continue",
        "stray '\\' in program",               // printf(“hi\n”);
        "invalid digit",                        // 09
        "invalid number",                       // 1x
        "unknown escape sequence: '\\q'",
        "division by zero in constant",
        "undefined symbol 'main'",
        "undefined symbol 'helper'",
        "'x' defined twice",                    // two files defining x
        "could not write '/nonexistent/dir/x'",
        "file './nofile.c' not found",
    };
    const std::span<const SCompilerExplanationRule> rules = CompilerExplanationRules();
    // One flag per table row, false at first. Several messages may set the same flag.
    std::vector<bool> reached(rules.size());
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        const int row = FirstMatchingRule(rules, message);
        // Gives the index of the first row that fits, or a negative number for none. The assertion
        // has to stop the test then, because the number is used as an index on the next line.
        ASSERT_GE(row, 0);
        reached[size_t(row)] = true;
    }
    // A row still unmarked is either hidden by an earlier row or has no message in the list above.
    // Its number and pattern are printed to tell which one to look at.
    for (size_t row = 0; row < rules.size(); ++row)
        EXPECT_TRUE(reached[row]) << "no message reaches row " << row << ": " << rules[row].pattern;
}

TEST(CompilerExplanations, TheSourceExplainsWhatTheMessageCannot)
{
    // "contains" must appear in the explanation. "lacks" must not, and is null where there is
    // nothing to rule out; it mostly names the explanation that the message alone would lead to.
    struct Case {
        const char* name;
        std::vector<std::string> source;
        SCompilerMessage message; // as tcc 0.9.27 reports the source
        const char* contains;
        const char* lacks;
    };
    const Case cases[] = {
        {"if ended by ';' before else",
         {"int main(void) {", "  int a = 1;", "  if (a > 0);", "    a = 2;", "  else", "    a = 3;", "  return 0;", "}"},
         {K::Error, "./a.c", 6, "identifier expected"}, "第 3 行的 if (...) 后面多了一个分号", "变量名"},
        {"} else after an if ended by ';'",
         {"int main(void) {", "  if (1); {", "  } else {", "  }", "}"},
         {K::Error, "./a.c", 3, "identifier expected"}, "第 2 行", nullptr},
        {"#define ending in ';'",
         {"#include <stdio.h>", "#define N 10;", "int main(void){ int a[N]; return 0; }"},
         {K::Error, "./a.c", 3, "']' expected (got \";\")"}, "宏 N（第 2 行的 #define）", nullptr},
        {"a function-like #define ending in ';'",
         {"#define SQ(x) ((x) * (x));", "int main(void){ int a = SQ(2) + 1; return a; }"},
         {K::Error, "./a.c", 2, "identifier expected"}, "宏 SQ（第 1 行", nullptr},
        {"a full-width space is named, not shown",
         {"int main(void){", "　int a = 1;", "}"},
         {K::Error, "./a.c", 2, "'　int' undeclared"}, "全角空格", "“　”"},
        {"a full-width space between words",
         {"int main(void){ int a = 1; return　a; }"},
         {K::Error, "./a.c", 1, "'return　a' undeclared"}, "全角空格", "中文引号"},
        {"an else with its if intact is left to the table",
         {"int main(void) {", "  if (1)", "    ;", "  else", "    x = 1;", "}"},
         {K::Error, "./a.c", 5, "'x' undeclared"}, "“x”没有声明", nullptr},
        {"a macro in a comment is not a use",
         {"#define N 10;", "int main(void){ int a = 1 return a; } // N"},
         {K::Error, "./a.c", 2, "';' expected (got \"return\")"}, "缺少分号", "宏"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The explicit span picks the overload that gets the whole source. It can look at lines
        // before the reported one, such as the #define of a macro, which the overload with a
        // single line can't.
        const std::string explanation = ExplainCompilerMessage(c.message, std::span<const std::string>(c.source));
        EXPECT_NE(explanation.find(c.contains), std::string::npos) << explanation;
        // Searching for a null pointer is undefined, so the check is skipped for cases without a
        // forbidden text.
        if (c.lacks) {
            EXPECT_EQ(explanation.find(c.lacks), std::string::npos) << explanation;
        }
    }
    // Without the source, the message alone still names the full-width space.
    EXPECT_NE(ExplainWith(CompilerExplanationRules(), "'　2' undeclared").find("全角空格"), std::string::npos);
}

TEST(SourceChecks, OwnWarningsForWhatTheCompilerLetsPass)
{
    // One source line and the warning expected for it. Each line is checked as a program of its
    // own, so a case can't depend on the lines around it.
    struct Case {
        const char* line;
        const char* hint; // a part of the warning, "" for none
    };
    // An assignment counts only at the top level of the condition. "a == 2 || b = 3" is reported,
    // while "(c = getchar()) != EOF" and "a[i = 0] > 1" have theirs inside inner brackets and
    // pass. The semicolon after do ... while is part of the statement, "iff" is not the keyword,
    // and text in strings, comments and #define lines is not examined.
    const Case cases[] = {
        {"    if (a > 0);", "if (...) 后面紧跟着分号"},
        {"    for (i = 0; i < n; i++);", "for (...) 后面紧跟着分号"},
        {"    } else if (x == 1) ;  // why", "if (...) 后面紧跟着分号"},
        {"    if (a = 2) return 1;", "条件里用了“=”"},
        {"    while (n = 0) {", "条件里用了“=”"},
        {"    if (a == 2 || b = 3)", "条件里用了“=”"},
        // Comparisons, compound assignments, and an assignment in parentheses of its own.
        {"    if (a == 2 && b != 3 && c <= 4 && d >= 5) {", ""},
        {"    while ((c = getchar()) != EOF) {", ""},
        {"    if (a[i = 0] > 1) {", ""},
        {"    if (x) a += 1;", ""},
        {"    do { n--; } while (n > 0);", ""},
        {"    printf(\"if (a = 1);\");", ""},
        {"    // if (a = 1);", ""},
        {"    iff (a = 1);", ""},
        {"#define CHECK if (a);", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> source{c.line};
        const std::vector<sourcecheck::SHint> hints = sourcecheck::OwnWarnings(source);
        if (!*c.hint) {
            // The text of the first hint is read only when the expectation fails, and then there
            // is at least one hint, so front() is valid.
            EXPECT_TRUE(hints.empty()) << hints.front().text;
            continue;
        }
        // Exactly one hint, so a line must not be reported twice. Stopping here also keeps
        // hints[0] from being read in an empty list.
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0].line, 1);
        EXPECT_NE(hints[0].text.find(c.hint), std::string::npos) << hints[0].text;
    }
    // A block comment across lines hides what it holds.
    const std::vector<std::string> commented{"/* old:", "  if (a = 1);", "*/ int x;"};
    EXPECT_TRUE(sourcecheck::OwnWarnings(commented).empty());

    // In the Compile list they are placed like the compiler's messages and marked as ours.
    const std::string line = sourcecheck::FormatHint("./a.c", {3, "条件里用了“=”"});
    const SCompilerMessage m = ClassifyCompilerLine(line);
    EXPECT_EQ(m.kind, K::OwnWarning);
    EXPECT_EQ(m.file, "./a.c");
    EXPECT_EQ(m.line, 3);
    EXPECT_NE(line.find("Tarn C 提示"), std::string::npos);
}

namespace {

// Returns what tcc prints, both streams together, because its messages go to the error stream and
// popen reads only standard output. The exit status is ignored: callers judge by the text. If the
// pipe can't be opened the result is empty, just as when tcc has nothing to say.
std::string RunTcc(const std::string& tcc, const fs::path& source, const fs::path& exe)
{
    // Compiled the way Compile does it: in the source's folder, named "./name.c".
    const std::string command = "cd '" + source.parent_path().string() + "' && '" + tcc + "' './" +
                                source.filename().string() + "' -o '" + exe.string() + "' -lm 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        // Reads until fread returns 0. Each chunk is added with its length, since the buffer has
        // no terminating null.
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

// Line n of the file is at index n - 1. The final newline adds no empty line, and a file that
// can't be opened gives an empty list.
std::vector<std::string> LinesOf(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// Each program of the corpus holds one typical beginner's mistake; whatever tcc says about
// it must be located in the program and explained.
TEST(CompilerExplanations, EveryMistakeOfTheCorpusIsExplained)
{
    // An empty path means that tcc was not found; the test is then skipped and not failed, so the
    // suite can run on machines without it.
    const std::string tcc = CExecutableSearch::FindOnPath("tcc", SBuildEnvironment::Current().searchPath);
    if (tcc.empty())
        GTEST_SKIP() << "tcc is not installed";
    const fs::path corpus = fs::path(TARN_TEST_DATA) / "compiler_mistakes";
    // The process id in the name keeps test processes running at the same time from writing to the
    // same file.
    const fs::path exe = fs::temp_directory_path() / ("tarn-mistake-" + std::to_string(getpid()));
    int programs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".c")
            continue;
        ++programs;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::string> source = LinesOf(entry.path());
        const std::string output = RunTcc(tcc, entry.path(), exe);
        std::istringstream in(output);
        int messages = 0;
        for (std::string line; std::getline(in, line);) {
            const SCompilerMessage m = ClassifyCompilerLine(line);
            // Each line that isn't blank must be recognised. Without this check, a message in a
            // format unknown to the classifier would drop out at the next condition and go
            // unnoticed.
            if (m.kind == K::None && line.find_first_not_of(" \r") != std::string::npos)
                ADD_FAILURE() << "not classified: " << line;
            // Include lines only tell the way to the file of a message that follows, so they need
            // no explanation and are not counted.
            if (m.kind == K::None || m.kind == K::IncludedFrom)
                continue;
            ++messages;
            // Stays empty for messages without a location, such as those of the linker, and for a
            // location just past the last line.
            std::string_view sourceLine;
            if (m.HasLocation()) {
                EXPECT_EQ(m.file, "./" + entry.path().filename().string());
                ASSERT_LE(m.line, int(source.size()) + 1) << line;
                if (m.line <= int(source.size()))
                    sourceLine = source[size_t(m.line - 1)];
            }
            // Only the reported line is passed here, not the whole program, so message and line
            // together must be enough for some explanation. Whether it is the right one is left to
            // the next test.
            EXPECT_NE(ExplainCompilerMessage(m, sourceLine), "") << line;
        }
        // A program that compiles silently would pass the loop without a single check, so it
        // counts as a failure here.
        EXPECT_GT(messages, 0) << "tcc said nothing about this mistake";
    }
    // Programs that fail to compile leave no file behind; removing a file that doesn't exist is no
    // error.
    fs::remove(exe);
    // Guards against a corpus that is empty or has shrunk, where the loop would have little or
    // nothing to check.
    EXPECT_GE(programs, 30);
}

// A second set of beginners' mistakes, each program's first line naming what a right
// explanation says. Of the compiler's explanations and our own warnings, one must say it:
// the goal is at least 30 of the 32 right.
TEST(CompilerExplanations, BeginnersMistakesAreExplainedRight)
{
    const std::string tcc = CExecutableSearch::FindOnPath("tcc", SBuildEnvironment::Current().searchPath);
    if (tcc.empty())
        GTEST_SKIP() << "tcc is not installed";
    const fs::path set = fs::path(TARN_TEST_DATA) / "beginner_mistakes";
    const fs::path exe = fs::temp_directory_path() / ("tarn-beginner-" + std::to_string(getpid()));
    // The first line of each program starts with this text, and the rest of that line is the
    // phrase to look for. The comparison is exact, including the full-width colon.
    constexpr std::string_view kExpect = "// 说明应含：";
    int programs = 0, right = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(set)) {
        if (entry.path().extension() != ".c")
            continue;
        ++programs;
        const std::vector<std::string> source = LinesOf(entry.path());
        // Must come before the next check, which reads source[0]; an unreadable or empty file ends
        // the test here.
        ASSERT_FALSE(source.empty());
        ASSERT_TRUE(source[0].starts_with(kExpect)) << entry.path();
        const std::string expected = source[0].substr(kExpect.size());
        // Everything a user would be told about the program: each message with its explanation,
        // then our own hints. The phrase may be found in any one of these entries, in the message
        // as well as in its explanation.
        std::vector<std::string> said;
        std::istringstream in(RunTcc(tcc, entry.path(), exe));
        for (std::string line; std::getline(in, line);) {
            const SCompilerMessage m = ClassifyCompilerLine(line);
            if (m.kind == K::None || m.kind == K::IncludedFrom)
                continue;
            // Here the whole source is passed, so an explanation may rest on lines other than the
            // reported one.
            said.push_back(line + "\n    " + ExplainCompilerMessage(m, std::span<const std::string>(source)));
        }
        for (const sourcecheck::SHint& hint : sourcecheck::OwnWarnings(source))
            said.push_back(sourcecheck::FormatHint("./x.c", hint));
        const bool ok = std::any_of(said.begin(), said.end(),
                                    [&](const std::string& s) { return s.find(expected) != std::string::npos; });
        // Adds 1 for true and 0 for false.
        right += ok;
        // A miss doesn't fail the test by itself. It is printed with all that was said, so the
        // cases behind a lower total can be found in the log.
        if (!ok) {
            std::string all;
            for (const std::string& s : said)
                all += s + "\n";
            std::printf("not right: %s\n%s", entry.path().filename().c_str(), all.c_str());
        }
    }
    fs::remove(exe);
    std::printf("beginners' mistakes explained right: %d of %d\n", right, programs);
    // An exact count, because the limit below only has meaning for a set of this size. Adding or
    // removing a program means changing this number and thinking again about the limit.
    EXPECT_EQ(programs, 32);
    // Two misses are tolerated: 30 of 32 passes, 29 fails.
    EXPECT_GE(right, 30);
}
