// The QProcess runner: merged output whole and in order, exit states, start failures,
// cancelling, and detached starts.
#include "ProcessTestSupport.h"

#include "platform/qt/CQtProcessRunner.h"

#include <optional>

#include <signal.h>

using namespace buildtest;

namespace {

// Holds the outcome of one run; an empty result means the completion has not been called. The
// completion captures this object's address, so a Collect must stay where it is until its run has
// reported or been cancelled.
struct Collect {
    std::optional<SProcessResult> result;
    CProcessRunner::Completion done()
    {
        return [this](const SProcessResult& r) { result = r; };
    }
    bool wait() { return SpinUntil([this] { return result.has_value(); }); }
};

TEST(QtProcessRunner, MergesBothStreamsInOrderWhateverTheLength)
{
    CQtProcessRunner runner;
    Collect c;
    // Several megabytes after the interleaved lines: far past any pipe or read buffer.
    ASSERT_TRUE(runner.Start("/bin/sh",
                             {"-c", "for i in 1 2 3; do echo out$i; echo err$i >&2; done; seq 1 500000"},
                             {}, c.done()));
    EXPECT_TRUE(runner.IsRunning());
    ASSERT_TRUE(c.wait());
    std::string expected = "out1\nerr1\nout2\nerr2\nout3\nerr3\n";
    for (int i = 1; i <= 500000; ++i)
        expected += std::to_string(i) + '\n';
    // Guards the test itself: the six short lines take 30 bytes and the numbers with their
    // newlines 3,388,895, so the output is 3,388,925 bytes long.
    ASSERT_GT(expected.size(), 3'000'000u);
    EXPECT_EQ(c.result->start, EProcessStart::Started);
    EXPECT_EQ(c.result->output.size(), expected.size());
    // Compared as a plain bool, so a mismatch does not print two texts of several megabytes.
    EXPECT_TRUE(c.result->output == expected);
    EXPECT_EQ(c.result->exitCode, 0);
    EXPECT_FALSE(runner.IsRunning());
}

TEST(QtProcessRunner, ReportsExitCodeCrashAndWorkingFolder)
{
    TempDir dir;
    const struct {
        std::string script;
        int exitCode;
        bool crashed;
        std::string output;
    } cases[] = {
        {"exit 7", 7, false, ""},
        {"kill -9 $$", 0, true, ""},
        {"pwd", 0, false, dir.str() + "\n"},
    };
    // One runner serves all the cases, so each start also shows that the previous run, even a
    // crashed one, left it free.
    CQtProcessRunner runner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Collect col;
        ASSERT_TRUE(runner.Start("/bin/sh", {"-c", c.script}, dir.str(), col.done()));
        ASSERT_TRUE(col.wait());
        EXPECT_EQ(col.result->start, EProcessStart::Started);
        EXPECT_EQ(col.result->crashed, c.crashed);
        // The shell kills itself in the crash case, so the 0 in that row is only a filler and is
        // not compared.
        if (!c.crashed) {
            EXPECT_EQ(col.result->exitCode, c.exitCode);
        }
        EXPECT_EQ(col.result->output, c.output);
    }
}

TEST(QtProcessRunner, ProgramThatCannotStartIsReportedLaterNeverFromStart)
{
    TempDir dir;
    // The file exists but lacks execute permission, a different failure from the missing path
    // tried beside it.
    WriteFile(dir.path / "not-executable", "#!/bin/sh\n", false);
    for (const std::string& program :
         std::vector<std::string>{"/no/such/program", (dir.path / "not-executable").string()}) {
        CQtProcessRunner runner;
        Collect c;
        // Start returns true even for a program that cannot run. The result must still be empty
        // right after the call; the failure arrives through the completion during the wait.
        ASSERT_TRUE(runner.Start(program, {}, {}, c.done()));
        EXPECT_FALSE(c.result.has_value());
        ASSERT_TRUE(c.wait());
        EXPECT_EQ(c.result->start, EProcessStart::ProgramFailed) << program;
        EXPECT_FALSE(c.result->errorText.empty());
        EXPECT_FALSE(runner.IsRunning());
    }
}

TEST(QtProcessRunner, OneProcessAtATimeAndCancelKillsIt)
{
    TempDir dir;
    CQtProcessRunner runner;
    Collect first, second;
    // The rename makes the pid file appear only once it is complete, and exec lets sleep keep the
    // shell's pid, so the number read below names the process to be cancelled.
    ASSERT_TRUE(runner.Start("/bin/sh", {"-c", "echo $$ > pid.tmp && mv pid.tmp pid && exec sleep 30"},
                             dir.str(), first.done()));
    EXPECT_FALSE(runner.Start("/bin/true", {}, {}, second.done()));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir.path / "pid"); }));
    const pid_t pid = std::stoi(ReadFile(dir.path / "pid"));

    runner.Cancel();
    // Signal 0 only asks whether the pid exists, and a killed child that nobody has waited for
    // still does. Cancel must therefore have reaped it before returning.
    EXPECT_NE(::kill(pid, 0), 0) << "the cancelled process still runs";
    EXPECT_FALSE(runner.IsRunning());

    // The runner is free again, and the cancelled run never reports.
    ASSERT_TRUE(runner.Start("/bin/true", {}, {}, second.done()));
    ASSERT_TRUE(second.wait());
    EXPECT_FALSE(first.result.has_value());
}

// The error text alone decides the kind. The word fork may stand in mid-sentence, and a failed
// chdir counts as ProgramFailed, like a failed execve.
TEST(QtProcessRunner, ClassifiesStartErrors)
{
    const struct {
        const char* text;
        EProcessStart kind;
    } cases[] = {
        {"pipe: Too many open files", EProcessStart::PipeFailed},
        {"QProcessPrivate::createPipe: Cannot create pipe 0x1", EProcessStart::PipeFailed},
        {"fork: Resource temporarily unavailable", EProcessStart::ProcessFailed},
        {"Resource error (fork failure): Cannot allocate memory", EProcessStart::ProcessFailed},
        {"execve: No such file or directory", EProcessStart::ProgramFailed},
        {"chdir: No such file or directory", EProcessStart::ProgramFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQtProcessRunner::ClassifyStartError(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(QtProcessRunner, DetachedProgramLivesOnItsOwn)
{
    TempDir dir;
    CQtProcessRunner runner;
    // Unlike Start, a detached start reports a missing program through its return value, as it
    // takes no completion.
    EXPECT_FALSE(runner.StartDetached("/no/such/program", {}, {}));
    EXPECT_FALSE(runner.IsRunning());
    // A folder named in GBK bytes ("程序") must be reached as those bytes.
    for (const fs::path& folder : {dir.path, dir.path / "\xb3\xcc\xd0\xf2"}) {
        SCOPED_TRACE(folder.string());
        fs::create_directories(folder);
        ASSERT_TRUE(runner.StartDetached("/bin/sh", {"-c", "pwd > out.tmp && mv out.tmp out"},
                                         folder.string()));
        // With no completion to wait for, the renamed file is the sign that the program ran, and
        // its content shows in which folder.
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(folder / "out"); }));
        EXPECT_EQ(ReadFile(folder / "out"), folder.string() + "\n");
        EXPECT_FALSE(runner.StartDetached("/no/such/program", {}, folder.string()));
    }
}

} // namespace
