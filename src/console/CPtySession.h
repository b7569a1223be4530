#pragma once

// A program on a pseudo-terminal of its own: the terminal's line discipline gives it echo,
// line editing, Ctrl+C and Ctrl+D exactly as in any terminal. The master side is
// non-blocking, so neither a program that prints without end nor one that never reads can
// stall whoever drives the session.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct SPtyStart {
    std::string program;
    std::vector<std::string> args;
    std::string workingDir;              // empty: ours
    std::vector<std::string> environment; // NAME=value, set on top of ours
    int rows = 25;
    int cols = 80;
    bool utf8Input = true;               // the line discipline erases whole UTF-8 characters
    // The small program (tarnc-run) that starts the program and reports its end, so that
    // the peak memory is the program's own; empty: the program is started directly.
    std::string helper;
};

// How a program ended, as wait4 tells it.
struct SProgramEnd {
    bool signaled = false;
    int exitCode = 0;    // when !signaled
    int signal = 0;      // when signaled
    double seconds = 0;  // wall time from start to end
    long maxRssKb = 0;   // peak resident memory
    std::string startError; // the program could not be executed (then nothing else holds)
    bool stackOverflow = false; // a SIGSEGV at the end of the stack (known through the helper)
};

// Where the helper is looked for: next to our own executable.
std::string ConsoleHelperPath();

class CPtySession {
public:
    CPtySession() = default;
    ~CPtySession();
    CPtySession(const CPtySession&) = delete;
    CPtySession& operator=(const CPtySession&) = delete;

    // Starts the program; false with error set when no pty or no process could be made, or
    // the program could not be executed.
    bool Start(const SPtyStart& start, std::string& error);

    // A terminal with no program of ours on it, for a program that another process starts
    // (a debugger): slavePath names its other side. We hold that side open too, so that the
    // terminal outlives each program on it; its end is told through SetEnd.
    bool OpenTerminal(int rows, int cols, bool utf8Input, std::string& slavePath, std::string& error);
    // The end of the program on a terminal from OpenTerminal; PollEnd reports it once.
    void SetEnd(const SProgramEnd& end);

    int MasterFd() const { return m_master; }
    pid_t Pid() const { return m_pid; }
    bool IsRunning() const { return m_pid > 0 && !m_ended; }
    // Readable when the helper has reported the program's end (-1 without a helper).
    int ReportFd() const { return m_report; }
    // Reaps the helper if it has gone after the program's end: it stays while processes
    // the program started are left, and goes with them.
    void ReapHelper();

    enum class ERead { Data, Nothing, Closed };
    // Appends at most maxBytes of what the program wrote. Closed: every process holding the
    // terminal has let go of it.
    ERead Read(std::string& out, std::size_t maxBytes);

    // Queues input for the program and sends as much as the terminal takes now; the rest
    // waits for FlushInput (a program that never reads fills the terminal's buffer).
    void Write(std::string_view bytes);
    bool FlushInput();
    bool HasPendingInput() const { return !m_pendingInput.empty(); }

    // Tells the program its new size (it gets SIGWINCH).
    void Resize(int rows, int cols);

    // Reaps the program when it has ended: true once, with how it ended.
    bool PollEnd(SProgramEnd& end);
    // Blocks until the program has ended (tests, and after SIGKILL).
    bool WaitEnd(SProgramEnd& end);

    // Ends a program that still runs and what it left behind: SIGHUP to its process group
    // now, SIGKILL after the grace period, reaped in the background so that the caller never
    // waits for it.
    void Terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(500));

private:
    bool Reap(int options, SProgramEnd& end);
    bool ReadReport(bool bWait, SProgramEnd& end);
    void Fill(int status, const rusage& usage, SProgramEnd& end) const;

    int m_master = -1;
    int m_slave = -1;         // OpenTerminal's own hold on the terminal
    bool m_outside = false;   // the program is not ours (OpenTerminal)
    bool m_outsideEndSet = false;
    SProgramEnd m_outsideEnd;
    int m_report = -1; // the helper's report, when there is a helper
    pid_t m_pid = -1;
    bool m_ended = false;  // the program's end is known
    bool m_reaped = false; // the process we started (the helper, if any) is reaped
    std::string m_reportText;
    std::chrono::steady_clock::time_point m_startTime{};
    std::string m_pendingInput;
};
