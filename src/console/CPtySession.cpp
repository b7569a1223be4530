/*
 * Runs a program on a pseudo-terminal and carries its output, input, window size and end. Start
 * forks and executes the program, directly or through a helper, while OpenTerminal makes a
 * terminal for a program started elsewhere, whose end comes in through SetEnd. Both leave a
 * non-blocking master, which Read, FlushInput and Resize work on. PollEnd and WaitEnd go through
 * Reap, which takes the end from SetEnd, from the helper's report pipe or from wait4. That the end
 * is known and that the child is reaped are kept as separate flags, because a helper can outlive
 * the program it reports on.
 */
#include "console/CPtySession.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

std::string ConsoleHelperPath()
{
    char self[4096];
    // readlink writes no terminating null, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string path(self, std::size_t(n));
    // Keeps the slash and replaces the name: /opt/app/bin/x becomes /opt/app/bin/tarnc-run. When
    // that cannot be executed the result is empty, which as SPtyStart::helper means a direct
    // start.
    path = path.substr(0, path.rfind('/') + 1) + "tarnc-run";
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

CPtySession::~CPtySession()
{
    // Comes first, while m_pid is still at hand. The thread it leaves behind has its own copies of
    // the pid and the grace period and does not use this object.
    Terminate();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_report >= 0)
        ::close(m_report);
}

// Works on local descriptors and sets the members at the very end, so a failure closes what was
// opened and leaves the session as it was.
bool CPtySession::OpenTerminal(int rows, int cols, bool utf8Input, std::string& slavePath, std::string& error)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        // Taken before close, which may change errno.
        error = std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return false;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        error = std::strerror(errno);
        ::close(master);
        return false;
    }
    // O_NOCTTY keeps this terminal from becoming our own controlling terminal.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = std::strerror(errno);
        ::close(master);
        return false;
    }
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master, TIOCSWINSZ, &size);
    struct termios tio;
    if (::tcgetattr(slave, &tio) == 0) {
        if (utf8Input)
            tio.c_iflag |= IUTF8;
        else
            tio.c_iflag &= ~tcflag_t(IUTF8);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_slave = slave;
    // From here on Reap answers from SetEnd and waits for no process.
    m_outside = true;
    m_ended = false;
    m_startTime = std::chrono::steady_clock::now();
    slavePath = name;
    return true;
}

void CPtySession::SetEnd(const SProgramEnd& end)
{
    // Ignored on a session without OpenTerminal and once an end has been told. A second call
    // before that replaces the first.
    if (!m_outside || m_ended)
        return;
    m_outsideEnd = end;
    m_outsideEndSet = true;
}

// Blocks until the child has executed its program or reported why it could not, so a true result
// means that the exec succeeded, of the helper if there is one. m_master and m_pid are set on
// success alone.
bool CPtySession::Start(const SPtyStart& start, std::string& error)
{
    // The child reports a failed exec through this pipe (closed on a successful exec).
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(start.rows);
    size.ws_col = static_cast<unsigned short>(start.cols);

    // Everything the child needs is prepared before fork: after it only async-signal-safe
    // calls are allowed in a threaded program.
    // The helper's report comes through a pipe of its own; the program never sees it.
    int helperReport[2] = {-1, -1};
    const bool viaHelper = !start.helper.empty();
    if (viaHelper) {
        // It would only tell the helper's failure: say why the program cannot run.
        if (::access(start.program.c_str(), X_OK) != 0) {
            error = std::strerror(errno);
            ::close(report[0]);
            ::close(report[1]);
            return false;
        }
        if (::pipe2(helperReport, O_CLOEXEC) != 0) {
            error = std::strerror(errno);
            ::close(report[0]);
            ::close(report[1]);
            return false;
        }
    }
    std::vector<std::string> argStore;
    // The helper becomes argv[0], followed by the number of the descriptor to report on, then the
    // program and its arguments: tarnc-run, 7, /tmp/a and so on.
    if (viaHelper)
        argStore = {start.helper, std::to_string(helperReport[1])};
    argStore.push_back(start.program);
    argStore.insert(argStore.end(), start.args.begin(), start.args.end());
    std::vector<char*> argv;
    // argv points into the strings of argStore, so argStore must be complete by now: adding to it
    // could move them. The same holds for envp and envStore.
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        // Compares names without their values: an inherited TERM=linux is left out when the caller
        // gives TERM=xterm, so the program finds the name once.
        const std::string_view name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const std::string& mine : start.environment)
            if (std::string_view(mine).substr(0, mine.find('=')) == name)
                overridden = true;
        if (!overridden)
            envStore.emplace_back(entry);
    }
    envStore.insert(envStore.end(), start.environment.begin(), start.environment.end());
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int master = -1;
    m_startTime = std::chrono::steady_clock::now();
    // The child comes back with the new terminal as its stdin, stdout and stderr and as its
    // controlling terminal, already at the requested size.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        error = std::strerror(errno);
        for (int fd : {report[0], report[1], helperReport[0], helperReport[1]})
            if (fd >= 0)
                ::close(fd);
        return false;
    }
    if (pid == 0) {
        ::close(report[0]);
        // Both ends were made close-on-exec. Clearing that on the write end lets the helper
        // inherit it under the number given in its arguments.
        if (viaHelper)
            ::fcntl(helperReport[1], F_SETFD, 0);
        struct termios tio;
        // Set in the child before exec, so the program never runs with the wrong input mode.
        if (::tcgetattr(STDIN_FILENO, &tio) == 0) {
            if (start.utf8Input)
                tio.c_iflag |= IUTF8;
            else
                tio.c_iflag &= ~tcflag_t(IUTF8);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &tio);
        }
        // Signals we ignore or block must not reach the program so.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // exec resets caught signals by itself but passes ignored ones on.
        for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGTSTP})
            ::signal(s, SIG_DFL);
        if (!start.workingDir.empty() && ::chdir(start.workingDir.c_str()) != 0) {
            // A missing working directory is reported like a failed exec; errno is saved before
            // write can change it.
            const int e = errno;
            [[maybe_unused]] auto n = ::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        const int e = errno;
        [[maybe_unused]] auto n = ::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(report[1]);
    if (viaHelper) {
        ::close(helperReport[1]);
        // With our copy of the write end closed, reading gives end of file once the other holders
        // are gone.
        m_report = helperReport[0];
        ::fcntl(m_report, F_SETFL, ::fcntl(m_report, F_GETFL) | O_NONBLOCK);
    }
    int childErrno = 0;
    ssize_t got;
    // A successful exec closes the child's write end and read returns 0; a failure delivers one
    // int, the errno. Our own write end had to be closed first, or the read would never see the
    // end of the pipe.
    do
        got = ::read(report[0], &childErrno, sizeof childErrno);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // The child is already on its way out through _exit, so the waitpid below is short and leaves
    // no zombie.
    if (got == sizeof childErrno) {
        error = std::strerror(childErrno);
        ::close(master);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_pid = pid;
    m_ended = false;
    return true;
}

CPtySession::ERead CPtySession::Read(std::string& out, std::size_t maxBytes)
{
    if (m_master < 0)
        return ERead::Closed;
    const std::size_t old = out.size();
    // Reads straight into the tail of out and then cuts it to what came: 10 bytes there and 100
    // read leave 110. With nothing read, out gets its old length back.
    out.resize(old + maxBytes);
    ssize_t n;
    do
        n = ::read(m_master, out.data() + old, maxBytes);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        out.resize(old + std::size_t(n));
        return ERead::Data;
    }
    out.resize(old);
    // Linux answers EIO once the last holder of the terminal's other side has closed it.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return ERead::Nothing;
    return ERead::Closed;
}

void CPtySession::Write(std::string_view bytes)
{
    // Goes behind input still waiting, so the program gets the bytes in the order they were
    // written.
    m_pendingInput.append(bytes);
    FlushInput();
}

// False means the terminal is full and input is left over; call again once the master is writable.
// A partial write removes what was taken: of 100 bytes with 60 accepted, 40 stay queued.
bool CPtySession::FlushInput()
{
    while (!m_pendingInput.empty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_pendingInput.data(), m_pendingInput.size());
        if (n > 0) {
            m_pendingInput.erase(0, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        // The program is gone; its input goes with it.
        m_pendingInput.clear();
    }
    return true;
}

void CPtySession::Resize(int rows, int cols)
{
    if (m_master < 0)
        return;
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(m_master, TIOCSWINSZ, &size);
}

void CPtySession::Fill(int status, const rusage& usage, SProgramEnd& end) const
{
    // Measures up to this call, that is until the end was noticed. ReadReport replaces it with the
    // helper's own time.
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_startTime).count();
    end.maxRssKb = usage.ru_maxrss;
    end.signaled = WIFSIGNALED(status);
    end.signal = end.signaled ? WTERMSIG(status) : 0;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

// Tells an end once: m_ended makes later calls return false. The options are those of wait4,
// WNOHANG from PollEnd and 0 from WaitEnd.
bool CPtySession::Reap(int options, SProgramEnd& end)
{
    if (m_outside) {
        if (!m_outsideEndSet || m_ended)
            return false;
        m_ended = true;
        end = m_outsideEnd;
        return true;
    }
    if (m_pid <= 0 || m_ended)
        return false;
    if (m_report >= 0)
        return ReadReport(options == 0, end);
    int status = 0;
    struct rusage usage {};
    pid_t r;
    do
        r = ::wait4(m_pid, &status, options, &usage);
    while (r < 0 && errno == EINTR);
    // With WNOHANG, 0 means that the program is still running.
    if (r == 0)
        return false;
    m_ended = true;
    m_reaped = true;
    if (r < 0)
        return false; // reaped by someone else: nothing to tell
    Fill(status, usage, end);
    return true;
}

// Reads one line from the helper, collecting it in m_reportText across calls, because it may
// arrive in pieces. A report sets m_ended but not m_reaped: the helper itself is left for
// ReapHelper or Terminate.
bool CPtySession::ReadReport(bool bWait, SProgramEnd& end)
{
    for (;;) {
        char text[256];
        const ssize_t n = ::read(m_report, text, sizeof text);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!bWait)
                return false;
            // The pipe is non-blocking, so waiting is done here, without a time limit, until there
            // is data or the pipe closes.
            pollfd fd{m_report, POLLIN, 0};
            ::poll(&fd, 1, -1);
            continue;
        }
        if (n > 0) {
            m_reportText.append(text, std::size_t(n));
            if (m_reportText.find('\n') == std::string::npos)
                continue;
            int code = 0, overflow = 0;
            long long ns = 0;
            long rss = 0;
            m_ended = true;
            // The number is an errno: "E 2" gives "No such file or directory".
            if (std::sscanf(m_reportText.c_str(), "E %d", &code) == 1) {
                end.startError = std::strerror(code);
                return true;
            }
            // The first number is a raw wait status, which Fill decodes: 256 is exit code 1 and 11
            // is signal 11. "S 0 2048 1500000000 0" means exit code 0, 2048 KB and 1.5 seconds.
            // The last field may be absent and then counts as no overflow.
            if (std::sscanf(m_reportText.c_str(), "S %d %ld %lld %d", &code, &rss, &ns, &overflow) >= 3) {
                Fill(code, rusage{}, end);
                // Must follow Fill, which has just set the memory from an empty rusage and the
                // time from our own clock.
                end.maxRssKb = rss;
                end.seconds = double(ns) / 1e9;
                end.stackOverflow = overflow != 0;
                return true;
            }
        }
        // The helper went without a report (killed): its own end is all there is to tell.
        int status = 0;
        struct rusage usage {};
        pid_t r;
        do
            r = ::wait4(m_pid, &status, 0, &usage);
        while (r < 0 && errno == EINTR);
        m_ended = true;
        m_reaped = true;
        if (r != m_pid)
            return false;
        Fill(status, usage, end);
        return true;
    }
}

void CPtySession::ReapHelper()
{
    // waitpid returns 0 while the helper is still there. Its pid, or an error because there is no
    // such child any more, both settle the matter.
    if (m_pid > 0 && m_ended && !m_reaped && ::waitpid(m_pid, nullptr, WNOHANG) != 0)
        m_reaped = true;
}

bool CPtySession::PollEnd(SProgramEnd& end)
{
    return Reap(WNOHANG, end);
}

bool CPtySession::WaitEnd(SProgramEnd& end)
{
    return Reap(0, end);
}

// Does nothing once the child is reaped, since its pid may by then belong to another process.
// SIGCONT follows the hangup because a stopped process handles it only when it runs again.
void CPtySession::Terminate(std::chrono::milliseconds grace)
{
    if (m_pid <= 0 || m_reaped)
        return;
    const pid_t pid = m_pid;
    // Set before the thread starts: the pid is now the thread's to reap. Later calls of Terminate
    // return at once, and PollEnd reports no end for this program.
    m_ended = true;
    m_reaped = true;
    // forkpty made the program the leader of its own session and process group.
    ::kill(-pid, SIGHUP);
    ::kill(pid, SIGHUP);
    ::kill(-pid, SIGCONT);
    std::thread([pid, grace] {
        // The helper may go at once while the program it started ignores the hangup: what
        // counts is that nothing of the process group is left.
        const auto deadline = std::chrono::steady_clock::now() + grace;
        bool reaped = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!reaped && ::waitpid(pid, nullptr, WNOHANG) != 0)
                reaped = true;
            // Signal 0 sends nothing and fails once the group is empty. The child has to be reaped
            // first, as a zombie still counts as a member.
            if (reaped && ::kill(-pid, 0) != 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        // After SIGKILL the wait may block, which holds up this thread alone.
        if (!reaped)
            ::waitpid(pid, nullptr, 0);
    }).detach();
}
