// Real sessions: programs built by tcc -g -b, debugged by the installed gdb, their terminal
// a pty of the test's own.
#include "debug/CDebugSession.h"
#include "debug/CGdbProcess.h"
#include "debug/DebugBuild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Returns the first PATH entry's file that may be executed, or an empty string if there is none.
// With "/usr/bin:/bin" it tries /usr/bin first, cuts rest to "/bin", tries that and stops once
// rest is empty.
std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return {};
}

// Looks for the pid's /proc entry up to 200 times, 10 ms apart, so for about two seconds. A zombie
// keeps its entry, so true for a real pid also means that it has been reaped.
bool ProcessGone(int pid)
{
    if (pid <= 0)
        return true;
    for (int i = 0; i < 200; ++i) {
        if (!fs::exists("/proc/" + std::to_string(pid)))
            return true;
        ::poll(nullptr, 0, 10);
    }
    return false;
}

// Joins a real gdb process to a session and plays the event loop between them. Build compiles a
// source, Start launches gdb on it, and Drive passes gdb's lines to the session until a condition
// holds. Build must come first, because Start takes source_ from it. The debugged program uses the
// slave side of the pty while the test reads and types on the master. Steps take effect only as
// gdb's lines are fed in, so tests drive on before they look at the result.
class DebugGdb : public testing::Test {
protected:
    void SetUp() override
    {
        if (FindOnPath("gdb").empty() || FindOnPath("tcc").empty())
            GTEST_SKIP() << "gdb or tcc is not installed";
        // Every character a user's folder may hold that a shell or gdb could misread.
        std::string pattern = (fs::temp_directory_path() / "tarn debug 'q\"&$中-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so pattern must be a writable buffer.
        dir = ::mkdtemp(pattern.data());
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        terminal = ::ttyname(slave);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        session.onMessage = [this](const std::string& text) { messages += text + "\n"; };
    }
    // Ends gdb and its program before their terminal and folder go. It runs after a skipped SetUp
    // too, when master is still -1 and dir is empty, hence the checks.
    void TearDown() override
    {
        session.Stop();
        if (master >= 0)
            ::close(master), ::close(slave);
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }

    // Writes name.c and builds it as the debugger does; the executable's path.
    std::string Build(const std::string& name, const std::string& source)
    {
        // A Chinese name, and GBK bytes that are not UTF-8, as an older folder may hold.
        source_ = (dir / (name + " 文\xb2\xe2.c")).string();
        // The temporary stream closes at the end of the statement, so the source is complete on
        // disk before tcc opens it.
        std::ofstream(source_, std::ios::binary) << source;
        const std::string exe = DebugExecutablePath(source_, (dir / "cache").string());
        fs::create_directories(dir / "cache");
        // The child becomes tcc, working in dir. If that fails it leaves by _exit, so that it
        // cannot carry on as a second copy of the test run; 126 marks a failed chdir, 127 a failed
        // exec.
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0)
                ::_exit(126);
            std::vector<std::string> args{FindOnPath("tcc")};
            for (const auto& a : DebugCompileArgs(source_, exe))
                args.push_back(a);
            // These pointers lead into args, so args must be complete first: a later push_back
            // could move its strings.
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "tcc failed";
        return exe;
    }

    void Start(const std::string& exe, std::vector<int> breakpoints)
    {
        SDebugStart start;
        start.gdbPath = FindOnPath("gdb");
        start.executable = exe;
        start.sourcePath = source_;
        start.workingDir = dir.string();
        start.terminal = terminal;
        start.breakpointLines = std::move(breakpoints);
        std::string error;
        ASSERT_TRUE(session.Start(start, error)) << error;
        // Kept by the fixture so that ProcessGone can check it after the session has ended.
        gdbPid = gdb.Pid();
    }

    // Feeds gdb's lines to the session, as the window's event loop does, until done holds.
    bool Drive(const std::function<bool()>& done)
    {
        // Bounds each call to about 60 seconds, so a silent gdb fails the test instead of hanging
        // it.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard)
                return false;
            // Emptying the pty on every turn keeps a full buffer from blocking the program's
            // writes.
            ReadProgram();
            pollfd fds{gdb.OutputFd(), POLLIN, 0};
            // With no gdb output left to wait for, only the ReadProgram just above can have
            // changed the answer, so done is asked once more.
            if (gdb.OutputFd() < 0) {
                if (!done())
                    return false;
                break;
            }
            ::poll(&fds, 1, 50);
            // False from Read is passed on to the session as the end of the debugger.
            if (!gdb.Read([this](std::string_view line) { session.OnLine(line); }))
                session.OnDebuggerEnded();
        }
        return true;
    }
    // Waits for CanStep, because the state may be Stopped before the stop is complete. Ended also
    // ends the wait, so a program that exits early gives false without using up the 60 seconds.
    bool StoppedReady()
    {
        return Drive([this] { return session.CanStep() || session.State() == EDebugState::Ended; })
               && session.State() == EDebugState::Stopped;
    }
    // The master is non-blocking, so this takes what is waiting and ends when read returns 0 or
    // -1.
    void ReadProgram()
    {
        char buf[4096];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            output.append(buf, static_cast<std::size_t>(n));
    }
    std::string Value(const std::string& name) const
    {
        for (const auto& v : session.Variables())
            if (v.name == name)
                return v.value;
        return "<none>";
    }

    fs::path dir;
    // Set by Build and read by Start; raw bytes that need not be valid UTF-8.
    std::string source_;
    int master = -1, slave = -1;
    std::string terminal;
    CGdbProcess gdb;
    // Built from gdb, so it must stay declared after it: members are made in this order and
    // destroyed in reverse.
    CDebugSession session{gdb};
    int gdbPid = 0;
    std::string output;
    std::string messages;
};

// The test below relies on these line numbers, counted from the #include as 1: 4 is the first line
// of sq's body, 11 the for, 12 the addition, 14 blank, 15 the call to sq and 17 the return. Adding
// or removing a line shifts them.
const char* const kStepProgram = R"(#include <stdio.h>
struct P { int x; int y; };
int sq(int v) {
    int r = v * v;
    return r;
}
int main(void) {
    int a[5] = {1, 2, 3, 4, 5};
    struct P p = {3, 4};
    int sum = 0;
    for (int i = 0; i < 5; i++) {
        sum += a[i];
    }

    sum = sq(sum);
    printf("总和 %d\n", sum);
    return 0;
}
)";

TEST_F(DebugGdb, BreakpointStepsLocalsStackAndEnd)
{
    Start(Build("step", kStepProgram), {11, 14});
    ASSERT_TRUE(StoppedReady()) << messages;
    EXPECT_EQ(session.StoppedLine(), 11);
    EXPECT_EQ(Value("sum"), "0");
    ASSERT_EQ(session.Breakpoints().size(), 2u);
    EXPECT_EQ(session.Breakpoints()[1].line, 15); // line 14 holds no code

    session.StepOver();
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(session.StoppedLine(), 12);
    // A stop comes before its line has run, so a[0] is not added yet.
    EXPECT_EQ(Value("sum"), "0");
    session.StepOver(); // tcc's line table: one pass of the loop per step
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(session.StoppedLine(), 12);
    EXPECT_EQ(Value("sum"), "1");

    // The members of an array and a struct, fetched when asked for.
    std::vector<SDebugVariable> members;
    // Asks for two elements from index 1, so a[1] and a[2] arrive. The callback fills members
    // during the Drive below.
    for (const auto& v : session.Variables())
        if (v.name == "a")
            session.FetchChildren(v, 1, 2, [&](std::vector<SDebugVariable> c) { members = std::move(c); });
    ASSERT_TRUE(Drive([&] { return !members.empty(); }));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].value, "2");
    EXPECT_EQ(members[1].expression, "(a)[2]");

    session.Continue();
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(session.StoppedLine(), 15);
    // The loop is over: 1 + 2 + 3 + 4 + 5 = 15, which is then passed to sq as v.
    EXPECT_EQ(Value("sum"), "15");
    session.StepInto();
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(session.StoppedLine(), 4);
    ASSERT_GE(session.Frames().size(), 2u);
    EXPECT_EQ(session.Frames()[0].function, "sq");
    EXPECT_EQ(session.Frames()[1].function, "main");
    EXPECT_EQ(Value("v"), "15");
    session.StepOut();
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(session.Frames()[0].function, "main");
    EXPECT_EQ(session.StoppedLine(), 15);

    session.RunToLine(17);
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(session.StoppedLine(), 17);
    session.Continue();
    ASSERT_TRUE(Drive([this] { return session.State() == EDebugState::Ended; }));
    EXPECT_EQ(session.EndText(), "程序正常结束，返回值 0。");
    // The program's output comes by the pty, apart from gdb's report of the end, so it may still
    // have to be read. 15 * 15 is 225.
    ASSERT_TRUE(Drive([this] { ReadProgram(); return output.find("总和 225") != std::string::npos; })) << output;
    EXPECT_TRUE(ProcessGone(gdbPid));
}

// A faulting program and what the session must say of it. A line of 0 means that only some
// positive line is required; words is a part of the crash text, not the whole.
struct SFault {
    const char* name;
    const char* source;
    ECrashKind kind;
    int line;
    const char* words;
};

// Each program runs without breakpoints until its fault stops it. The same session is started and
// stopped for every row, so this also shows that it can start again after Stop.
TEST_F(DebugGdb, EachFaultStopsAtItsLineInTheUsersFile)
{
    const SFault faults[] = {
        {"null", "#include <stdio.h>\nint main(void) {\n    int *p = NULL;\n    *p = 5;\n    return 0;\n}\n",
         ECrashKind::NullPointer, 4, "指针 p"},
        {"bounds", "#include <stdio.h>\nint main(void) {\n    int a[10];\n    int i = 12;\n    a[i] = 1;\n    printf(\"%d\", a[0]);\n    return 0;\n}\n",
         ECrashKind::OutOfBounds, 5, "数组 a 只有 10 个元素"},
        {"division", "#include <stdio.h>\nint main(void) {\n    int z = 0;\n    printf(\"%d\\n\", 5 / z);\n    return 0;\n}\n",
         ECrashKind::DivisionByZero, 4, "除数 z"},
        {"recursion", "int deep(int n) {\n    int buf[64];\n    buf[n % 64] = n;\n    return deep(n + 1) + buf[0];\n}\nint main(void) {\n    return deep(0);\n}\n",
         ECrashKind::StackOverflow, 0, "栈溢出"},
        {"abort", "#include <stdlib.h>\nint main(void) {\n    int k = 1;\n    if (k) abort();\n    return 0;\n}\n",
         ECrashKind::Abort, 4, "abort()"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        const std::string exe = Build(fault.name, fault.source);
        Start(exe, {});
        ASSERT_TRUE(StoppedReady()) << messages;
        EXPECT_EQ(session.CrashKind(), fault.kind);
        if (fault.line)
            EXPECT_EQ(session.StoppedLine(), fault.line);
        else
            EXPECT_GT(session.StoppedLine(), 0);
        EXPECT_NE(session.CrashText().find(fault.words), std::string::npos) << session.CrashText();
        // Read before Stop, while the program is still there to be asked about.
        const int program = session.ProgramPid();
        session.Stop();
        EXPECT_EQ(session.State(), EDebugState::Ended);
        EXPECT_TRUE(ProcessGone(program));
        EXPECT_TRUE(ProcessGone(gdbPid));
    }
}

TEST_F(DebugGdb, AProgramReadsItsInputWhileDebuggedAndBreakpointsChangeWhileItWaits)
{
    const std::string exe = Build("input", R"(#include <stdio.h>
int main(void) {
    int n = 0;
    printf("请输入：");
    fflush(stdout);
    scanf("%d", &n);
    n = n * 2;
    printf("%d\n", n);
    return 0;
}
)");
    Start(exe, {});
    ASSERT_TRUE(Drive([this] { return output.find("请输入：") != std::string::npos; })) << output << messages;
    EXPECT_EQ(session.State(), EDebugState::Running);
    // Set while the program waits for its input.
    session.SetBreakpoint(7);
    ASSERT_TRUE(Drive([this] { return !session.Breakpoints().empty() && session.Breakpoints()[0].number > 0; }));
    // The newline matters: a terminal in its usual line mode hands over nothing until the line is
    // complete.
    ASSERT_EQ(::write(master, "21\n", 3), 3);
    ASSERT_TRUE(StoppedReady()) << messages;
    EXPECT_EQ(session.StoppedLine(), 7);
    EXPECT_EQ(Value("n"), "21");
    session.StepOver();
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(Value("n"), "42");
    EXPECT_TRUE(session.Variables()[0].changed);
}

// The program loops for ever, so only Stop can end it, and both it and gdb must be gone
// afterwards.
TEST_F(DebugGdb, StopWhileRunningLeavesNoProcess)
{
    const std::string exe = Build("forever", "int main(void) {\n    volatile long n = 0;\n    for (;;) n++;\n}\n");
    Start(exe, {});
    ASSERT_TRUE(Drive([this] { return session.ProgramPid() > 0 && session.State() == EDebugState::Running; }));
    const int program = session.ProgramPid();
    session.Stop();
    EXPECT_EQ(session.State(), EDebugState::Ended);
    EXPECT_TRUE(ProcessGone(program));
    EXPECT_TRUE(ProcessGone(gdbPid));
    // 0 would mean a child still running and a pid one just reaped; -1 means there is no child at
    // all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // nothing of ours left to reap
}

// An array of a million ints is listed with an empty value and marked expandable; its elements
// come only by range through FetchChildren. Char arrays holding text show as a quoted string.
TEST_F(DebugGdb, ALargeArrayIsNotFetchedAndTextReadsAsText)
{
    const std::string exe = Build("big", R"(#include <string.h>
int main(void) {
    int big[1000000];
    char s[16] = "你好";
    char line[2000] = "a,";
    for (int i = 0; i < 3; i++) {
        big[i] = i * 10;
    }
    strcpy(s, "再见\"!");
    return big[2];
}
)");
    Start(exe, {7});
    ASSERT_TRUE(StoppedReady()) << messages;
    session.StepOver();
    ASSERT_TRUE(StoppedReady());
    // Points into the session's variables, so it is used only before the program moves on.
    const SDebugVariable* big = nullptr;
    for (const auto& v : session.Variables())
        if (v.name == "big")
            big = &v;
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->value, "");
    EXPECT_TRUE(big->expandable);
    EXPECT_EQ(Value("s"), "\"你好\"");

    // The picture's window of the array around i, fetched on its own.
    std::vector<SDebugVariable> cells;
    session.FetchChildren(*big, 0, 3, [&](std::vector<SDebugVariable> c) { cells = std::move(c); });
    ASSERT_TRUE(Drive([&] { return !cells.empty(); }));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].value, "0");
    EXPECT_EQ(cells[2].expression, "(big)[2]");
    std::vector<SDebugVariable> chars;
    for (const auto& v : session.Variables())
        if (v.name == "line")
            session.FetchChildren(v, 0, 3, [&](std::vector<SDebugVariable> c) { chars = std::move(c); });
    ASSERT_TRUE(Drive([&] { return !chars.empty(); }));
    ASSERT_EQ(chars.size(), 3u);
    // Chars asked for singly read as code and character: 97 is a, 44 the comma, and the terminator
    // a bare 0.
    EXPECT_EQ(chars[0].value, "97 'a'");
    EXPECT_EQ(chars[1].value, "44 ','");
    EXPECT_EQ(chars[2].value, "0");

    session.RemoveBreakpoint(7);
    session.RunToLine(10);
    ASSERT_TRUE(StoppedReady());
    EXPECT_EQ(Value("s"), "\"再见\\\"!\"");
    for (const auto& v : session.Variables())
        if (v.name == "s")
            EXPECT_TRUE(v.changed);
}

// Kills gdb from outside during a stop. The session must survive its next write, report the loss,
// reach Ended and leave neither gdb nor the program behind.
TEST_F(DebugGdb, GdbDyingUnderTheSessionIsReportedAndTheIdeLives)
{
    Start(Build("dies", "int main(void) {\n    int n = 1;\n    return n;\n}\n"), {3});
    ASSERT_TRUE(StoppedReady()) << messages;
    const int program = session.ProgramPid();
    ASSERT_EQ(::kill(gdbPid, SIGKILL), 0);
    // Polling no descriptors is a plain wait of 100 ms, time for gdb to die before the write.
    pollfd none{};
    ::poll(&none, 0, 100);
    session.StepOver(); // writes to a gdb that is gone: no SIGPIPE may end us
    ASSERT_TRUE(Drive([this] { return session.State() == EDebugState::Ended; }));
    EXPECT_NE(messages.find("gdb"), std::string::npos) << messages;
    EXPECT_TRUE(ProcessGone(gdbPid));
    EXPECT_TRUE(ProcessGone(program));
}

// The gdb path lies in the fresh folder, where nothing has that name, while the executable is an
// ordinary one. The state stays Idle, not Ended, since no session began.
TEST_F(DebugGdb, MissingGdbSaysHowToInstallIt)
{
    CGdbProcess process;
    CDebugSession s(process);
    SDebugStart start;
    start.gdbPath = (dir / "no gdb here").string();
    start.executable = "/bin/true";
    std::string error;
    EXPECT_FALSE(s.Start(start, error));
    EXPECT_NE(error.find("apt-get install gdb"), std::string::npos) << error;
    EXPECT_EQ(s.State(), EDebugState::Idle);
    EXPECT_FALSE(process.IsRunning());
}

// The debug executable goes into the cache folder; nothing may appear beside the source under the
// source's own name without .c.
TEST_F(DebugGdb, DebugBuildNeverReplacesCompilesOutput)
{
    const std::string exe = Build("hello", "int main(void) { return 0; }\n");
    EXPECT_NE(exe, (dir / "hello 文\xb2\xe2").string());
    EXPECT_EQ(fs::path(exe).parent_path(), dir / "cache");
    EXPECT_FALSE(fs::exists(dir / "hello 文\xb2\xe2"));
    // The same source and cache folder give the same path each time.
    EXPECT_EQ(exe, DebugExecutablePath(source_, (dir / "cache").string()));
}

} // namespace
