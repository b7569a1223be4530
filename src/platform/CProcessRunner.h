#pragma once

#include <functional>
#include <string>
#include <vector>

// How far a process got.
enum class EProcessStart {
    Started,       // the program ran; exit code and output are valid
    ProgramFailed, // the program itself could not be executed (missing, not executable, ...)
    PipeFailed,    // the system could not give us the channel to read its output
    ProcessFailed, // the system could not create a process at all
};

struct SProcessResult {
    EProcessStart start = EProcessStart::Started;
    int exitCode = 0;
    bool crashed = false;     // ended by a signal instead of returning
    std::string output;       // standard output and standard error merged, in order, whole
    std::string errorText;    // why it did not start, when it did not
};

// Starts programs with an argument list, never through a shell, so no argument can change
// what runs. One process at a time; its completion comes back through the event loop, so the
// user interface keeps working while it runs.
class CProcessRunner {
public:
    using Completion = std::function<void(const SProcessResult&)>;

    virtual ~CProcessRunner() = default;

    // Starts program with args in workingDir (empty: ours) and returns at once. done is called
    // exactly once, later, from the event loop (never from inside Start) unless Cancel comes
    // first. Returns false, and never calls done, when a process is already running.
    virtual bool Start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingDir, Completion done) = 0;
    virtual bool IsRunning() const = 0;
    // Kills the running process; its completion is dropped.
    virtual void Cancel() = 0;

    // Starts a program that lives on by itself: no output captured, no completion.
    // Returns whether it could be started.
    virtual bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingDir) = 0;
};
