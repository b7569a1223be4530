#pragma once

// gdb on pipes: fork and exec without a shell, its standard output read without blocking
// and cut into lines.

#include "debug/CDebuggerProcess.h"

#include <sys/types.h>

#include <functional>
#include <string>

class CGdbProcess : public CDebuggerProcess {
public:
    CGdbProcess() = default;
    ~CGdbProcess() override;
    CGdbProcess(const CGdbProcess&) = delete;
    CGdbProcess& operator=(const CGdbProcess&) = delete;

    bool Start(const SDebuggerLaunch& launch, std::string& error) override;
    void Send(std::string_view line) override;
    void KillProgram(int pid) override;
    void End() override;
    bool IsRunning() const override { return m_pid > 0; }

    // The descriptor to watch for gdb's output (-1 when not running).
    int OutputFd() const { return m_out; }
    // Reads what is there and hands over every whole line; false once gdb has closed its
    // output (it has ended).
    bool Read(const std::function<void(std::string_view)>& onLine);
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_partial;
};
