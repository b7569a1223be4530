/*
 * Runs a child program over two pipes and moves bytes without blocking on them. Start makes the
 * pipes, spawns the child and keeps our two ends; Write queues bytes in m_outgoing and WriteSome
 * sends what the pipe accepts, with m_sent marking how far it got. ReadSome drains the other pipe,
 * and Pump puts both behind one poll. Stop, IsRunning and Wait can each reap the child; whichever
 * does so sets m_pid to -1, which tells the others there is nothing left to wait for.
 */
#include "assist/CServerProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

CServerProcess::~CServerProcess()
{
    Stop();
}

bool CServerProcess::Start(const std::string& program, const std::vector<std::string>& args)
{
    Stop();
    int toChild[2];
    int fromChild[2];
    // Close-on-exec drops these descriptors in the child; the copies dup2 makes on 0 and 1
    // survive. If the child kept a write end of toChild, it would not see end of input when we
    // close ours.
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. Holding fromChild[1] open here would keep ReadSome from
    // ever seeing end of file.
    close(toChild[0]);
    close(fromChild[1]);
    if (error != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    m_pid = pid;
    m_writeFd = toChild[1];
    m_readFd = fromChild[0];
    // The flag belongs to our end of each pipe, so the child's standard input and output stay
    // blocking.
    fcntl(m_writeFd, F_SETFL, fcntl(m_writeFd, F_GETFL) | O_NONBLOCK);
    fcntl(m_readFd, F_SETFL, fcntl(m_readFd, F_GETFL) | O_NONBLOCK);
    m_ended = false;
    m_readEof = false;
    m_closeInput = false;
    return true;
}

void CServerProcess::CloseFds()
{
    if (m_readFd >= 0)
        close(m_readFd);
    if (m_writeFd >= 0)
        close(m_writeFd);
    m_readFd = m_writeFd = -1;
    // Unsent bytes are dropped, or the next program started would receive them.
    m_outgoing.clear();
    m_sent = 0;
}

void CServerProcess::Stop()
{
    CloseFds();
    if (m_pid <= 0)
        return;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
        kill(m_pid, SIGTERM);
        // Up to 50 checks 10 ms apart give the child about half a second to act on SIGTERM.
        for (int i = 0; i < 50; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) != 0) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait may block; it reaps the child so that no zombie
        // stays behind.
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

bool CServerProcess::IsRunning()
{
    // WriteSome and ReadSome also set m_ended, so this can be false while m_pid is still unreaped.
    // Stop or Wait collects it later.
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        m_ended = true;
        return false;
    }
    return true;
}

void CServerProcess::Write(std::string_view bytes)
{
    if (m_writeFd < 0)
        return;
    m_outgoing.append(bytes);
    WriteSome();
}

namespace {

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the editor. The
// signal is blocked around our writes and a pending one taken back, rather than ignored for
// the whole process: an ignored SIGPIPE would be inherited by the programs Run starts.
class CSigPipeGuard {
public:
    CSigPipeGuard()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before the guard is not ours, and the destructor then leaves
        // it alone.
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
    }
    ~CSigPipeGuard()
    {
        if (!m_wasPending) {
            const timespec zero{0, 0};
            // The signal must be taken back before the old mask returns, since unblocking would
            // deliver it.
            while (sigtimedwait(&m_set, nullptr, &zero) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_set;
    sigset_t m_old;
    bool m_wasPending = false;
};

} // namespace

bool CServerProcess::WriteSome()
{
    const CSigPipeGuard guard;
    while (m_writeFd >= 0 && m_sent < m_outgoing.size()) {
        const ssize_t n = write(m_writeFd, m_outgoing.data() + m_sent, m_outgoing.size() - m_sent);
        if (n > 0) {
            m_sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The pipe is full. The rest stays queued from m_sent on, and WantsWrite stays true until
        // a later call sends it.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        m_ended = true;
        return false;
    }
    if (m_sent == m_outgoing.size()) {
        m_outgoing.clear();
        m_sent = 0;
        // The input is closed only after the queue has drained; the result is true because this
        // close was asked for.
        if (m_closeInput && m_writeFd >= 0) {
            close(m_writeFd);
            m_writeFd = -1;
            return true;
        }
    }
    return m_writeFd >= 0;
}

bool CServerProcess::ReadSome(std::string& into)
{
    if (m_readFd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(m_readFd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // Zero bytes mean end of file, and other read errors are treated the same way.
        m_ended = true;
        m_readEof = true;
        return false;
    }
}

void CServerProcess::CloseInputWhenSent()
{
    m_closeInput = true;
    WriteSome();
}

int CServerProcess::Wait(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    // The status is checked before the time, so a timeout of 0 still makes one check; 12 makes
    // four, at 0, 5, 10 and 15 ms.
    for (int waited = 0;; waited += 5) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (waited >= timeoutMs)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string CServerProcess::Pump(int timeoutMs)
{
    std::string bytes;
    if (m_readFd < 0)
        return bytes;
    const bool writing = WantsWrite() && m_writeFd >= 0;
    // An idle pipe is nearly always writable, so polling it with nothing queued would return at
    // once instead of waiting for output.
    pollfd fds[2] = {{m_readFd, POLLIN, 0}, {m_writeFd, short(writing ? POLLOUT : 0), 0}};
    if (poll(fds, writing ? 2 : 1, timeoutMs) <= 0)
        return bytes;
    if (fds[1].revents & (POLLOUT | POLLERR))
        WriteSome();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
        ReadSome(bytes);
    return bytes;
}
