#pragma once

// The debugger as a process: started, fed one command a line, and ended. The session only
// talks through this interface, so that its rules are tested against a scripted fake; the
// lines gdb writes reach the session through CDebugSession::OnLine from whoever reads them
// (an event loop's notifier, or a test's loop).

#include <string>
#include <string_view>
#include <vector>

struct SDebuggerLaunch {
    std::string gdbPath;
    std::vector<std::string> args; // after the program name; no shell ever sees them
    std::string workingDir;
};

// Start's error when the debugger's executable does not exist.
inline constexpr const char* kNoSuchProgram = "no such program";

class CDebuggerProcess {
public:
    virtual ~CDebuggerProcess() = default;
    virtual bool Start(const SDebuggerLaunch& launch, std::string& error) = 0;
    // Writes one command; the line end is added.
    virtual void Send(std::string_view line) = 0;
    // Ends the debugged program (a process gdb started) at once.
    virtual void KillProgram(int pid) = 0;
    // Ends gdb: it may finish on its own within a short grace, then it is killed; either way
    // it is reaped, so no zombie stays.
    virtual void End() = 0;
    virtual bool IsRunning() const = 0;
};
