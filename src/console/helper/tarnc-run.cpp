// Runs a program for the console and tells the console how it ended. The console's own
// process is large; a program forked from it would count the console's memory as its own
// peak (a fork copies the resident set, and exec keeps the high-water mark). Forked from
// this small process instead, the program's peak is its own.
//
//   tarnc-run REPORT-FD PROGRAM [ARGS...]
//
// Writes to REPORT-FD "S <wait status> <peak KB> <nanoseconds>\n" when the program has
// ended, after "E <errno>\n" when it could not be executed.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const int report = std::atoi(argv[1]);
    // Ctrl+C and Ctrl+\ are for the program; this process waits for it whatever happens.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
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
        execv(argv[2], argv + 2);
        dprintf(report, "E %d\n", errno);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t r;
    do
        r = wait4(pid, &status, 0, &usage);
    while (r < 0 && errno == EINTR);
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (r == pid) {
        const long long ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
        dprintf(report, "S %d %ld %lld\n", status, usage.ru_maxrss, ns);
    }
    return 0;
}
