// Runs a program for the console and tells the console how it ended. The console's own
// process is large; a program forked from it would count the console's memory as its own
// peak (a fork copies the resident set, and exec keeps the high-water mark). Forked from
// this small process instead, the program's peak is its own.
//
//   tarnc-run REPORT-FD PROGRAM [ARGS...]
//
// Writes to REPORT-FD "S <wait status> <peak KB> <nanoseconds> <stack overflow 0|1>\n"
// when the program has ended, after "E <errno>\n" when it could not be executed.
//
// The program is traced only to see its fatal signals: a segmentation fault whose address
// lies in the gap below the stack is a stack overflow, not a bad pointer.
//
// After the report this process stays while processes the program started remain (it
// adopts them), so that the terminal stays theirs as it would in a terminal window that
// stays open; a hang-up from the console ends them, and this process once they are gone.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether address lies in the unmapped gap below the stack or in the stack's lowest page:
// where a stack that grew past its limit faults.
bool InStackGap(pid_t pid, unsigned long address)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/maps", int(pid));
    FILE* maps = std::fopen(path, "r");
    if (!maps)
        return false;
    unsigned long below = 0; // the end of the highest mapping below the stack
    unsigned long stackStart = 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        if (std::sscanf(line, "%lx-%lx", &start, &end) != 2)
            continue;
        if (std::strstr(line, "[stack]")) {
            stackStart = start;
            break;
        }
        below = end;
    }
    std::fclose(maps);
    const unsigned long page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
    return stackStart != 0 && address >= below && address < stackStart + page;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const int report = std::atoi(argv[1]);
    ::fcntl(report, F_SETFD, FD_CLOEXEC);
    // Ctrl+C and Ctrl+\ are for the program; this process waits for it whatever happens,
    // and for what it leaves behind until the console hangs up.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        dprintf(report, "E %d\n", errno);
        return 127;
    }
    if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        // Traced, it stops after the exec; else it runs untraced.
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(argv[2], argv + 2);
        dprintf(report, "E %d\n", errno);
        _exit(127);
    }
    int status = 0;
    pid_t r;
    bool stackOverflow = false;
    bool started = false; // past the stop at the exec
    rusage usage{};
    for (;;) {
        r = wait4(pid, &status, 0, &usage);
        if (r < 0 && errno == EINTR)
            continue;
        if (r != pid || WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (!WIFSTOPPED(status))
            continue;
        int signal = WSTOPSIG(status);
        if (!started && signal == SIGTRAP) {
            started = true;
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_EXITKILL);
            signal = 0;
        } else {
            siginfo_t info{};
            if (::ptrace(PTRACE_GETSIGINFO, pid, nullptr, &info) != 0)
                continue; // stopped as a whole (Ctrl+Z): it stays so
            if (signal == SIGSEGV)
                stackOverflow = InStackGap(pid, reinterpret_cast<unsigned long>(info.si_addr));
        }
        // The signal goes on to the program as if nobody had looked.
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (r == pid) {
        const long long ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
        const bool overflowed = stackOverflow && WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
        dprintf(report, "S %d %ld %lld %d\n", status, usage.ru_maxrss, ns, overflowed ? 1 : 0);
    }
    ::close(report);
    // What the program started and left behind became ours: wait for it.
    while (wait(nullptr) > 0 || errno == EINTR) {
    }
    return 0;
}
