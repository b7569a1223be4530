/*
 * Runs gdb as a child process and carries text lines to and from it. Start forks and returns once
 * the exec has succeeded or failed; after that Send writes commands to a socket and Read drains a
 * non-blocking pipe, handing over whole lines. The pid and both descriptors are the shared state,
 * with -1 marking a closed descriptor. End closes the input, waits briefly, then kills, and it
 * runs before each new start and on destruction.
 */
#include "debug/CGdbProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Leaving -1 behind makes a second close harmless and lets Send and Read see that the channel is
// gone.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

CGdbProcess::~CGdbProcess() { End(); }

bool CGdbProcess::Start(const SDebuggerLaunch& launch, std::string& error)
{
    End();
    int toChild[2];
    int fromChild[2];
    // Both ends close on exec, so a successful exec gives the parent end of file (0 bytes), while
    // a failed chdir or exec sends its errno first.
    int execReport[2];
    // gdb's input is a socket, so that a write after gdb died is an error (MSG_NOSIGNAL)
    // instead of a SIGPIPE that would end the IDE.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, toChild) != 0)
        return error = std::strerror(errno), false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(toChild[0]), ::close(toChild[1]);
        return false;
    }
    if (::pipe2(execReport, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(toChild[0]), ::close(toChild[1]), ::close(fromChild[0]), ::close(fromChild[1]);
        return false;
    }
    std::vector<std::string> argv{launch.gdbPath};
    argv.insert(argv.end(), launch.args.begin(), launch.args.end());
    // These pointers refer into argv's strings, so argv must stay unchanged until the exec.
    // Building them before the fork spares the child any allocation.
    std::vector<char*> cargv;
    for (auto& arg : argv)
        cargv.push_back(arg.data());
    cargv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::strerror(errno);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], execReport[0], execReport[1]})
            ::close(fd);
        return false;
    }
    if (pid == 0) {
        // gdb gets a process group of its own, so that a Ctrl+C meant for the IDE's terminal
        // never reaches it, and its stderr joins stdout as log text.
        ::setpgid(0, 0);
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::dup2(fromChild[1], 2);
        if (!launch.workingDir.empty() && ::chdir(launch.workingDir.c_str()) != 0) {
            const int err = errno;
            (void)!::write(execReport[1], &err, sizeof err);
            ::_exit(127);
        }
        ::execv(launch.gdbPath.c_str(), cargv.data());
        const int err = errno;
        (void)!::write(execReport[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::close(execReport[1]);
    int childErr = 0;
    ssize_t got;
    do {
        got = ::read(execReport[0], &childErr, sizeof childErr);
    } while (got < 0 && errno == EINTR);
    ::close(execReport[0]);
    if (got == static_cast<ssize_t>(sizeof childErr)) {
        ::waitpid(pid, nullptr, 0);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        error = childErr == ENOENT ? kNoSuchProgram : std::strerror(childErr);
        return false;
    }
    m_pid = pid;
    m_in = toChild[1];
    m_out = fromChild[0];
    ::fcntl(m_out, F_SETFL, ::fcntl(m_out, F_GETFL) | O_NONBLOCK);
    // An unfinished line from an earlier gdb must not be joined to the new one's first line.
    m_partial.clear();
    return true;
}

void CGdbProcess::Send(std::string_view line)
{
    if (m_in < 0)
        return;
    std::string data(line);
    data += '\n';
    // A stream socket may accept only part of the data, so the loop resumes after the bytes
    // already taken.
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(m_in, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // gdb has gone; its end arrives through Read
        done += static_cast<std::size_t>(n);
    }
}

// True means nothing more to read for now; false means the output is closed or failed. Each view
// points into m_partial and is valid only during its callback.
bool CGdbProcess::Read(const std::function<void(std::string_view)>& onLine)
{
    if (m_out < 0)
        return false;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n > 0) {
            m_partial.append(chunk, static_cast<std::size_t>(n));
            std::size_t start = 0;
            // With "ab\ncd" buffered, "ab" is delivered and "cd" stays; a later "e\n" completes it
            // as "cde".
            for (std::size_t nl; (nl = m_partial.find('\n', start)) != std::string::npos; start = nl + 1)
                onLine(std::string_view(m_partial).substr(start, nl - start));
            m_partial.erase(0, start);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

void CGdbProcess::KillProgram(int pid)
{
    // For kill, 0 or a negative pid would address whole process groups.
    if (pid > 0)
        ::kill(pid, SIGKILL);
}

void CGdbProcess::End()
{
    if (m_pid <= 0) {
        CloseFd(m_in);
        CloseFd(m_out);
        return;
    }
    // Closing its input is gdb's end of file: it kills what it debugs and exits.
    CloseFd(m_in);
    // 50 waits of 10 ms give gdb about half a second; a successful waitpid also reaps it.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        ::poll(nullptr, 0, 10);
    }
    // The negative pid reaches gdb's whole process group, which the child created in Start.
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    CloseFd(m_out);
}
