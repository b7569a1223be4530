#pragma once

// A process runner without an event loop, for the command line: Start begins the program,
// WaitForCompletion blocks until it has ended and then calls its completion.

#include "platform/CProcessRunner.h"

#include <sys/types.h>

class CBlockingProcessRunner : public CProcessRunner {
public:
    ~CBlockingProcessRunner() override { Cancel(); }

    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& workingDir, Completion done) override;
    bool IsRunning() const override { return m_pid > 0 || m_pendingStartFailure; }
    void Cancel() override;
    bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingDir) override;

    // Reads the program's output to its end, reaps it and calls the completion. Does nothing
    // when nothing runs.
    void WaitForCompletion();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_errorPipe = -1; // the child's exec failure
    bool m_pendingStartFailure = false;
    SProcessResult m_failure;
    Completion m_done;
};
