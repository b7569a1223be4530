// What the console costs a program that prints a lot, and how soon a program runs in it.
//   console_bench [lines]
// Prints, in milliseconds (medians of 3):
//   devnull  - the program with its output sent to /dev/null
//   bare pty - the same program on a pty whose output is read and dropped: the floor
//   console  - the same program's own run time in a console session driven as the window
//              drives it (poll, take with the window's budget, feed libvterm, reap)
//   shown    - from its start to the report on the screen
//   start    - Start() to the program's first output on the screen
#include "console/CConsoleSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double RunToDevNull(const std::string& exe)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid;
    posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return Ms(Clock::now() - start);
}

// Drives a session until its program has ended; returns the time to the end (ms) and, in
// firstOutput, the time to the first byte on the screen.
double RunInConsole(const std::string& exe, double* firstOutput, double* programEnd)
{
    CConsoleSession session(25, 80);
    SConsoleStart start;
    start.program = exe;
    start.environment = {"TERM=xterm-256color"};
    std::string error;
    const auto t0 = Clock::now();
    if (!session.Start(start, error)) {
        std::fprintf(stderr, "start failed: %s\n", error.c_str());
        std::exit(1);
    }
    bool seen = false, more = false;
    while (session.State() != CConsoleSession::EState::Ended) {
        pollfd fds[2] = {{session.OutputFd(), POLLIN, 0}, {session.EndFd(), POLLIN, 0}};
        ::poll(fds, 2, more ? 0 : 50);
        more = session.ReadOutput(256 * 1024);
        if (!seen && session.Screen().LineText(0).size() > 0) {
            seen = true;
            if (firstOutput)
                *firstOutput = Ms(Clock::now() - t0);
        }
        session.CheckEnd();
    }
    if (programEnd)
        *programEnd = session.End().seconds * 1000;
    return Ms(Clock::now() - t0);
}

// The floor of any terminal: the program on a pty whose output is read and dropped.
double RunOnBarePty(const std::string& exe)
{
    CPtySession pty;
    SPtyStart start;
    start.program = exe;
    std::string error, sink;
    const auto t0 = Clock::now();
    if (!pty.Start(start, error))
        std::exit(1);
    SProgramEnd end;
    while (!pty.PollEnd(end)) {
        pollfd fd = {pty.MasterFd(), POLLIN, 0};
        ::poll(&fd, 1, 50);
        sink.clear();
        while (pty.Read(sink, 1 << 16) == CPtySession::ERead::Data)
            sink.clear();
        if (const char* pause = std::getenv("BARE_PAUSE_US"))
            ::usleep(unsigned(std::atoi(pause)));
    }
    return Ms(Clock::now() - t0);
}

} // namespace

int main(int argc, char** argv)
{
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    const fs::path dir = fs::temp_directory_path() / ("tarn-console-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path src = dir / "lines.c";
    const fs::path exe = dir / "lines";
    std::ofstream(src) << "#include <stdio.h>\nint main(void) { for (long i = 0; i < " << lines
                       << "; ++i) printf(\"line %ld\\n\", i); return 0; }\n";
    if (std::system(("tcc " + src.string() + " -o " + exe.string()).c_str()) != 0)
        return 1;

    std::vector<double> devnull, bare, console, shown, start;
    for (int i = 0; i < 3; ++i) {
        devnull.push_back(RunToDevNull(exe));
        bare.push_back(RunOnBarePty(exe));
        double first = 0, end = 0;
        shown.push_back(RunInConsole(exe, &first, &end));
        console.push_back(end);
        start.push_back(first);
    }
    const double d = Median(devnull), c = Median(console);
    std::printf("lines %ld\n", lines);
    std::printf("devnull  %8.1f ms\n", d);
    std::printf("bare pty %8.1f ms\n", Median(bare));
    std::printf("console  %8.1f ms  (limit 1.5 x devnull + 1000 = %.1f ms)\n", c, 1.5 * d + 1000);
    std::printf("shown    %8.1f ms  (the last line and the report on the screen)\n", Median(shown));
    std::printf("start    %8.1f ms\n", Median(start));
    fs::remove_all(dir);
    return c <= 1.5 * d + 1000 ? 0 : 2;
}
