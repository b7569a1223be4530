// Compiler messages: the classifier on real tcc 0.9.27 lines, the explanation table, and
// every beginner mistake of the corpus compiled with the real tcc.
#include "compile/CExecutableSearch.h"
#include "compile/CBuildCommands.h"
#include "compile/CompilerExplanations.h"
#include "compile/CompilerMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using K = ECompilerMessageKind;

TEST(CompilerMessages, ClassifiesEachKindOfLine)
{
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
        SCOPED_TRACE(c.line);
        const SCompilerMessage m = ClassifyCompilerLine(c.line);
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.file, c.file);
        EXPECT_EQ(m.line, c.lineNo);
        EXPECT_EQ(m.text, c.text);
    }
}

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
        if (*c.contains)
            EXPECT_NE(explanation.find(c.contains), std::string::npos) << explanation;
        else
            EXPECT_EQ(explanation, "");
        EXPECT_EQ(explanation.find('%'), std::string::npos) << explanation;
    }
}

TEST(CompilerExplanations, FullWidthPunctuationInTheNamedLineExplainsAnError)
{
    const SCompilerMessage error{K::Error, "./a.c", 2, "';' expected (got \")\")"};
    EXPECT_NE(ExplainCompilerMessage(error, "int main（void)").find("“（”"), std::string::npos);
    // Inside strings, characters and comments it is the program's own text.
    for (const char* line : {"printf(\"你好，世界）\")", "c = '，'", "x = 1) // 注释，", "f(/*，*/)"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(FindWidePunctuation(line), "");
        EXPECT_NE(ExplainCompilerMessage(error, line).find("缺少分号"), std::string::npos);
    }
    // A warning is about something else than the stray character.
    const SCompilerMessage warning{K::Warning, "./a.c", 2, "'return' with no value"};
    EXPECT_EQ(ExplainCompilerMessage(warning, "return；").find("全角"), std::string::npos);
}

namespace {

std::string RunTcc(const std::string& tcc, const fs::path& source, const fs::path& exe)
{
    // Compiled the way Compile does it: in the source's folder, named "./name.c".
    const std::string command = "cd '" + source.parent_path().string() + "' && '" + tcc + "' './" +
                                source.filename().string() + "' -o '" + exe.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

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
    const std::string tcc = CExecutableSearch::FindOnPath("tcc", SBuildEnvironment::Current().searchPath);
    if (tcc.empty())
        GTEST_SKIP() << "tcc is not installed";
    const fs::path corpus = fs::path(TARN_TEST_DATA) / "compiler_mistakes";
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
            if (m.kind == K::None && line.find_first_not_of(" \r") != std::string::npos)
                ADD_FAILURE() << "not classified: " << line;
            if (m.kind == K::None || m.kind == K::IncludedFrom)
                continue;
            ++messages;
            std::string_view sourceLine;
            if (m.HasLocation()) {
                EXPECT_EQ(m.file, "./" + entry.path().filename().string());
                ASSERT_LE(m.line, int(source.size()) + 1) << line;
                if (m.line <= int(source.size()))
                    sourceLine = source[size_t(m.line - 1)];
            }
            EXPECT_NE(ExplainCompilerMessage(m, sourceLine), "") << line;
        }
        EXPECT_GT(messages, 0) << "tcc said nothing about this mistake";
    }
    fs::remove(exe);
    EXPECT_GE(programs, 30);
}
