// Runs one test case's program and tells the test runner how it went. The runner's own process
// is large; forked from this small one, the program's peak memory is its own. This process
// leads the case's process group, which the runner kills as a whole when the case is over.
//
//   tarnc-judge REPORT-FD TIME-MS MEMORY-MB PROGRAM
//
// Standard input, output and error are the program's. Writes to REPORT-FD
//   "S <wait status> <peak KB> <cpu microseconds> <wall microseconds> <killed>\n"
// when the program has ended (killed: 0, or T for time, M for memory), after
// "E <errno>\n" when it could not be executed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long NowMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// Resident kilobytes of pid now; 0 when it cannot be read.
long ResidentKb(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
    FILE* file = std::fopen(path, "re");
    if (!file)
        return 0;
    long size = 0, resident = 0;
    const int got = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long long CpuMicros(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* file = std::fopen(path, "re");
    if (!file)
        return 0;
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = 0;
    // Fields 14 and 15 (user and system ticks) come after the name's closing parenthesis.
    const char* p = nullptr;
    for (std::size_t i = 0; i < n; ++i)
        if (buffer[i] == ')')
            p = buffer + i + 1;
    if (!p)
        return 0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(p, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return 0;
    return (long long)(utime + stime) * 1000000LL / sysconf(_SC_CLK_TCK);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return 127;
    const int report = std::atoi(argv[1]);
    const long long timeMs = std::atoll(argv[2]);
    const long long memoryKb = std::atoll(argv[3]) * 1024;
    const long long start = NowMicros();
    const pid_t pid = fork();
    if (pid < 0) {
        dprintf(report, "E %d\n", errno);
        return 127;
    }
    if (pid == 0) {
        // The address space is capped well above the limit: the limit itself is on what the
        // program really uses (resident memory, as judges count it), and the cap keeps a
        // runaway allocation from taking the machine before it is seen.
        const rlim_t space = rlim_t(memoryKb) * 1024 * 4 + (64u << 20);
        const rlimit as{space, space};
        setrlimit(RLIMIT_AS, &as);
        const rlim_t seconds = rlim_t(timeMs / 1000 + 2);
        const rlimit cpu{seconds, seconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        // Kept for a failed exec's report, gone in the program.
        fcntl(report, F_SETFD, FD_CLOEXEC);
        execv(argv[4], argv + 4);
        dprintf(report, "E %d\n", errno);
        _exit(127);
    }
    close(0);
    close(1);
    // Sleeping or blocked programs use no processor time: wall time ends them too.
    const long long wallLimit = timeMs * 2000 + 500000;
    // Through syscall(): the C library's declaration is not usable from C++ everywhere.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    long peakKb = 0;
    char killed = '0';
    int wait = 1;
    for (;;) {
        pollfd p{pidfd, POLLIN, 0};
        const int ready = pidfd >= 0 ? poll(&p, 1, wait) : (usleep(unsigned(wait) * 1000), 0);
        if (ready > 0)
            break;
        // Checked often at first so that short programs are not kept waiting, less later.
        if (wait < 10)
            ++wait;
        int status = 0;
        if (pidfd < 0 && waitpid(pid, &status, WNOHANG | WNOWAIT) == pid)
            break;
        const long rss = ResidentKb(pid);
        if (rss > peakKb)
            peakKb = rss;
        if (killed == '0' && rss > memoryKb) {
            killed = 'M';
            kill(pid, SIGKILL);
        } else if (killed == '0' &&
                   (CpuMicros(pid) > timeMs * 1000 || NowMicros() - start > wallLimit)) {
            killed = 'T';
            kill(pid, SIGKILL);
        }
    }
    int status = 0;
    rusage usage{};
    pid_t r;
    do
        r = wait4(pid, &status, 0, &usage);
    while (r < 0 && errno == EINTR);
    const long long wall = NowMicros() - start;
    if (r == pid) {
        const long long cpu = usage.ru_utime.tv_sec * 1000000LL + usage.ru_utime.tv_usec +
                              usage.ru_stime.tv_sec * 1000000LL + usage.ru_stime.tv_usec;
        const long peak = usage.ru_maxrss > peakKb ? usage.ru_maxrss : peakKb;
        dprintf(report, "S %d %ld %lld %lld %c\n", status, peak, cpu, wall, killed);
    }
    return 0;
}
