// The session's rules against a scripted gdb: the test answers each command as gdb did.
#include "debug/CDebugSession.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Drives a debug session without a real gdb: a fake process records the commands the session
// writes, and the tests feed gdb's side back in as text lines. An answer belongs to a command
// through its token, which is looked up among the recorded commands, so a command must have been
// sent before it can be answered. The fixture ties the session's callbacks to counters and lists
// and can bring the session up to a running program. From there the tests play stops, replies and
// user actions, then check both the session's state and the commands it sent.
class CFakeDebugger : public CDebuggerProcess {
public:
    // With failStart set it returns before touching launch or running, so a failed start leaves no
    // trace in the fake.
    bool Start(const SDebuggerLaunch& launch, std::string& error) override
    {
        if (failStart) {
            error = "No such file or directory";
            return false;
        }
        this->launch = launch;
        running = true;
        return true;
    }
    // Copies the view, because the caller's buffer need not outlive the call. Nothing is answered
    // here: a command stays open until the test feeds a reply.
    void Send(std::string_view line) override { sent.emplace_back(line); }
    // Notes the pid and leaves running alone, so a test can tell killing the program from ending
    // gdb.
    void KillProgram(int pid) override { killed.push_back(pid); }
    // Counts the calls, so a test can demand exactly one end.
    void End() override { running = false, ++ends; }
    bool IsRunning() const override { return running; }

    // The token of the last command that starts with command (after its token).
    long TokenOf(const std::string& command) const
    {
        // Searches from the newest line back, because the same command is sent again at a later
        // stop and the reply must carry the latest token.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            std::size_t digits = 0;
            // The cast keeps bytes above 127 from reaching isdigit as negative values, which would
            // be undefined.
            while (digits < it->size() && std::isdigit(static_cast<unsigned char>((*it)[digits])))
                ++digits;
            // This is a prefix match after the token: "12-exec-next" has two digits, and the
            // comparison starts at position 2. Lines without a token are passed over.
            if (digits > 0 && it->compare(digits, command.size(), command) == 0)
                return std::stol(it->substr(0, digits));
        }
        // A token made of digits cannot be negative, so -1 is free to mean "not sent".
        return -1;
    }
    bool Sent(const std::string& command) const { return TokenOf(command) >= 0; }

    bool failStart = false;
    bool running = false;
    int ends = 0;
    SDebuggerLaunch launch;
    // Whole lines, token included, in the order sent. A test that reuses one fake for several
    // sessions must clear it, or a lookup may find an earlier session's command.
    std::vector<std::string> sent;
    std::vector<int> killed;
};

// The line numbers matter: the stops in the tests name lines of this text. Moving a line means
// changing those numbers and the second copy in the crash test.
const char* const kSource =
    "#include <stdio.h>\n"                  // 1
    "int main(void) {\n"                    // 2
    "    int a[10]; int *p = 0; int z = 0;\n" // 3
    "    int i = 12;\n"                     // 4
    "    a[i] = 1;\n"                       // 5
    "    *p = 5;\n"                         // 6
    "    printf(\"%d\", 5 / z);\n"          // 7
    "}\n";

class DebugSession : public testing::Test {
protected:
    // A session of its own, started with nothing but a source.
    static void StartBare(CDebugSession& s)
    {
        std::string error;
        SDebugStart start;
        start.sourcePath = "/t.c";
        // A failed ASSERT returns from this helper alone, not from the calling test, and it needs
        // a void function.
        ASSERT_TRUE(s.Start(start, error)) << error;
    }

    // Hooks up the fixture's own session. Sessions that a test creates itself start without these
    // callbacks.
    void SetUp() override
    {
        session.onStopped = [this] { ++stops; };
        // The key is the line asked for and the value is the line gdb chose.
        session.onBreakpointMoved = [this](int from, int to) { moved[from] = to; };
        session.onBreakpointRejected = [this](int line) { rejected.push_back(line); };
        session.onMessage = [this](const std::string& text) { messages.push_back(text); };
    }

    // Brings the session to Running with pid 4242. The breakpoints passed in are left unanswered,
    // so the test decides what gdb says about them.
    void Start(std::vector<int> breakpoints = {})
    {
        SDebugStart start;
        start.gdbPath = "/usr/bin/gdb";
        start.executable = "/home/u/a b/t-1.debug";
        start.sourcePath = "/home/u/a b/t.c";
        start.terminal = "/dev/pts/7";
        start.breakpointLines = std::move(breakpoints);
        start.sourceLine = [](int line) {
            std::string text = kSource;
            std::size_t at = 0;
            for (int i = 1; i < line && at != std::string::npos; ++i)
                at = text.find('\n', at) + 1;
            return text.substr(at, text.find('\n', at) - at);
        };
        std::string error;
        ASSERT_TRUE(session.Start(start, error)) << error;
        // The session's own breakpoint gets number 1 here, so the user's breakpoints in these
        // tests start at 2.
        Reply("-break-insert -f _rt_error",
              R"(^done,bkpt={number="1",type="breakpoint",disp="keep",enabled="y",addr="0x0000000000408adb",at="<_rt_error+4>",thread-groups=["i1"],times="0",original-location="_rt_error"})");
        // The pid in this record is what the session later reports and hands to KillProgram.
        gdb("=thread-group-started,id=\"i1\",pid=\"4242\"");
        Reply("-exec-run", "^running");
        gdb("*running,thread-id=\"all\"");
    }

    // Feeds a line as it stands, for records that gdb sends unasked and without a token.
    void gdb(const std::string& line) { session.OnLine(line); }
    // Puts the token of the newest matching command before the record: token 12 and "^running"
    // become "12^running". The ASSERT catches a missing command, which would otherwise be answered
    // with "-1^running".
    void Reply(const std::string& command, const std::string& record)
    {
        const long token = fake.TokenOf(command);
        ASSERT_GE(token, 0) << command << " was not sent";
        session.OnLine(std::to_string(token) + record);
    }

    // An empty file leaves out file, fullname and line together, as for a library function without
    // source.
    static std::string Frame(int level, const std::string& func, const std::string& file, int line)
    {
        std::string frame = "frame={level=\"" + std::to_string(level) + "\",addr=\"0x401455\",func=\"" + func + "\"";
        if (!file.empty())
            frame += ",file=\"" + file + "\",fullname=\"/home/u/a b/" + file + "\",line=\"" + std::to_string(line) + "\"";
        return frame + ",arch=\"i386:x86-64\"}";
    }

    // A stop at a line of main, answered as gdb does: the stack, then the variables.
    void StopAt(const std::string& stopped, const std::vector<std::string>& frames, const std::string& variables)
    {
        // The stop goes in first, because the session's queries must be in the sent list before
        // Reply can find their tokens.
        gdb(stopped);
        std::string stack = "^done,stack=[";
        for (std::size_t i = 0; i < frames.size(); ++i)
            stack += (i ? "," : "") + frames[i];
        Reply("-stack-list-frames", stack + "]");
        Reply("-stack-list-variables", "^done,variables=[" + variables + "]");
    }

    // Declared before the session that is built on it: members are destroyed in reverse order, so
    // the session goes first.
    CFakeDebugger fake;
    CDebugSession session{fake};
    int stops = 0;
    std::map<int, int> moved;
    std::vector<int> rejected;
    std::vector<std::string> messages;
};

// The array has no value field, as gdb gives none for arrays under --simple-values. The other
// values fit the crash cases: i is 12 for ten elements, z is 0 and p is null.
const char* const kLocals =
    R"({name="i",type="int",value="12"},{name="a",type="int[10]"},{name="z",type="int",value="0"},{name="p",type="int *",value="0x0"})";

TEST_F(DebugSession, StartsGdbWithoutAShellAndPlacesBreakpointsWhereGdbPutsThem)
{
    Start({4, 17, 99});
    // The path has a space but no quotes here, since it is a process argument; within gdb commands
    // it must be quoted.
    EXPECT_EQ(fake.launch.args.back(), "/home/u/a b/t-1.debug");
    EXPECT_TRUE(fake.Sent("-inferior-tty-set \"/dev/pts/7\""));
    EXPECT_TRUE(fake.Sent("-gdb-set startup-with-shell off"));
    EXPECT_TRUE(fake.Sent("-break-insert --source \"/home/u/a b/t.c\" --line 17"));
    Reply("-break-insert --source \"/home/u/a b/t.c\" --line 4",
          R"(^done,bkpt={number="2",type="breakpoint",file="t.c",fullname="/home/u/a b/t.c",line="4"})");
    Reply("-break-insert --source \"/home/u/a b/t.c\" --line 17",
          R"(^done,bkpt={number="3",type="breakpoint",file="t.c",fullname="/home/u/a b/t.c",line="18"})");
    Reply("-break-insert --source \"/home/u/a b/t.c\" --line 99", R"(^error,msg="No line 99 in file \"t.c\".")");
    EXPECT_EQ(moved, (std::map<int, int>{{17, 18}}));
    EXPECT_EQ(rejected, std::vector<int>{99});
    // The refused breakpoint is gone from the list, and the moved one is kept under its new line.
    ASSERT_EQ(session.Breakpoints().size(), 2u);
    EXPECT_EQ(session.Breakpoints()[1].line, 18);
    EXPECT_EQ(session.State(), EDebugState::Running);
    EXPECT_EQ(session.ProgramPid(), 4242);
}

TEST_F(DebugSession, AStopIsCompleteOnceStackAndVariablesAreKnown)
{
    Start();
    gdb(R"(*stopped,reason="breakpoint-hit",disp="keep",bkptno="2",frame={func="main",file="t.c",fullname="/home/u/a b/t.c",line="4"},thread-id="1")");
    EXPECT_EQ(session.State(), EDebugState::Stopped);
    // The state is already Stopped, but stepping has to wait until both the stack and the
    // variables have been answered.
    EXPECT_FALSE(session.CanStep());
    session.StepOver(); // too early: ignored
    EXPECT_FALSE(fake.Sent("-exec-next"));
    // The range 0 49 limits the answer to fifty frames, however deep the recursion.
    Reply("-stack-list-frames --thread 1 0 49", "^done,stack=[" + Frame(0, "main", "t.c", 4) + "]");
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(fake.Sent("-stack-list-variables --thread 1 --frame 0 --simple-values"));
    Reply("-stack-list-variables",
          R"(^done,variables=[{name="i",type="int",value="0"},{name="a",type="int[1000000]"},{name="argc",arg="1",type="int",value="1"}])");
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(session.CanStep());
    EXPECT_EQ(session.StoppedLine(), 4);
    ASSERT_EQ(session.Variables().size(), 3u);
    EXPECT_EQ(session.Variables()[0].name, "argc"); // arguments first, then locals as declared
    EXPECT_EQ(session.Variables()[1].name, "a");
    EXPECT_TRUE(session.Variables()[1].expandable);
    EXPECT_FALSE(fake.Sent("-var-")); // an array's members are not fetched until shown

    session.StepOver();
    EXPECT_TRUE(fake.Sent("-exec-next"));
    Reply("-exec-next", "^running");
    gdb("*running,thread-id=\"all\"");
    EXPECT_EQ(session.State(), EDebugState::Running);
    StopAt(R"(*stopped,reason="end-stepping-range",frame={func="main",file="t.c",line="5"},thread-id="1")",
           {Frame(0, "main", "t.c", 5)},
           R"({name="i",type="int",value="12"},{name="a",type="int[1000000]"},{name="argc",arg="1",type="int",value="1"})");
    EXPECT_EQ(session.StoppedLine(), 5);
    // The order is argc, a, i, so index 2 is i. It went from 0 to 12 since the previous stop,
    // while argc stayed 1.
    EXPECT_TRUE(session.Variables()[2].changed);  // i
    EXPECT_FALSE(session.Variables()[0].changed); // argc
    EXPECT_EQ(session.CrashText(), "");
}

TEST_F(DebugSession, StepOutOfMainRunsOnAndAStepIntoTheLibraryGoesOn)
{
    Start();
    StopAt(R"(*stopped,reason="breakpoint-hit",bkptno="2",thread-id="1")", {Frame(0, "main", "t.c", 4)}, "");
    // main is the outermost frame here, where gdb refuses to finish, so stepping out has to become
    // a continue.
    session.StepOut();
    EXPECT_TRUE(fake.Sent("-exec-continue"));
    EXPECT_FALSE(fake.Sent("-exec-finish"));
    Reply("-exec-continue", "^running");
    gdb("*running,thread-id=\"all\"");
    // Out of main's last line into the C library, which has no source.
    gdb(R"(*stopped,reason="end-stepping-range",frame={func="__libc_start_call_main"},thread-id="1")");
    // One continue was already sent, so Sent would be true anyway. Only a larger token proves that
    // a second one followed.
    const long before = fake.TokenOf("-exec-continue");
    Reply("-stack-list-frames", "^done,stack=[" + Frame(0, "__libc_start_call_main", "", 0) + "]");
    EXPECT_GT(fake.TokenOf("-exec-continue"), before);
    EXPECT_EQ(stops, 1);
    gdb(R"(*stopped,reason="exited",exit-code="03")");
    EXPECT_EQ(session.State(), EDebugState::Ended);
    EXPECT_EQ(session.EndText(), "程序结束，返回值 3。");
    EXPECT_EQ(fake.ends, 1);
}

// One crash as gdb reports it, with the explanation the session must reach. Frames are listed
// innermost first, and line is that of the user's frame, which need not be frame 0.
struct SCrashCase {
    const char* name;
    std::string stopped;
    std::vector<std::string> frames;
    // Fed back for the null pointer and stack overflow cases alone; the others leave it at 0.
    int depth;
    const char* evaluated; // the index gdb computes, for a bounds error
    ECrashKind kind;
    int line;
    // Each of these must occur somewhere in the text, which leaves the rest of the wording free.
    std::vector<std::string> mentions;
};

TEST_F(DebugSession, ACrashSelectsTheUsersFrameAndIsExplained)
{
    const std::string segv = R"(*stopped,reason="signal-received",signal-name="SIGSEGV",signal-meaning="Segmentation fault",thread-id="1")";
    // The bounds error arrives as a stop at breakpoint 1, not as a signal, and the user's code is
    // frame 3. In the abort case the library frames have files and lines too, so finding source
    // information is not enough to pick the user's frame.
    const SCrashCase cases[] = {
        {"null pointer", segv, {Frame(0, "main", "t.c", 6)}, 1, nullptr, ECrashKind::NullPointer, 6, {"第 6 行", "指针 p", "NULL"}},
        {"bounds", R"(*stopped,reason="breakpoint-hit",bkptno="1",frame={func="_rt_error"},thread-id="1")",
         {Frame(0, "_rt_error", "", 0), Frame(1, "tcc_backtrace", "", 0), Frame(2, "__bound_ptr_indir4", "", 0), Frame(3, "main", "t.c", 5)},
         0, "12", ECrashKind::OutOfBounds, 5, {"第 5 行", "数组 a", "10 个元素", "下标 i（值是 12）"}},
        {"division", R"(*stopped,reason="signal-received",signal-name="SIGFPE",signal-meaning="Arithmetic exception",thread-id="1")",
         {Frame(0, "main", "t.c", 7)}, 0, nullptr, ECrashKind::DivisionByZero, 7, {"第 7 行", "除数 z"}},
        {"overflow", segv, {Frame(0, "main", "t.c", 3), Frame(1, "main", "t.c", 3)}, 5000, nullptr, ECrashKind::StackOverflow, 3,
         {"函数 main", "5000 层", "栈溢出"}},
        {"abort", R"(*stopped,reason="signal-received",signal-name="SIGABRT",signal-meaning="Aborted",thread-id="1")",
         {Frame(0, "__pthread_kill_implementation", "./nptl/pthread_kill.c", 44), Frame(1, "__GI_abort", "./stdlib/abort.c", 79), Frame(2, "main", "t.c", 6)},
         0, nullptr, ECrashKind::Abort, 6, {"abort()", "第 6 行"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is shared by all cases; without this a lookup could return a token from the
        // case before.
        fake.sent.clear();
        CDebugSession crashed(fake);
        crashed.onStopped = [this] { ++stops; };
        SDebugStart start;
        start.sourcePath = "/home/u/a b/t.c";
        // The empty first entry makes the index equal the line number, so valid lines end at 7.
        // The text must stay the same as kSource.
        start.sourceLine = [](int line) {
            const char* lines[] = {"", "#include <stdio.h>", "int main(void) {", "    int a[10]; int *p = 0; int z = 0;",
                                   "    int i = 12;", "    a[i] = 1;", "    *p = 5;", "    printf(\"%d\", 5 / z);"};
            return std::string(lines[line]);
        };
        std::string error;
        ASSERT_TRUE(crashed.Start(start, error));
        crashed.OnLine(std::to_string(fake.TokenOf("-break-insert -f _rt_error"))
                       + R"(^done,bkpt={number="1",type="breakpoint"})");
        crashed.OnLine(c.stopped);
        std::string stack = "^done,stack=[";
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            stack += (i ? "," : "") + c.frames[i];
        crashed.OnLine(std::to_string(fake.TokenOf("-stack-list-frames")) + stack + "]");
        crashed.OnLine(std::to_string(fake.TokenOf("-stack-list-variables")) + "^done,variables=[" + kLocals + "]");
        // Both kinds start from the same SIGSEGV. The depth, 1 against 5000, is fed back for both,
        // and the overflow text must quote it.
        if (c.kind == ECrashKind::NullPointer || c.kind == ECrashKind::StackOverflow)
            crashed.OnLine(std::to_string(fake.TokenOf("-stack-info-depth")) + "^done,depth=\"" + std::to_string(c.depth) + "\"");
        // The index i is taken from the source text a[i] and evaluated in frame 3, the user's
        // frame, not in the runtime's frame 0. The answer 12 then appears beside the array's 10
        // elements.
        if (c.evaluated) {
            EXPECT_TRUE(fake.Sent("-data-evaluate-expression --thread 1 --frame 3 \"(long long)(i)\""));
            crashed.OnLine(std::to_string(fake.TokenOf("-data-evaluate-expression")) + "^done,value=\"" + c.evaluated + "\"");
        }
        EXPECT_EQ(crashed.CrashKind(), c.kind);
        EXPECT_EQ(crashed.StoppedLine(), c.line);
        EXPECT_TRUE(crashed.CanStep());
        for (const auto& words : c.mentions)
            EXPECT_NE(crashed.CrashText().find(words), std::string::npos) << crashed.CrashText();
    }
}

TEST_F(DebugSession, BreakpointsChangeWhileTheProgramRuns)
{
    Start({4});
    Reply("-break-insert --source \"/home/u/a b/t.c\" --line 4",
          R"(^done,bkpt={number="2",type="breakpoint",file="t.c",line="4"})");
    session.SetBreakpoint(6);
    EXPECT_TRUE(fake.Sent("-break-insert --source \"/home/u/a b/t.c\" --line 6"));
    session.RemoveBreakpoint(4);
    EXPECT_TRUE(fake.Sent("-break-delete 2"));
    // Removed again before gdb answered: gdb's breakpoint is deleted when the answer comes.
    session.RemoveBreakpoint(6);
    Reply("-break-insert --source \"/home/u/a b/t.c\" --line 6",
          R"(^done,bkpt={number="3",type="breakpoint",file="t.c",line="6"})");
    EXPECT_TRUE(fake.Sent("-break-delete 3"));
    EXPECT_TRUE(session.Breakpoints().empty());
}

TEST_F(DebugSession, RunToLineUsesAOneTimeBreakpoint)
{
    Start();
    StopAt(R"(*stopped,reason="breakpoint-hit",bkptno="2",thread-id="1")", {Frame(0, "main", "t.c", 4)}, "");
    session.RunToLine(7);
    EXPECT_TRUE(fake.Sent("-break-insert -t --source \"/home/u/a b/t.c\" --line 7"));
    EXPECT_FALSE(fake.Sent("-exec-continue"));
    Reply("-break-insert -t", R"(^done,bkpt={number="4",type="breakpoint",disp="del",line="7"})");
    EXPECT_TRUE(fake.Sent("-exec-continue"));
}

TEST_F(DebugSession, StopEndsProgramAndGdbInEveryState)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped);
        // A new process and session for each round, so killed holds this round's pid alone.
        CFakeDebugger process;
        CDebugSession s(process);
        StartBare(s);
        s.OnLine("=thread-group-started,id=\"i1\",pid=\"777\"");
        s.OnLine("*running,thread-id=\"all\"");
        // The stack query is left unanswered, so Stop arrives in the middle of an unfinished stop.
        if (stopped)
            s.OnLine(R"(*stopped,reason="breakpoint-hit",bkptno="2",thread-id="1")");
        s.Stop();
        EXPECT_EQ(process.killed, std::vector<int>{777});
        EXPECT_FALSE(process.running);
        EXPECT_EQ(s.State(), EDebugState::Ended);
        // Late lines from gdb change nothing.
        s.OnLine(std::to_string(process.TokenOf("-stack-list-frames")) + "^done,stack=[]");
        // In the running round no stack was asked for, so the late line begins with -1 instead of
        // a known token. The state has to survive that as well.
        EXPECT_EQ(s.State(), EDebugState::Ended);
    }
}

// How the program ended, for the console's end line: only an end of its own is known.
TEST_F(DebugSession, TheProgramsOwnEndIsKnownAndAStopIsNot)
{
    // Exit codes come from gdb in octal: "012" is 1 * 8 + 2 = 10. A death by signal carries the
    // signal's name and leaves the code at 0.
    const struct {
        const char* line; // empty: Stop
        SDebugExit exit;
    } cases[] = {
        {R"(*stopped,reason="exited-normally")", {true, false, 0, ""}},
        {R"(*stopped,reason="exited",exit-code="012")", {true, false, 10, ""}},
        {R"(*stopped,reason="exited-signalled",signal-name="SIGKILL")", {true, true, 0, "SIGKILL"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CFakeDebugger process;
        CDebugSession s(process);
        StartBare(s);
        s.OnLine("*running,thread-id=\"all\"");
        if (*c.line)
            s.OnLine(c.line);
        else
            s.Stop();
        EXPECT_EQ(s.State(), EDebugState::Ended);
        EXPECT_EQ(s.Exit().known, c.exit.known);
        EXPECT_EQ(s.Exit().signaled, c.exit.signaled);
        EXPECT_EQ(s.Exit().exitCode, c.exit.exitCode);
        EXPECT_EQ(s.Exit().signalName, c.exit.signalName);
    }
}

TEST_F(DebugSession, GdbDyingOrMissingIsReportedAndTheSessionEnds)
{
    Start();
    // Called by hand, as the fake does not report its own end.
    session.OnDebuggerEnded();
    EXPECT_EQ(session.State(), EDebugState::Ended);
    // With gdb gone the program could live on, so it is killed by the pid learned at the start.
    EXPECT_EQ(fake.killed, std::vector<int>{4242});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("gdb"), std::string::npos);

    CFakeDebugger missing;
    missing.failStart = true;
    CDebugSession s(missing);
    std::string error;
    EXPECT_FALSE(s.Start({}, error));
    // A failed start leaves the session Idle, not Ended, as nothing ever ran.
    EXPECT_EQ(s.State(), EDebugState::Idle);
}

TEST_F(DebugSession, ChildrenAreFetchedOnlyWhenAskedAndNamedForGdb)
{
    Start();
    StopAt(R"(*stopped,reason="breakpoint-hit",bkptno="2",thread-id="1")", {Frame(0, "main", "t.c", 4)},
           R"({name="a",type="int[1000000]"},{name="q",type="struct P *",value="0x4010"})");
    std::vector<SDebugVariable> got;
    // An ASSERT, since the following lines rely on q being first. gdb listed it second, and the
    // order is turned round.
    ASSERT_EQ(session.Variables()[0].name, "q");
    // The callback fills got once the children arrive, after both replies below.
    session.FetchChildren(session.Variables()[0], 0, 3, [&](std::vector<SDebugVariable> c) { got = std::move(c); });
    EXPECT_TRUE(fake.Sent("-var-create --thread 1 --frame 0 - * \"q\""));
    Reply("-var-create", R"(^done,name="var1",numchild="2",value="0x4010",type="struct P *",thread-id="1",has_more="0")");
    EXPECT_TRUE(fake.Sent("-var-list-children --simple-values var1 0 3"));
    Reply("-var-list-children",
          R"(^done,numchild="2",children=[child={name="var1.x",exp="x",numchild="0",value="3",type="int"},child={name="var1.in",exp="in",numchild="2",type="struct Q"}],has_more="0")");
    // The variable object served this one fetch and is deleted afterwards, so such objects do not
    // pile up in gdb.
    EXPECT_TRUE(fake.Sent("-var-delete var1"));
    ASSERT_EQ(got.size(), 2u);
    // The child's expression is built from its parent's. The parentheses keep it valid when the
    // parent is itself a longer expression.
    EXPECT_EQ(got[0].expression, "(q)->x");
    EXPECT_EQ(got[0].value, "3");
    EXPECT_TRUE(got[1].expandable);
    // gdb sent no value for the nested struct, so a placeholder stands in its place.
    EXPECT_EQ(got[1].value, "{...}");
}

} // namespace
