#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// A helper program on pipes: we write its standard input and read its standard output;
// its standard error goes nowhere. Both pipe ends on our side are non-blocking, and what it
// does not take at once waits in a queue, so neither side can block the other (a big
// document going out while the server is writing to us). The event loop watches the two
// descriptors and calls ReadSome / WriteSome; tests call Pump.
class CServerProcess {
public:
    CServerProcess() = default;
    ~CServerProcess();
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;

    // Starts program (a path, or a name looked up in PATH) with args; no shell.
    bool Start(const std::string& program, const std::vector<std::string>& args);
    // Ends the program (SIGTERM, then SIGKILL if it lingers) and closes the pipes.
    void Stop();
    // False once the program has ended or its output pipe has closed.
    bool IsRunning();

    void Write(std::string_view bytes);
    // Closes the program's input once everything written has gone (a filter's end of input).
    void CloseInputWhenSent();
    // True once the program's output has ended.
    bool AtEnd() const { return m_readEof; }
    // Waits up to timeoutMs for the program to end and returns its exit status (-1 when it
    // has not ended or ended by a signal).
    int Wait(int timeoutMs);
    // Sends what the pipe takes now. False when the program stopped reading (pipe closed).
    bool WriteSome();
    bool WantsWrite() const { return m_outgoing.size() > m_sent; }
    // Appends what is there to read now. False at end of file or on error.
    bool ReadSome(std::string& into);
    // Waits up to timeoutMs for the program to say something, writing meanwhile; returns
    // the bytes read (empty on timeout or end).
    std::string Pump(int timeoutMs);

    int ReadFd() const { return m_readFd; }
    int WriteFd() const { return m_writeFd; }
    pid_t Pid() const { return m_pid; }

private:
    void CloseFds();

    pid_t m_pid = -1;
    int m_readFd = -1;
    int m_writeFd = -1;
    bool m_ended = false;
    bool m_readEof = false;
    bool m_closeInput = false;
    std::string m_outgoing;
    size_t m_sent = 0;
};
