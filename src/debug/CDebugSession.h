#pragma once

// One debug session of one program under gdb's machine interface: the states (starting,
// running, stopped, ended), the commands a beginner has (continue, step over, into, out,
// run to a line, stop), the breakpoints of the user's file, and what is known at a stop:
// the stack, the selected frame's variables, and for a fault the line and the explanation.
// Toolkit-free: gdb is reached through CDebuggerProcess and its lines come in by OnLine.

#include "debug/CDebuggerProcess.h"
#include "debug/CrashExplanation.h"
#include "debug/MiRecord.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct SDebugStart {
    std::string gdbPath;
    std::string executable;  // built with tcc -g -b
    std::string sourcePath;  // the user's file, absolute
    std::string workingDir;
    std::string terminal;    // the program's terminal (a pty's path); empty: gdb's own
    std::vector<int> breakpointLines;
    // The text of a line of the user's file (1-based); by default read from sourcePath.
    std::function<std::string(int line)> sourceLine;
};

struct SDebugFrame {
    int level = 0;
    std::string function;
    std::string file;      // as gdb names it
    std::string fullname;
    int line = 0;          // 0: no source
    bool inUserFile = false;
};

struct SDebugVariable {
    std::string name;       // as shown: a local's name, or a child's (0, x, *p)
    std::string expression; // what gdb evaluates for it
    std::string type;
    std::string value;      // empty for arrays and structs until shown
    bool isArgument = false;
    bool expandable = false;
    bool changed = false;   // differs from the last stop
};

struct SDebugBreakpoint {
    int requestedLine = 0;
    int line = 0;           // where gdb put it; 0 while not yet answered
    int number = 0;
};

enum class EDebugState { Idle, Starting, Running, Stopped, Ended };

// How the program ended, when it ended by itself (not by Stop, nor with gdb).
struct SDebugExit {
    bool known = false;
    bool signaled = false;
    int exitCode = 0;
    std::string signalName; // SIGSEGV, ...
};

class CDebugSession {
public:
    // What Start says when gdb is not installed, with the command that installs it.
    static constexpr const char* kGdbMissing = "没有找到 gdb，无法调试。请在终端里运行 sudo apt-get install gdb 安装它，再开始调试。";

    explicit CDebugSession(CDebuggerProcess& process);
    ~CDebugSession();
    CDebugSession(const CDebugSession&) = delete;
    CDebugSession& operator=(const CDebugSession&) = delete;

    // Starts gdb on the program, sets the breakpoints and runs it. False with error when gdb
    // could not be started.
    bool Start(const SDebugStart& start, std::string& error);
    // One line of gdb's output; and gdb's output has closed.
    void OnLine(std::string_view line);
    void OnDebuggerEnded();

    EDebugState State() const { return m_state; }
    // The stop is complete (stack and variables known) and no command is under way.
    bool CanStep() const { return m_state == EDebugState::Stopped && !m_refreshing && !m_commandPending; }

    void Continue();
    void StepOver();
    void StepInto();
    void StepOut();
    void RunToLine(int line);
    // Ends the program and gdb now; no process stays behind.
    void Stop();

    // Breakpoints of the user's file, by line; allowed in every state.
    void SetBreakpoint(int line);
    void RemoveBreakpoint(int line);
    void RemoveAllBreakpoints();
    const std::vector<SDebugBreakpoint>& Breakpoints() const { return m_breakpoints; }

    // At a stop.
    const std::vector<SDebugFrame>& Frames() const { return m_frames; }
    int SelectedFrame() const { return m_selectedFrame; }
    void SelectFrame(int level);
    // The line of the selected frame in the user's file (0: none).
    int StoppedLine() const;
    const std::vector<SDebugVariable>& Variables() const { return m_variables; }
    ECrashKind CrashKind() const { return m_crash.kind; }
    const SCrashFacts& CrashFacts() const { return m_crash; }
    const std::string& CrashText() const { return m_crashText; }

    // The members of an array, struct or pointer, fetched only when asked for: at most count
    // from the first-th. The answer comes through done (empty on error).
    void FetchChildren(const SDebugVariable& parent, int first, int count,
                       std::function<void(std::vector<SDebugVariable>)> done);
    // An expression's value in the selected frame; ok false with gdb's message.
    void Evaluate(const std::string& expression, std::function<void(bool ok, std::string value)> done);

    // How the program ended, in words (once Ended).
    const std::string& EndText() const { return m_endText; }
    const SDebugExit& Exit() const { return m_exit; }
    int ProgramPid() const { return m_programPid; }

    std::function<void()> onStateChanged;
    std::function<void()> onStopped;  // a stop is complete
    std::function<void(int requestedLine, int line)> onBreakpointMoved;
    std::function<void(int line)> onBreakpointRejected;
    std::function<void(const std::string& text)> onMessage;
    std::function<void(const std::string& text)> onProgramText; // what gdb echoes of the program

private:
    using Handler = std::function<void(const MiRecord&)>;
    void Command(const std::string& command, Handler done = {});
    void SetState(EDebugState state);
    void Resume(const std::string& command);
    void InsertBreakpoint(int line, bool temporary, Handler done);
    void OnResult(const MiRecord& record);
    void OnExec(const MiRecord& record);
    void OnNotify(const MiRecord& record);
    void OnStoppedRecord(const MiValue& results);
    void OnFrames(const MiRecord& record, const std::string& thread);
    void FetchVariables(std::function<void()> done);
    void FillTexts(std::size_t next, std::function<void()> done);
    void FetchArrayWindow(const SDebugVariable& parent, long long length, int first, int count,
                          std::function<void(std::vector<SDebugVariable>)> done);
    std::string FrameFunctionName() const;
    void GatherCrashFacts(std::function<void()> done);
    void FindBoundsFacts(std::vector<std::pair<std::string, std::string>> accesses, std::size_t next,
                         std::function<void()> done);
    void FinishStop();
    void EndSession(const std::string& text);
    bool IsUserFile(const std::string& file, const std::string& fullname) const;
    std::string SourceLine(int line) const;
    std::string FrameOption() const;

    CDebuggerProcess& m_process;
    SDebugStart m_start;
    EDebugState m_state = EDebugState::Idle;
    long m_nextToken = 1;
    std::map<long, Handler> m_pending;
    std::vector<SDebugBreakpoint> m_breakpoints;
    int m_boundsBreakpoint = 0;
    int m_programPid = 0;
    bool m_refreshing = false;
    bool m_commandPending = false;
    std::string m_thread = "1";
    std::string m_stopReason;
    int m_stopBreakpoint = 0;
    SCrashFacts m_crash;
    std::string m_crashText;
    std::vector<SDebugFrame> m_frames;
    int m_selectedFrame = 0;
    std::vector<SDebugVariable> m_variables;
    std::map<std::string, std::string> m_lastValues; // function/name -> value at the last stop
    std::string m_endText;
    SDebugExit m_exit;
    mutable std::vector<std::string> m_sourceLines;
    mutable bool m_sourceRead = false;
};
