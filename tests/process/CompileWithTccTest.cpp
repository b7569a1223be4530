// Compile and Run end to end: the real tcc, real processes, hostile file names.
#include "ProcessTestSupport.h"

#include "compile/CBuildCommands.h"
#include "compile/CExecutableSearch.h"
#include "platform/CProfile.h"
#include "platform/qt/CQtProcessRunner.h"

#include <iostream>

using namespace buildtest;

namespace {

// Each test writes a source file, compiles it through build and reads the report from output. The
// fakes record what would be shown to the user, while the processes are real.
class CompileWithTcc : public ::testing::Test {
protected:
    TempDir dir;
    fs::path ideDir = dir.path / "ide"; // holds no compiler unless a test puts one there
    FakeOutput output;
    FakePrompts prompts;
    CQtProcessRunner runner;
    CMemoryProfile profile;
    int fatals = 0;
    // Declared last so that it is destroyed first, before the output, prompts, runner and profile
    // it was constructed with.
    std::unique_ptr<CBuildCommands> build;

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without tcc nothing below runs and the test body is
        // not entered.
        if (CExecutableSearch::FindOnPath("tcc", SBuildEnvironment::Current().searchPath).empty())
            GTEST_SKIP() << "tcc is not installed";
        // This is static and outlives the fixture, so it is cleared before and after each test to
        // keep one test's executable out of the next.
        CBuildCommands::s_szLastExePath.clear();
        fs::create_directories(ideDir);
        Make(SBuildEnvironment::Current().searchPath);
    }
    void TearDown() override { CBuildCommands::s_szLastExePath.clear(); }

    void Make(std::string searchPath)
    {
        // The old object goes before its successor is built on the same runner and output. The
        // fatal callback belongs to the object and has to be attached again.
        build.reset();
        build = std::make_unique<CBuildCommands>(output, prompts, runner, profile,
                                                 SBuildEnvironment{ideDir.string(), std::move(searchPath)});
        build->onFatal = [this] { ++fatals; };
    }
    // Compiles source and waits for the report.
    void Compile(const fs::path& source)
    {
        build->OnCompile(source.string());
        EXPECT_TRUE(build->IsCompiling()); // returned at once, the compiler still working
        // The report arrives only while events are processed, so the wait has to keep them going.
        ASSERT_TRUE(SpinUntil([&] { return !build->IsCompiling(); }));
        // Heading, compiler output, verdict. The count stays at three when a test compiles
        // repeatedly, so each report replaces the last.
        ASSERT_EQ(output.compile.size(), 3u);
        EXPECT_EQ(output.compile[0], "编译结果：");
    }
    // at() throws if the report is too short, where an index would read past its end.
    std::string Captured() const { return output.compile.at(1); }
    std::string Verdict() const { return output.compile.at(2); }
};

// The exit code 3 is deliberate: the run test looks for it in the closing message.
constexpr const char* kHello =
    "#include <stdio.h>\nint main(void)\n{\n    printf(\"hello from %s\\n\", \"Tarn\");\n    return 3;\n}\n";

TEST_F(CompileWithTcc, CleanProgramGivesThreeItemsAndAWorkingExecutable)
{
    const fs::path src = dir.path / "hello.c";
    WriteFile(src, kHello);
    Compile(src);
    EXPECT_EQ(Captured(), "");
    EXPECT_EQ(Verdict(), kCompileOk);
    // The executable takes the source's path without ".c".
    EXPECT_EQ(CBuildCommands::s_szLastExePath, (dir.path / "hello").string());
    EXPECT_TRUE(fs::exists(dir.path / "hello"));
    EXPECT_EQ(ReadFile(src), kHello); // the source is never the output
    EXPECT_TRUE(prompts.shown.empty());
}

// A warning alone fails the verdict even though tcc still writes the executable, so the verdict
// and the existence of the file are checked separately.
TEST_F(CompileWithTcc, ErrorsAndWarningsAreCapturedVerbatimAndFail)
{
    const struct {
        const char* name;
        const char* text;
        const char* expected; // tcc's own words, after the source path
        bool writesExe;
    } cases[] = {
        {"error.c", "int main(void)\n{\n    return x;\n}\n", ":3: error: 'x' undeclared\n", false},
        {"warning.c", "int main(void)\n{\n    char *p = 5;\n    return 0;\n}\n",
         ":3: warning: assignment makes pointer from integer without a cast\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path src = dir.path / c.name;
        WriteFile(src, c.text);
        Compile(src);
        std::cout << "[ tcc says ] " << Captured();
        // The "./" shows that the compiler is given a path relative to the source's folder, not
        // the full one.
        EXPECT_EQ(Captured(), "./" + src.filename().string() + c.expected);
        EXPECT_EQ(Verdict(), kCompileFailed);
        EXPECT_EQ(fs::exists(CBuildCommands::ExecutablePathFor(src.string())), c.writesExe);
    }
}

TEST_F(CompileWithTcc, HostileFolderAndFileNamesCompileAndRunNothingElse)
{
    // Spaces, quotes, "&", ";" and "$(...)" would each change the meaning of an unquoted shell
    // command. Among the names, "-run.c" would be read as an option if it were passed without a
    // leading path.
    const fs::path folder = dir.path / "my programs & tests; $(touch pwned) 'q\"";
    // The last two are GBK bytes ("程序", "作业/程"), not UTF-8: names from archives made on
    // Chinese Windows.
    const char* names[] = {"a b.c", "$(touch pwned).c", "`touch pwned`.c", "-run.c", "x&y;z.c",
                           "\xb3\xcc\xd0\xf2.c", "\xd7\xf7\xd2\xb5/\xb3\xcc.c"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path src = folder / name;
        // The last name contains a slash, so its parent is a folder below this one.
        fs::create_directories(src.parent_path());
        WriteFile(src, kHello);
        Compile(src);
        EXPECT_EQ(Captured(), "");
        EXPECT_EQ(Verdict(), kCompileOk);
        EXPECT_TRUE(fs::exists(CBuildCommands::ExecutablePathFor(src.string())));
    }
    // A command smuggled in through a name could run in any of three places: the temporary folder,
    // the source's folder or the test's own working directory.
    EXPECT_FALSE(fs::exists(dir.path / "pwned"));
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(CompileWithTcc, LongOutputArrivesWholeAndInOrder)
{
    // Each call of an undeclared function is one warning line: some 35 KB from tcc itself.
    std::string text = "int main(void)\n{\n";
    for (int i = 0; i < 400; ++i)
        text += "    f" + std::to_string(i) + "();\n";
    text += "    return 0;\n}\n";
    // The functions are defined after main, so every call is undeclared where it stands and yet
    // the program links.
    for (int i = 0; i < 400; ++i)
        text += "int f" + std::to_string(i) + "(void) { return 0; }\n";
    const fs::path src = dir.path / "many.c";
    WriteFile(src, text);
    Compile(src);
    const std::string out = Captured();
    EXPECT_GT(out.size(), 8192u * 3);
    size_t at = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string line = "./many.c:" + std::to_string(i + 3) +
                                 ": warning: implicit declaration of function 'f" + std::to_string(i) + "'\n";
        ASSERT_EQ(out.compare(at, line.size(), line), 0) << "line " << i;
        at += line.size();
    }
    // Each warning was matched where the previous one ended, so reaching the end exactly means
    // nothing was lost, repeated or added.
    EXPECT_EQ(at, out.size());
    EXPECT_EQ(Verdict(), kCompileFailed);
}

TEST_F(CompileWithTcc, CompilerNextToTheProgramIsUsedFirstAndMegabytesAreKept)
{
    // A stand-in compiler that records its arguments and floods both streams.
    WriteFile(ideDir / "tcc",
              "#!/bin/sh\n"
              "printf '%s\\n' \"$@\" > \"" + (dir.path / "args").string() + "\"\n"
              "echo first; echo second >&2\n"
              "seq 1 600000\n"
              "echo last >&2\n",
              true);
    const fs::path src = dir.path / "prog.c";
    WriteFile(src, kHello);
    Compile(src);
    // Lines from both streams are expected in the order they were written, so standard output and
    // error have to be captured together.
    std::string expected = "first\nsecond\n";
    for (int i = 1; i <= 600000; ++i)
        expected += std::to_string(i) + '\n';
    expected += "last\n";
    EXPECT_GT(Captured().size(), 4'000'000u);
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two strings of about 4
    // MB each.
    EXPECT_TRUE(Captured() == expected);
    // The script exits with 0, so it is the captured output that makes this a failure.
    EXPECT_EQ(Verdict(), kCompileFailed);
    EXPECT_EQ(ReadFile(dir.path / "args"), "./prog.c\n-o\n./prog\n-lm\n");
}

TEST_F(CompileWithTcc, MissingOrBrokenCompilerIsAFailedReportNotAnExit)
{
    TempDir emptyPath;
    // Neither the new search path nor ideDir holds a compiler now, so the installed tcc cannot be
    // found.
    Make(emptyPath.str());
    const fs::path src = dir.path / "hello.c";
    WriteFile(src, kHello);
    // The Compile helper would not do here, because it expects the compiler to be still working
    // when OnCompile returns.
    build->OnCompile(src.string());
    ASSERT_EQ(output.compile.size(), 3u); // nothing to start: reported at once
    EXPECT_NE(Captured().find("找不到编译器"), std::string::npos);
    EXPECT_EQ(Verdict(), kCompileFailed);

    // Found, executable, yet the system refuses to run it.
    WriteFile(ideDir / "tcc", std::string("\x7f" "ELF broken", 11), true);
    Compile(src);
    EXPECT_NE(Captured().find("无法启动编译器"), std::string::npos) << Captured();
    EXPECT_EQ(Verdict(), kCompileFailed);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(fatals, 0);
}

TEST_F(CompileWithTcc, RunShowsTheProgramInTheConfiguredTerminal)
{
    // The "terminal" records what it is asked to start, then runs it without a screen.
    const fs::path record = dir.path / "term dir" / "record";
    const std::string out = (dir.path / "run").string();
    // Arguments are saved with a NUL after each, so spaces or newlines inside them survive. The
    // shift drops --record, leaving the command to run. Its output is written to a .tmp file and
    // then renamed, so the .txt file appears only when complete.
    WriteFile(record,
              "#!/bin/sh\n"
              "printf '%s\\0' \"$@\" > '" + out + ".argv'\n"
              "shift\n"
              "\"$@\" < /dev/null > '" + out + ".tmp' 2>&1\n"
              "mv '" + out + ".tmp' '" + out + ".txt'\n",
              true);
    // The path contains a space, so it is quoted within the setting; --record outside the quotes
    // must arrive as a separate argument.
    profile.WriteProfileString("Build", "Terminal", "'" + record.string() + "' --record");

    const fs::path folder = dir.path / "a b & c";
    const fs::path src = folder / "$(touch pwned).c";
    WriteFile(src, kHello);
    Compile(src);
    ASSERT_EQ(Verdict(), kCompileOk);
    const std::string exe = CBuildCommands::s_szLastExePath;

    // Takes no path: it runs the executable remembered from the compile above.
    build->OnRun();
    EXPECT_EQ(output.run, (std::vector<std::string>{kRunOk, Banner(exe)}));
    // The report above is there at once, but the terminal runs as a separate process, so its
    // result has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(out + ".txt"); }));

    EXPECT_EQ(ReadFile(out + ".txt"), "hello from Tarn\n\n程序已结束，退出代码 3。按回车键关闭窗口。");
    const std::string argv = ReadFile(out + ".argv");
    std::vector<std::string> args;
    // Every argument ends with a NUL, so the loop stops after the last one without adding an empty
    // entry.
    for (size_t from = 0, nul; (nul = argv.find('\0', from)) != std::string::npos; from = nul + 1)
        args.push_back(argv.substr(from, nul - from));
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "--record");
    EXPECT_EQ(args[1], "sh");
    EXPECT_EQ(args[2], "-c");
    EXPECT_EQ(args[4], "sh");
    // The path follows the script as a separate argument, with "sh" before it as $0, so it reaches
    // the shell as $1. The "$(touch pwned)" in it is therefore data and is not expanded.
    EXPECT_EQ(args[5], exe);
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(fs::exists(dir.path / "pwned"));
}

} // namespace
