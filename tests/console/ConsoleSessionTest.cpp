// Real programs, compiled by tcc, in the console's pty; the screen is read back through
// libvterm's own.
#include "ConsoleTestSupport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace consoletest;

namespace {

class ConsoleSession : public TccProgramTest {
protected:
    void Start(CConsoleSession& session, const std::string& exe,
               EConsoleEncoding encoding = EConsoleEncoding::Utf8)
    {
        SConsoleStart start;
        start.program = exe;
        start.workingDir = dir.path.string();
        start.environment = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
        start.encoding = encoding;
        start.helper = TARN_CONSOLE_HELPER;
        std::string error;
        ASSERT_TRUE(session.Start(start, error)) << error;
    }

    static bool Ended(const CConsoleSession& s) { return s.State() == CConsoleSession::EState::Ended; }
};

TEST_F(ConsoleSession, ShowsChineseAndGivesTypedInputToScanf)
{
    const std::string exe = Build("greet", R"(#include <stdio.h>
int main(void) {
    int n; char name[64];
    printf("请输入数字和名字：");
    fflush(stdout);
    if (scanf("%d %63s", &n, name) != 2) return 1;
    printf("你好，%s！%d 的平方是 %d。\n", name, n, n * n);
    return 0;
})");
    CConsoleSession session;
    Start(session, exe);
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "请输入数字和名字："); }));
    session.TypeText("12 张三");
    session.TypeKey(EConsoleKey::Enter);
    ASSERT_TRUE(Drive(session, [&] { return Ended(session); }));
    const std::string text = ScreenText(session.Screen());
    // The terminal echoed the input on the prompt's line.
    EXPECT_NE(text.find("请输入数字和名字：12 张三\n你好，张三！12 的平方是 144。"), std::string::npos) << text;
    EXPECT_NE(text.find("返回值 0。"), std::string::npos) << text;
    EXPECT_EQ(session.End().exitCode, 0);
    EXPECT_GT(session.End().maxRssKb, 0);

    // After the end, Enter asks to close the console.
    int closeRequests = 0;
    session.onCloseRequested = [&] { ++closeRequests; };
    session.TypeText("x");
    session.TypeKey(EConsoleKey::Enter);
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(ConsoleSession, ExplainsHowAProgramEnded)
{
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"three", "return 3;", {"程序已结束，", "返回值 3。"}},
        {"segv", "int *p = 0; *p = 1; return 0;", {"SIGSEGV", "段错误：程序访问了不允许访问的内存"}},
        {"fpe", "volatile int z = 0; return 1 / z;", {"SIGFPE", "算术错误：例如整数除以零。"}},
        {"abrt", "abort(); return 0;", {"SIGABRT", "程序调用了 abort()，例如 assert 失败。"}},
        {"ctrlc", "printf(\"go\\n\"); fflush(stdout); for (;;) {}", {"SIGINT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string exe =
            Build(c.name, std::string("#include <stdio.h>\n#include <stdlib.h>\nint main(void) { ") + c.body + " }");
        CConsoleSession session;
        Start(session, exe);
        if (std::string(c.name) == "ctrlc") {
            ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "go"); }));
            session.TypeText("c", CONSOLE_MOD_CTRL);
        }
        ASSERT_TRUE(Drive(session, [&] { return Ended(session); }));
        const std::string text = ScreenText(session.Screen());
        for (const std::string& part : c.expected)
            EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
        // The report is on lines of its own, below what the program wrote.
        EXPECT_NE(text.find("\n程序"), std::string::npos);
    }
}

TEST_F(ConsoleSession, ThePeakMemoryIsTheProgramsOwn)
{
    // This test program is large; a program forked from it would seem as large.
    const std::string small = Build("small", "int main(void) { return 0; }");
    const std::string big = Build("big", R"(#include <stdlib.h>
#include <string.h>
int main(void) { char *p = malloc(64 << 20); memset(p, 1, 64 << 20); return p[12345] - 1; })");
    CConsoleSession smallSession, bigSession;
    Start(smallSession, small);
    Start(bigSession, big);
    ASSERT_TRUE(Drive(smallSession, [&] { return Ended(smallSession); }));
    ASSERT_TRUE(Drive(bigSession, [&] { return Ended(bigSession); }));
    EXPECT_LT(smallSession.End().maxRssKb, 8 * 1024);
    EXPECT_GT(bigSession.End().maxRssKb, 64 * 1024);
    EXPECT_LT(bigSession.End().maxRssKb, 80 * 1024);
    EXPECT_EQ(bigSession.End().exitCode, 0);
}

TEST_F(ConsoleSession, ClosingEndsAProgramThatRunsOnEvenIfItIgnoresHangup)
{
    const std::string loop = Build("loop", "int main(void) { for (;;) {} }");
    const std::string stubborn = Build("stubborn", R"(#include <signal.h>
#include <stdio.h>
int main(void) { signal(SIGHUP, SIG_IGN); printf("deaf\n"); fflush(stdout); for (;;) {} })");
    for (const std::string& exe : {loop, stubborn}) {
        pid_t pid;
        {
            CConsoleSession session;
            Start(session, exe);
            pid = session.Pid();
            ASSERT_GT(pid, 0);
            if (exe == stubborn) {
                ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "deaf"); }));
            }
            session.Terminate();
            // Closing does not wait for the program's end, which comes in the background:
            // the program that ignores the hangup is still there when it returns.
            if (exe == stubborn) {
                EXPECT_EQ(::kill(-pid, 0), 0) << "closing waited for the program's end";
            }
        }
        // Nothing of its process group is left.
        WaitUntil([&] { return ::kill(-pid, 0) != 0; });
        EXPECT_EQ(::kill(-pid, 0), -1) << exe << " still runs";
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST_F(ConsoleSession, KeepsTheScrollbackBoundedUnderFiftyMegabytes)
{
    const std::string exe = Build("flood", R"(#include <stdio.h>
int main(void) {
    for (long i = 0; i < 700000; ++i)
        printf("%08ld 0123456789012345678901234567890123456789012345678901234567890\n", i);
    printf("done\n");
    return 0;
})");
    // A short screen: what is measured is the scrollback, not libvterm's scrolling.
    CConsoleSession session(5, 80);
    Start(session, exe);
    ASSERT_TRUE(Drive(session, [&] { return Ended(session); }, 300000));
    EXPECT_EQ(session.Screen().ScrollbackLines(), CConsoleScreen::kDefaultScrollback);
    EXPECT_GT(session.Screen().LinesDropped(), 690000);
    EXPECT_TRUE(Contains(session.Screen(), "00699999 0123"));
    EXPECT_TRUE(Contains(session.Screen(), "done\n"));
    EXPECT_EQ(session.End().exitCode, 0);
}

TEST_F(ConsoleSession, TellsTheProgramItsNewSize)
{
    const std::string exe = Build("size", R"(#include <stdio.h>
#include <sys/ioctl.h>
int main(void) {
    struct winsize w;
    for (int i = 0; i < 2; ++i) {
        ioctl(0, TIOCGWINSZ, &w);
        printf("size %dx%d\n", w.ws_row, w.ws_col);
        fflush(stdout);
        getchar();
    }
    return 0;
})");
    CConsoleSession session(25, 80);
    Start(session, exe);
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "size 25x80"); }));
    session.Resize(30, 100);
    EXPECT_EQ(session.Screen().Cols(), 100);
    session.TypeKey(EConsoleKey::Enter);
    EXPECT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "size 30x100"); }));
    session.TypeKey(EConsoleKey::Enter);
    EXPECT_TRUE(Drive(session, [&] { return Ended(session); }));
}

TEST_F(ConsoleSession, InputForAProgramThatNeverReadsNeverBlocks)
{
    const std::string exe = Build("deaf", R"(#include <stdio.h>
#include <unistd.h>
int main(void) { printf("busy\n"); fflush(stdout); sleep(60); return 0; })");
    CConsoleSession session;
    Start(session, exe);
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "busy"); }));
    // Far more than the terminal's input buffer holds.
    const std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i)
        session.Paste(line + "\n");
    // Had a write waited for the program to read, the program would have ended by now and
    // nothing would be pending.
    EXPECT_TRUE(session.HasPendingInput());
    EXPECT_EQ(session.State(), CConsoleSession::EState::Running);
    session.Terminate();
}

TEST_F(ConsoleSession, SpeaksGb18030ToAProgramInThatEncoding)
{
    // The source's strings are GB18030 bytes, as in a GBK course file: "中文" and a hex dump
    // of what the program reads.
    const std::string exe = Build("gbk", R"(#include <stdio.h>
int main(void) {
    char line[64];
    printf("\xD6\xD0\xCE\xC4\n");
    fflush(stdout);
    if (!fgets(line, sizeof line, stdin)) return 1;
    for (char *p = line; *p && *p != '\n'; ++p) printf("%02X", (unsigned char)*p);
    printf("\n");
    return 0;
})");
    CConsoleSession session;
    Start(session, exe, EConsoleEncoding::Gb18030);
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "中文"); }));
    session.TypeText("中");
    session.TypeKey(EConsoleKey::Enter);
    ASSERT_TRUE(Drive(session, [&] { return Ended(session); }));
    EXPECT_TRUE(Contains(session.Screen(), "\nD6D0\n")) << ScreenText(session.Screen());
}

TEST_F(ConsoleSession, TellsAStackOverflowFromABadPointer)
{
    const std::string deep = Build("deep", R"(#include <stdio.h>
int depth(int n) { volatile char pad[64]; pad[0] = (char)n; return depth(n + 1) + pad[0]; }
int main(void) { printf("start\n"); return depth(0); })");
    const std::string bigArray = Build("bigarray", R"(#include <stdio.h>
int main(void) { volatile char a[64 << 20]; a[0] = 1; a[sizeof a - 1] = 2; printf("%d\n", a[0]); return 0; })");
    const std::string null = Build("null", "int main(void) { volatile int *p = 0; *p = 1; return 0; }");
    struct Case {
        const std::string& exe;
        bool overflow;
    };
    for (const Case& c : {Case{deep, true}, Case{bigArray, true}, Case{null, false}}) {
        SCOPED_TRACE(c.exe);
        CConsoleSession session;
        Start(session, c.exe);
        ASSERT_TRUE(Drive(session, [&] { return Ended(session); }));
        EXPECT_TRUE(session.End().signaled);
        EXPECT_EQ(session.End().signal, SIGSEGV);
        EXPECT_EQ(session.End().stackOverflow, c.overflow);
        EXPECT_EQ(Contains(session.Screen(), "栈溢出"), c.overflow) << ScreenText(session.Screen());
        EXPECT_EQ(Contains(session.Screen(), "段错误"), !c.overflow);
    }
}

TEST_F(ConsoleSession, AChildOfTheProgramLivesOnUntilTheConsoleCloses)
{
    // The program ends at once; its child writes after that, and then waits.
    const std::string exe = Build("forks", R"(#include <stdio.h>
#include <unistd.h>
int main(void) {
    printf("parent\n");
    fflush(stdout);
    if (fork() == 0) {
        usleep(300000);
        printf("child after the end\n");
        fflush(stdout);
        for (;;) pause();
    }
    return 0;
})");
    pid_t group;
    {
        CConsoleSession session;
        Start(session, exe);
        group = session.Pid();
        ASSERT_TRUE(Drive(session, [&] { return Ended(session); }));
        EXPECT_EQ(session.End().exitCode, 0);
        ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "child after the end"); }));
        // Shown below the report, as in a terminal that stays open.
        const std::string text = ScreenText(session.Screen());
        EXPECT_LT(text.find("返回值 0。"), text.find("child after the end")) << text;
        EXPECT_EQ(::kill(-group, 0), 0);
    }
    // Closed: nothing of the group is left, not even a zombie.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::kill(-group, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        ::usleep(10000);
    EXPECT_EQ(::kill(-group, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ConsoleSession, CtrlCOnAFloodWithoutLineEndsEndsWithTheLastScreenShown)
{
    const std::string exe = Build("stream", R"(#include <stdio.h>
int main(void) { for (unsigned long i = 0;; ++i) putchar('a' + (int)(i % 26)); })");
    CConsoleSession session(5, 40, 100);
    Start(session, exe);
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "abcdefghijklmnopqrstuvwxyz"); }));
    // Let a backlog pile up, as it does while the window paints.
    ::usleep(300000);
    session.TypeText("c", CONSOLE_MOD_CTRL);
    ASSERT_TRUE(Drive(session, [&] { return Ended(session); }));
    EXPECT_EQ(session.End().signal, SIGINT);
    // What was passed over counts as scrolled off; the rows kept are whole and in order.
    EXPECT_GT(session.Screen().LinesDropped(), 1000);
    const CConsoleScreen& screen = session.Screen();
    for (int line = -screen.ScrollbackLines() + 1; line < 0; ++line) {
        const std::string text = screen.LineText(line), before = screen.LineText(line - 1);
        // Whole rows of the flood, not the echo of ^C nor the report.
        if (text.size() != 40 || before.size() != 40 || (text + before).find_first_of("^C") != std::string::npos)
            continue;
        const char last = screen.LineText(line - 1).back();
        EXPECT_EQ(text.front(), last == 'z' ? 'a' : char(last + 1)) << "line " << line;
    }
    EXPECT_TRUE(Contains(screen, "SIGINT"));
}

TEST_F(ConsoleSession, ShowsEachCharacterWhereItBelongs)
{
    const std::string exe = Build("bytes", R"(#include <stdio.h>
int main(void) {
    char line[64];
    printf("cut\xE4\xB8\nnext\n");
    fflush(stdout);
    if (!fgets(line, sizeof line, stdin)) return 1;
    for (char *p = line; *p && *p != '\n'; ++p) printf("%02X", (unsigned char)*p);
    printf("\n");
    return 0;
})");
    CConsoleSession session;
    Start(session, exe);
    // The replacement of a cut character ends its own line.
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "next"); }));
    EXPECT_TRUE(Contains(session.Screen(), "cut\xEF\xBF\xBD\nnext\n")) << ScreenText(session.Screen());
    // Backspace over a wide character erases it on the screen as in the program's input.
    session.TypeText("张三丰");
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "张三丰"); }));
    session.TypeKey(EConsoleKey::Backspace);
    ASSERT_TRUE(Drive(session, [&] { return !Contains(session.Screen(), "张三丰"); }));
    EXPECT_TRUE(Contains(session.Screen(), "\n张三\n")) << ScreenText(session.Screen());
    session.TypeKey(EConsoleKey::Enter);
    ASSERT_TRUE(Drive(session, [&] { return Ended(session); }));
    EXPECT_TRUE(Contains(session.Screen(), "\nE5BCA0E4B889\n")) << ScreenText(session.Screen());
}

TEST_F(ConsoleSession, AProgramThatCannotBeExecutedIsAnError)
{
    CConsoleSession session;
    SConsoleStart start;
    start.program = (dir.path / "missing").string();
    std::string error;
    EXPECT_FALSE(session.Start(start, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(session.State(), CConsoleSession::EState::NotStarted);
}

} // namespace

// A debugger starts the program on the console's terminal: the console only lends the
// terminal, keeps it open across the program's end, and reports the end it is told.
TEST_F(ConsoleSession, LendsItsTerminalToAProgramStartedElsewhereAndReportsTheEndItIsTold)
{
    CConsoleSession session;
    SConsoleStart start;
    start.program = "/debugged/program";
    std::string terminal, error;
    ASSERT_TRUE(session.StartTerminal(start, terminal, error)) << error;
    ASSERT_FALSE(terminal.empty());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int fd = ::open(terminal.c_str(), O_RDWR);
        if (fd < 0)
            ::_exit(126);
        ::ioctl(fd, TIOCSCTTY, 0);
        for (int std = 0; std < 3; ++std)
            ::dup2(fd, std);
        ::execl("/bin/sh", "sh", "-c", "printf '名字？'; read x; echo \"got: $x\"", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "名字？"); }));
    session.TypeText("张三");
    session.TypeKey(EConsoleKey::Enter);
    ASSERT_TRUE(Drive(session, [&] { return Contains(session.Screen(), "got: 张三"); }));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program is gone, the console is not, until it is told.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(session.CheckEnd());
    EXPECT_EQ(session.State(), CConsoleSession::EState::Running);

    SProgramEnd end;
    end.exitCode = 3;
    end.seconds = 1.5;
    end.maxRssKb = 2048;
    session.EndProgram(end);
    ASSERT_TRUE(Drive(session, [&] { return session.State() == CConsoleSession::EState::Ended; }));
    const std::string text = ScreenText(session.Screen());
    EXPECT_NE(text.find("返回值 3"), std::string::npos) << text;
    EXPECT_NE(text.find("2.0 MB"), std::string::npos) << text;
}
