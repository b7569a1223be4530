// Compile and Run against a scripted process runner: what is started, with which arguments,
// and what each outcome writes into the output pane.
#include "BuildTestSupport.h"

#include "compile/CBuildCommands.h"
#include "compile/CProgramConsole.h"
#include "compile/CTerminalCommand.h"
#include "platform/CProfile.h"

using namespace buildtest;

namespace {

// Both messages are compared as whole strings with what the prompt shows, so a change of wording
// in the program has to be made here as well.
constexpr const char* kPipeMessage =
    "与编译器的联系断开，编译器可能被损坏或程序被损坏，请重新安装程序。按确定后退出程序。";
constexpr const char* kProcessMessage =
    "无法创建新进程，请检查权限，程序可能被损坏，请重新安装程序。按确定后退出程序。";

// Gives each test its own folder tree with an executable dummy compiler beside the program. The
// runner is a fake: OnCompile only records a start, and the test plays the compiler's end by
// calling runner.Finish with the result it wants. Nothing is really compiled, so a test that needs
// an executable writes that file itself.
class BuildCommandsTest : public ::testing::Test {
protected:
    // Members are initialised in the order of declaration, so dir has to stay ahead of the paths
    // built from it. build comes last and is therefore destroyed first, while the fakes it works
    // with still exist.
    TempDir dir;
    fs::path programDir = dir.path / "ide";
    fs::path binDir = dir.path / "bin";
    fs::path srcDir = dir.path / "src";
    std::string compiler = (programDir / "tcc").string();
    FakeOutput output;
    FakePrompts prompts;
    FakeRunner runner;
    CMemoryProfile profile;
    int fatals = 0;
    std::unique_ptr<CBuildCommands> build;

    void SetUp() override
    {
        // The path is static and outlives the fixture, so it is cleared before and after each
        // test; otherwise one test's executable would be visible to the next.
        CBuildCommands::s_szLastExePath.clear();
        fs::create_directories(binDir);
        fs::create_directories(srcDir);
        WriteFile(compiler, "#!/bin/sh\n", true);
        Make({programDir.string(), binDir.string()});
    }
    void TearDown() override { CBuildCommands::s_szLastExePath.clear(); }

    void Make(SBuildEnvironment env)
    {
        // The old object goes first: destroying it in the middle of a compile cancels the runner,
        // which must not happen after the new object has begun to use that runner. onFatal belongs
        // to the object and has to be set again on each new one.
        build.reset();
        build = std::make_unique<CBuildCommands>(output, prompts, runner, profile, std::move(env));
        build->onFatal = [this] { ++fatals; };
    }
    std::string Source(const std::string& name = "hello.c") const
    {
        return (srcDir / name).string();
    }
    std::vector<std::string> Report(const std::string& captured, const char* verdict) const
    {
        return {"编译结果：", captured, verdict};
    }
};

TEST_F(BuildCommandsTest, NeverSavedDocumentOnlyAsksToSave)
{
    CBuildCommands::s_szLastExePath = "/older/prog";
    build->OnCompile("");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "请先保存文件");
    EXPECT_EQ(prompts.shown[0].caption, "Brisk");
    EXPECT_EQ(prompts.shown[0].type, static_cast<unsigned>(MB_OK));
    // "caption" is the item the fake list starts with. Finding it still there, with no clears,
    // shows that the request to save comes before anything is touched, the last executable's path
    // included.
    EXPECT_EQ(output.compile, std::vector<std::string>{"caption"});
    EXPECT_EQ(output.clears, 0);
    EXPECT_EQ(CBuildCommands::s_szLastExePath, "/older/prog");
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_FALSE(build->IsCompiling());
    EXPECT_TRUE(output.shown.empty());
}

// Only the last extension is dropped, so arch.tar.c gives arch.tar. A name without an extension
// gets .out added instead, because an unchanged path would make the compiler write its output over
// the source.
TEST(ExecutablePath, ExtensionOfTheFileNameOnlyAndNeverTheSource)
{
    const std::string deep = "/" + std::string(300, 'd') + "/" + std::string(200, 'n');
    const struct {
        std::string source, exe;
    } cases[] = {
        {"/w/hello.c", "/w/hello"},
        {"/w/a.txt", "/w/a"},
        {"/w/x.", "/w/x"},
        {"/w/arch.tar.c", "/w/arch.tar"},
        {"/w/noext", "/w/noext.out"},
        {"/w/v1.2/noext", "/w/v1.2/noext.out"}, // the dot of a folder does not count
        {"/w/.c", "/w/.c.out"},                 // a hidden file's name is all name
        {"/w/dir with space & co/$(x).c", "/w/dir with space & co/$(x)"},
        {deep + ".c", deep}, // far beyond 255 characters
    };
    for (const auto& c : cases) {
        const std::string exe = CBuildCommands::ExecutablePathFor(c.source);
        EXPECT_EQ(exe, c.exe) << c.source;
        EXPECT_NE(exe, c.source);
    }
}

TEST_F(BuildCommandsTest, CompilerGetsAnArgumentListAndTheExePathIsSetBeforeItStarts)
{
    // Finish is never called here; the hook copies the state at the moment of the start. Checking
    // after OnCompile alone could not tell whether the path was set and the list cleared before or
    // after the compiler was launched.
    std::string exeAtStart;
    std::vector<std::string> listAtStart;
    runner.onStart = [&] {
        exeAtStart = CBuildCommands::s_szLastExePath;
        listAtStart = output.compile;
    };
    build->OnCompile(Source());

    ASSERT_EQ(runner.starts.size(), 1u);
    const StartCall& call = runner.starts[0];
    EXPECT_EQ(call.program, compiler);
    // Source and output are named relative to the working directory, which is the source's own
    // folder.
    EXPECT_EQ(call.args, (std::vector<std::string>{"./hello.c", "-o", "./hello", "-lm"}));
    EXPECT_EQ(call.workingDir, srcDir.string());
    EXPECT_EQ(exeAtStart, (srcDir / "hello").string());
    EXPECT_TRUE(listAtStart.empty()); // the pane's own item went with the clear
    EXPECT_TRUE(build->IsCompiling());
    EXPECT_EQ(build->CompiledSource(), Source());
    EXPECT_TRUE(output.notices.empty());
}

TEST_F(BuildCommandsTest, ModifiedDocumentIsCompiledAsSavedWithANotice)
{
    build->OnCompile("", true); // never saved: only the request to save
    EXPECT_TRUE(output.notices.empty());
    build->OnCompile(Source(), true);
    ASSERT_EQ(runner.starts.size(), 1u);
    EXPECT_EQ(runner.starts[0].args.front(), "./hello.c");
    EXPECT_EQ(output.notices, std::vector<std::string>{"注意：编译的是上次保存的版本，未保存的修改不在其中。"});
    // The call with an empty path did not count as a compile, so the count is 1 after two calls.
    EXPECT_EQ(build->CompileCount(), 1);
}

TEST_F(BuildCommandsTest, SourceNamedLikeAnOptionIsPassedAsAPath)
{
    const fs::path old = fs::current_path();
    // The relative name is resolved against the current directory, so that has to be the source
    // folder during the call. It is restored ahead of the assertions, since a failing ASSERT
    // leaves the test at once and later tests would run in the wrong folder.
    fs::current_path(srcDir);
    build->OnCompile("-run.c"); // relative, as given on a command line
    fs::current_path(old);

    ASSERT_EQ(runner.starts.size(), 1u);
    // The leading ./ keeps the compiler from reading -run.c as an option. The remembered
    // executable is still a full path, so Run does not depend on the current directory.
    EXPECT_EQ(runner.starts[0].args, (std::vector<std::string>{"./-run.c", "-o", "./-run", "-lm"}));
    EXPECT_EQ(runner.starts[0].workingDir, srcDir.string());
    EXPECT_EQ(CBuildCommands::s_szLastExePath, Source("-run"));
}

TEST_F(BuildCommandsTest, CompilerNextToTheProgramWinsOverPath)
{
    const std::string onPath = (binDir / "tcc").string();
    WriteFile(onPath, "#!/bin/sh\n", true);
    build->OnCompile(Source());
    EXPECT_EQ(runner.starts.at(0).program, compiler);

    // Not next to the program (or not executable there): the first one on PATH.
    fs::permissions(compiler, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // Ends the first compile before Make replaces the object that started it. The runner is shared
    // by both objects, so the next start is recorded at index 1.
    runner.Finish({});
    TempDir empty;
    // The first PATH entry is an empty folder, so the search has to go on past a miss to the
    // second entry.
    Make({programDir.string(), empty.str() + ":" + binDir.string()});
    build->OnCompile(Source());
    EXPECT_EQ(runner.starts.at(1).program, onPath);
}

TEST_F(BuildCommandsTest, VerdictComesFromTheCapturedOutput)
{
    // Any captured text means failure, even with exit code 0 as in this warning. Success takes
    // silence, exit code 0 and a normal end, all three together.
    const std::string warning = Source() + ":2: warning: assignment makes pointer from integer without a cast\n";
    const struct {
        const char* name;
        SProcessResult result;
        std::string captured; // empty: expect the line to contain `mentions`
        const char* mentions;
        const char* verdict;
    } cases[] = {
        {"silent", {EProcessStart::Started, 0, false, "", ""}, "", nullptr, kCompileOk},
        {"warning alone", {EProcessStart::Started, 0, false, warning, ""}, warning, nullptr, kCompileFailed},
        {"error", {EProcessStart::Started, 1, false, "e.c:1: error: 'x' undeclared\n", ""},
         "e.c:1: error: 'x' undeclared\n", nullptr, kCompileFailed},
        {"silent but failed", {EProcessStart::Started, 1, false, "", ""}, "", "退出代码 1", kCompileFailed},
        {"silent crash", {EProcessStart::Started, 0, true, "", ""}, "", "异常终止", kCompileFailed},
        {"cannot execute", {EProcessStart::ProgramFailed, 0, false, "", "execve: Exec format error"},
         "", "execve: Exec format error", kCompileFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build->OnCompile(Source());
        runner.Finish(c.result);
        ASSERT_EQ(output.compile.size(), 3u);
        EXPECT_EQ(output.compile[0], "编译结果：");
        // When the compiler printed nothing and yet failed, the middle line is made up by the
        // program: it must name the compiler's path and the reason, such as the exit code.
        // Otherwise the captured text appears unaltered.
        if (c.mentions) {
            EXPECT_NE(output.compile[1].find(c.mentions), std::string::npos) << output.compile[1];
            EXPECT_NE(output.compile[1].find(compiler), std::string::npos) << output.compile[1];
        } else {
            EXPECT_EQ(output.compile[1], c.captured);
        }
        EXPECT_EQ(output.compile[2], c.verdict);
        EXPECT_FALSE(build->IsCompiling());
    }
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(fatals, 0);
}

TEST_F(BuildCommandsTest, CompileAndRunRunsOnlyWhenTheCompileSucceeded)
{
    const std::string exe = Source("hello");
    // The fake compiler writes no file, so the executable is put there beforehand; without it even
    // the successful case would report a failed run.
    WriteFile(exe, "", true);
    const struct {
        const char* name;
        SProcessResult result;
        bool bRuns;
    } cases[] = {
        {"silent", {EProcessStart::Started, 0, false, "", ""}, true},
        {"warning", {EProcessStart::Started, 0, false, "hello.c:2: warning: x\n", ""}, false},
        {"error", {EProcessStart::Started, 1, false, "hello.c:1: error: y\n", ""}, false},
        {"silent but failed", {EProcessStart::Started, 1, false, "", ""}, false},
        {"silent crash", {EProcessStart::Started, 0, true, "", ""}, false},
        {"cannot execute", {EProcessStart::ProgramFailed, 0, false, "", "no"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run list accumulates from one command to the next, so it is emptied for each case. A
        // run then adds exactly two lines, the summary and the banner.
        output.run.clear();
        build->OnCompileAndRun(Source());
        EXPECT_TRUE(output.run.empty()) << "nothing runs before the compiler has ended";
        runner.Finish(c.result);
        EXPECT_EQ(output.compile.back(), c.bRuns ? kCompileOk : kCompileFailed);
        EXPECT_EQ(output.run.size(), c.bRuns ? 2u : 0u);
        if (c.bRuns) {
            EXPECT_EQ(output.run[0], kRunOk);
        }
    }
    // A plain Compile never runs, nor does one after a Compile and Run was stopped.
    output.run.clear();
    build->OnCompile(Source());
    runner.Finish({EProcessStart::Started, 0, false, "", ""});
    build->OnCompileAndRun(Source());
    // Cancel must also drop the pending run. If it survived, the plain compile that follows would
    // succeed and start the program unasked.
    build->Cancel();
    build->OnCompile(Source());
    runner.Finish({EProcessStart::Started, 0, false, "", ""});
    EXPECT_TRUE(output.run.empty());
    // A document never saved: the compile asks to save and nothing runs.
    build->OnCompileAndRun("");
    EXPECT_TRUE(output.run.empty());
    EXPECT_FALSE(build->IsCompiling());
}

TEST_F(BuildCommandsTest, SystemFailureShowsItsMessageThenEndsTheProgram)
{
    const struct {
        EProcessStart start;
        const char* message;
    } cases[] = {{EProcessStart::PipeFailed, kPipeMessage},
                 {EProcessStart::ProcessFailed, kProcessMessage}};
    for (const auto& c : cases) {
        prompts.shown.clear();
        fatals = 0;
        // 99 is a count the prompts cannot reach here, so the check below also fails if onFatal is
        // never called.
        size_t shownBeforeFatal = 99;
        build->onFatal = [&] { ++fatals; shownBeforeFatal = prompts.shown.size(); };
        build->OnCompile(Source());
        runner.Finish({c.start, 0, false, "", "fork: Resource temporarily unavailable"});
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_EQ(prompts.shown[0].caption, "Brisk");
        EXPECT_EQ(fatals, 1);
        EXPECT_EQ(shownBeforeFatal, 1u); // the user confirms first
        // The list was cleared when the compile began and gets no report: a system failure is told
        // by the prompt alone. The executable's path stays set, and since onFatal merely counts
        // here, the same object goes on to the second case.
        EXPECT_TRUE(output.compile.empty());
        EXPECT_EQ(CBuildCommands::s_szLastExePath, (srcDir / "hello").string());
        EXPECT_FALSE(build->IsCompiling());
    }
}

// Unlike a failed pipe or process, a compiler that is not found counts as an ordinary failed
// compile: three lines in the list, no prompt and no onFatal. The executable's path is set all the
// same, so Run will not fall back to an older program.
TEST_F(BuildCommandsTest, MissingCompilerIsReportedAsOutputAndTheProgramGoesOn)
{
    TempDir nothing;
    Make({nothing.str(), nothing.str()});
    build->OnCompile(Source());
    EXPECT_TRUE(runner.starts.empty());
    ASSERT_EQ(output.compile.size(), 3u);
    EXPECT_NE(output.compile[1].find("找不到编译器"), std::string::npos) << output.compile[1];
    EXPECT_EQ(output.compile[2], kCompileFailed);
    EXPECT_EQ(CBuildCommands::s_szLastExePath, (srcDir / "hello").string());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(fatals, 0);
    EXPECT_FALSE(build->IsCompiling());
}

TEST_F(BuildCommandsTest, SecondCompileWhileOneRunsDoesNothing)
{
    build->OnCompile(Source("a.c"));
    build->OnCompile(Source("b.c"));
    // An empty path would normally bring up the request to save. No prompt appears, so the check
    // for a running compile comes before the one for an unsaved document.
    build->OnCompile("");
    EXPECT_EQ(runner.starts.size(), 1u);
    EXPECT_EQ(output.clears, 1);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(CBuildCommands::s_szLastExePath, Source("a"));

    runner.Finish({});
    build->OnCompile(Source("b.c"));
    EXPECT_EQ(runner.starts.size(), 2u);
    EXPECT_EQ(CBuildCommands::s_szLastExePath, Source("b"));
}

TEST_F(BuildCommandsTest, RunWaitsForNoCompileAndTheStateIsAnnounced)
{
    const std::string exe = Source("hello");
    WriteFile(exe, "", true);
    CBuildCommands::s_szLastExePath = exe;
    std::vector<bool> states;
    build->onCompilingChanged = [&](bool on) { states.push_back(on); };

    // While the compiler runs, the old executable must not be started as if it were new.
    build->OnCompile(Source());
    // The executable exists and its path is set, so the running compile is the only thing that
    // holds Run back.
    EXPECT_FALSE(build->CanRun());
    build->OnRun();
    EXPECT_TRUE(runner.detached.empty());
    EXPECT_TRUE(output.run.empty());
    runner.Finish({});
    EXPECT_TRUE(build->CanRun());
    build->OnRun();
    EXPECT_EQ(runner.detached.size(), 1u);
    // Each command brings its own list forward.
    EXPECT_EQ(output.shown, (std::vector<std::string>{"compile", "run"}));

    build->OnCompile(Source()); // stopped: the state ends too
    build->Cancel();
    // Two compiles give two pairs of true and false. A cancelled compile must announce its end
    // too, or whatever follows the state would stay in the compiling state.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
}

TEST_F(BuildCommandsTest, CancelStopsTheCompilerWithoutAReport)
{
    build->OnCompile(Source());
    build->Cancel();
    EXPECT_EQ(runner.cancels, 1);
    EXPECT_FALSE(build->IsCompiling());
    EXPECT_TRUE(output.compile.empty());

    build->OnCompile(Source()); // going away in the middle of a compile stops it too
    // Destroying the object during a compile has to cancel the runner, whose later answer would
    // otherwise reach an object that is gone. That makes the second cancel.
    build.reset();
    EXPECT_EQ(runner.cancels, 2);
}

TEST_F(BuildCommandsTest, RunReportsSummaryThenBannerAndAccumulates)
{
    build->OnRun(); // before any Compile
    // With no path known the banner carries no file name; with a path whose file is missing, as
    // below, it names that path. Both are failed runs and start nothing.
    EXPECT_EQ(output.run, (std::vector<std::string>{kRunFailed, "========== 运行报告: 运行了 =========="}));
    EXPECT_TRUE(runner.detached.empty());

    CBuildCommands::s_szLastExePath = Source("gone"); // a Compile that wrote nothing
    build->OnRun();
    EXPECT_EQ(output.run.at(2), kRunFailed);
    EXPECT_EQ(output.run.at(3), Banner(Source("gone")));
    EXPECT_TRUE(runner.detached.empty());

    const std::string exe = Source("hello");
    WriteFile(exe, "", true);
    CBuildCommands::s_szLastExePath = exe;
    build->OnRun();
    build->OnRun();
    // Four runs at two lines each: later runs append and leave the earlier reports at their
    // indexes.
    ASSERT_EQ(output.run.size(), 8u);
    EXPECT_EQ(output.run[4], kRunOk);
    EXPECT_EQ(output.run[5], Banner(exe));
    EXPECT_EQ(output.run[6], kRunOk);
    EXPECT_EQ(output.run[7], Banner(exe));
    EXPECT_TRUE(output.compile == std::vector<std::string>{"caption"}); // Run leaves it alone
}

// Opens consoles and remembers what it was asked for.
struct FakeConsole : CProgramConsole {
    std::vector<SConsoleRequest> opened;
    // What Open returns; setting it to false plays a console that could not start the program.
    bool result = true;
    bool Open(const SConsoleRequest& request) override
    {
        opened.push_back(request);
        return result;
    }
};

TEST_F(BuildCommandsTest, RunUsesTheUsersTerminalWhenSetAndOurConsoleOtherwise)
{
    // The name is full of characters a shell would act on. It must arrive as one plain argument,
    // and the command substitution in it must never be run.
    const std::string exe = Source("say $(touch pwned); 'hi'");
    WriteFile(exe, "", true);
    // The folder name contains a space, so the setting has to quote this path for it to stay one
    // word.
    const std::string mine = (dir.path / "my term" / "launch").string();
    WriteFile(mine, "", true);
    // Installed, yet no longer anyone's fallback.
    WriteFile(binDir / "x-terminal-emulator", "", true);
    WriteFile(binDir / "xterm", "", true);
    FakeConsole console;
    build->SetConsole(&console);
    // Builds the expected arguments: the user's own words, then the shell call. After sh -c and
    // the script, the next word becomes $0 and the one after it $1, so the script receives the
    // executable's path as data and not as part of its text.
    const auto tail = [&](std::vector<std::string> head) {
        head.insert(head.end(), {"sh", "-c", CTerminalCommand::kWaitScript, "sh", exe});
        return head;
    };
    const struct {
        const char* name;
        std::string setting;
        bool terminalStarts;
        std::vector<StartCall> detached;
        bool console;
    } cases[] = {
        {"setting, quoted", "'" + mine + "' --hold -e", true, {{mine, tail({"--hold", "-e"}), srcDir.string()}}, false},
        {"no setting", "", true, {}, true},
        {"setting not installed", "no-such-terminal -e", true, {}, true},
        {"terminal fails to start", "'" + mine + "' -e", false, {{mine, tail({"-e"}), srcDir.string()}}, true},
    };
    CBuildCommands::s_szLastExePath = exe;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same object serves all cases, so a changed setting has to take effect at the next
        // Run without a restart.
        profile.WriteProfileString("Build", "Terminal", c.setting);
        runner.detached.clear();
        runner.detachedResult = c.terminalStarts;
        console.opened.clear();
        build->OnRun();
        // A terminal that is not installed leaves no start at all, while one that fails to start
        // leaves a single attempt. Both end in the console, and neither tries the terminals found
        // in binDir.
        ASSERT_EQ(runner.detached.size(), c.detached.size());
        for (std::size_t i = 0; i < c.detached.size(); ++i) {
            EXPECT_EQ(runner.detached[i].program, c.detached[i].program);
            EXPECT_EQ(runner.detached[i].args, c.detached[i].args);
            EXPECT_EQ(runner.detached[i].workingDir, c.detached[i].workingDir);
        }
        ASSERT_EQ(console.opened.size(), c.console ? 1u : 0u);
        if (c.console) {
            EXPECT_EQ(console.opened[0].program, exe);
            EXPECT_EQ(console.opened[0].workingDir, srcDir.string());
            EXPECT_EQ(console.opened[0].environment.front(), "TERM=xterm-256color");
        }
        EXPECT_EQ(output.run.back(), Banner(exe));
        // The summary is success in all four cases, also where the terminal failed first, because
        // the console then ran the program.
        EXPECT_EQ(output.run[output.run.size() - 2], kRunOk);
    }

    // A console that cannot start the program is a failed Run, reported as such.
    profile.WriteProfileString("Build", "Terminal", "");
    console.result = false;
    build->OnRun();
    EXPECT_EQ(output.run[output.run.size() - 2], kRunFailed);
}

TEST_F(BuildCommandsTest, TheConsoleSpeaksTheEncodingOfTheLastCompiledSource)
{
    FakeConsole console;
    build->SetConsole(&console);
    const std::string exe = Source("hello");
    WriteFile(exe, "", true);
    // The second round shows that the encoding is replaced by each compile and not kept from the
    // first.
    for (const char* encoding : {"GB18030", "UTF-8"}) {
        build->OnCompile(Source(), false, encoding);
        runner.Finish({});
        build->OnRun();
        ASSERT_FALSE(console.opened.empty());
        EXPECT_EQ(console.opened.back().encoding, encoding);
    }
}

TEST_F(BuildCommandsTest, RunInAUtf8LocaleWhenTheUsersIsMissing)
{
    const std::string exe = Source("hello");
    WriteFile(exe, "", true);
    CBuildCommands::s_szLastExePath = exe;
    // Stands in for the system's locales: it returns the codeset of an installed locale and an
    // empty string for any other. zh_CN.UTF-8 is thus missing, so LC_ALL is set to C.UTF-8,
    // although en_US.UTF-8 is installed as well; an installed language adds no LC_ALL.
    const auto installed = [](const std::string& name) -> std::string {
        return name == "C.UTF-8" || name == "en_US.UTF-8" ? "UTF-8" : name == "C" ? "ANSI_X3.4-1968" : "";
    };
    const struct {
        const char* lang;
        std::vector<std::string> environment;
    } cases[] = {
        {"zh_CN.UTF-8", {"TERM=xterm-256color", "COLORTERM=truecolor", "LC_ALL=C.UTF-8"}},
        {"en_US.UTF-8", {"TERM=xterm-256color", "COLORTERM=truecolor"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        SBuildEnvironment env{programDir.string(), binDir.string()};
        env.lang = c.lang;
        env.localeCodeset = installed;
        Make(env);
        FakeConsole console;
        build->SetConsole(&console);
        build->OnRun();
        ASSERT_EQ(console.opened.size(), 1u);
        EXPECT_EQ(console.opened[0].environment, c.environment);
    }
}

} // namespace

TEST_F(BuildCommandsTest, DebugBuildReportsAsCompileWithItsOwnArgumentsAndLeavesRunsExecutableAlone)
{
    const struct {
        const char* name;
        SProcessResult result;
        bool bOk;
    } cases[] = {
        {"silent", {EProcessStart::Started, 0, false, "", ""}, true},
        {"warning", {EProcessStart::Started, 0, false, "hello.c:2: warning: x\n", ""}, false},
        {"error", {EProcessStart::Started, 1, false, "hello.c:1: error: y\n", ""}, false},
        {"silent but failed", {EProcessStart::Started, 1, false, "", ""}, false},
        {"cannot execute", {EProcessStart::ProgramFailed, 0, false, "", "no"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> answers;
        // The arguments reach the compiler exactly as given, with no ./ or -lm added. The callback
        // writes into a local vector, so Finish has to be called before this round of the loop
        // ends.
        build->OnDebugBuild(Source(), {"-g", "-b", "-o", "/cache/hello.debug", "hello.c"},
                            [&](bool ok) { answers.push_back(ok); });
        ASSERT_FALSE(runner.starts.empty());
        EXPECT_EQ(runner.starts.back().args, (std::vector<std::string>{"-g", "-b", "-o", "/cache/hello.debug", "hello.c"}));
        EXPECT_TRUE(answers.empty()) << "told only when the compiler has ended";
        runner.Finish(c.result);
        EXPECT_EQ(answers, std::vector<bool>{c.bOk});
        EXPECT_EQ(output.compile.back(), c.bOk ? kCompileOk : kCompileFailed);
        EXPECT_TRUE(CBuildCommands::s_szLastExePath.empty()) << "Run still starts what Compile wrote";
    }
    // No compiler: told at once, and the list says why.
    Make({(dir.path / "none").string(), (dir.path / "none").string()});
    std::vector<bool> answers;
    build->OnDebugBuild(Source(), {"x.c"}, [&](bool ok) { answers.push_back(ok); });
    // No Finish is needed here: the answer arrives before OnDebugBuild returns, so a caller must
    // be ready for its callback during the call itself.
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// A held command is dropped and not queued, which is why the release is followed by exactly one
// start. The debug build still answers false at once, so its caller is not left waiting.
TEST_F(BuildCommandsTest, HeldCommandsDoNothingUntilReleased)
{
    build->SetHeld(true);
    EXPECT_FALSE(build->CanRun());
    build->OnCompile(Source());
    build->OnCompileAndRun(Source());
    build->OnRun();
    std::vector<bool> answers;
    build->OnDebugBuild(Source(), {"x.c"}, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_TRUE(output.run.empty());
    EXPECT_EQ(answers, std::vector<bool>{false});
    build->SetHeld(false);
    // CanRun is true although no compile has finished in this test, so it says nothing about
    // whether there is an executable to start.
    EXPECT_TRUE(build->CanRun());
    build->OnCompile(Source());
    EXPECT_EQ(runner.starts.size(), 1u);
}
