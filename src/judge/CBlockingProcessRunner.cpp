/*
 * Runs one child process at a time, with its standard output and error joined in one pipe. Start
 * forks and returns; WaitForCompletion drains the pipe, reaps the child and calls the completion,
 * while Cancel kills the child and drops the completion. A second pipe brings back errno when the
 * child cannot enter its directory or execute the program. Failures to create a pipe or to fork
 * are kept and delivered by WaitForCompletion, so Start returns false only when the runner is
 * busy.
 */
#include "judge/CBlockingProcessRunner.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers lead into the strings of store, which must stay alive and unchanged until execv.
// The closing null is how execv finds the end of the list.
std::vector<char*> Argv(std::vector<std::string>& store)
{
    std::vector<char*> argv;
    for (std::string& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

bool CBlockingProcessRunner::Start(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& workingDir, Completion done)
{
    if (IsRunning())
        return false;
    m_done = std::move(done);
    int output[2], failure[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        m_pendingStartFailure = true;
        m_failure = {EProcessStart::PipeFailed, 0, false, {}, std::strerror(errno)};
        return true;
    }
    if (::pipe2(failure, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        m_pendingStartFailure = true;
        m_failure = {EProcessStart::PipeFailed, 0, false, {}, std::strerror(errno)};
        return true;
    }
    // Built before the fork, so the child does not have to allocate memory. The program is also
    // the first argument, and execv takes it as a path without searching PATH.
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(store);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output[1], 1);
        ::dup2(output[1], 2);
        // A program that reads standard input gets end of file at once instead of waiting on the
        // terminal. Descriptors made by dup2 do not inherit close-on-exec, so 0, 1 and 2 survive
        // the exec while the pipe's own descriptors close.
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            ::dup2(devnull, 0);
        if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) {
            const int e = errno;
            (void)!::write(failure[1], &e, sizeof e);
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        // Reached only when execv failed. _exit ends the child without flushing output buffers
        // copied from the parent.
        const int e = errno;
        (void)!::write(failure[1], &e, sizeof e);
        ::_exit(127);
    }
    // Saved before the closes, which may overwrite errno. The parent must give up its write ends,
    // or reading the pipes would never reach end of file.
    const int forkErrno = errno;
    ::close(output[1]);
    ::close(failure[1]);
    if (pid < 0) {
        ::close(output[0]);
        ::close(failure[0]);
        m_pendingStartFailure = true;
        m_failure = {EProcessStart::ProcessFailed, 0, false, {}, std::strerror(forkErrno)};
        return true;
    }
    m_pid = pid;
    m_output = output[0];
    m_errorPipe = failure[0];
    return true;
}

void CBlockingProcessRunner::WaitForCompletion()
{
    SProcessResult result;
    if (m_pendingStartFailure) {
        m_pendingStartFailure = false;
        result = m_failure;
    } else if (m_pid > 0) {
        char chunk[65536];
        for (;;) {
            // The output is drained before the wait: a child facing a full pipe would block in its
            // write and never exit. End of file comes only when every holder of the write end has
            // closed it, including processes the child started.
            const ssize_t n = ::read(m_output, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            result.output.append(chunk, std::size_t(n));
        }
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        int execErrno = 0;
        // A successful exec closes the pipe and the read returns 0; a whole int arrives only when
        // the child reported a failure.
        if (::read(m_errorPipe, &execErrno, sizeof execErrno) == ssize_t(sizeof execErrno)) {
            result.start = EProcessStart::ProgramFailed;
            result.errorText = std::strerror(execErrno);
        }
        result.crashed = WIFSIGNALED(status);
        // An exit with code 3 gives 3 and crashed false; an end by signal gives -1 and crashed
        // true.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::close(m_output);
        ::close(m_errorPipe);
        m_pid = -1;
    } else {
        return;
    }
    // The completion is moved out and the runner is already idle when it is called, so it may call
    // Start again without its new completion being wiped.
    Completion done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(result);
}

void CBlockingProcessRunner::Cancel()
{
    m_pendingStartFailure = false;
    m_done = nullptr;
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    // Reaps the killed child so that it does not remain as a zombie.
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(m_output);
    ::close(m_errorPipe);
    m_pid = -1;
}

bool CBlockingProcessRunner::StartDetached(const std::string&, const std::vector<std::string>&,
                                           const std::string&)
{
    return false; // the command line starts nothing that outlives it
}
