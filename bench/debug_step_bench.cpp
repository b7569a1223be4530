// How long a step takes in the debugger: from the step command to a complete stop (the
// stack and the selected frame's variables known), which is what the editor's highlighted
// line and the panes wait for. Two programs: a loop over a small array, and the same loop
// with the same loop in a local array of 1,000,000 ints, whose members must not be fetched.
//   debug_step_bench [steps]
// Prints the median and the slowest step of each, in milliseconds.
#include "debug/CDebugSession.h"
#include "debug/CGdbProcess.h"
#include "debug/DebugBuild.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kSmall = R"(#include <stdio.h>
int main(void) {
    int a[10];
    long sum = 0;
    for (int i = 0; i < 1000000; i++) {
        a[i % 10] = i;
        sum += a[i % 10];
    }
    printf("%ld\n", sum);
    return 0;
}
)";

const char* const kLarge = R"(#include <stdio.h>
int main(void) {
    int a[1000000];
    long sum = 0;
    for (int i = 0; i < 1000000; i++) {
        a[i % 10] = i;
        sum += a[i % 10];
    }
    printf("%ld\n", sum);
    return 0;
}
)";

bool Build(const fs::path& dir, const std::string& source, const std::string& text, std::string& exe)
{
    const std::string path = (dir / source).string();
    std::ofstream(path) << text;
    exe = DebugExecutablePath(path, dir.string());
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        std::vector<std::string> args{"tcc"};
        for (const auto& a : DebugCompileArgs(path, exe))
            args.push_back(a);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("tcc", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Pump(CGdbProcess& gdb, CDebugSession& session)
{
    pollfd fds{gdb.OutputFd(), POLLIN, 0};
    poll(&fds, 1, 100);
    gdb.Read([&](std::string_view line) { session.OnLine(line); });
}

bool WaitStopped(CGdbProcess& gdb, CDebugSession& session)
{
    const auto guard = Clock::now() + std::chrono::seconds(30);
    while (!session.CanStep() && session.State() != EDebugState::Ended && Clock::now() < guard)
        Pump(gdb, session);
    return session.CanStep();
}

void Measure(const char* name, const fs::path& dir, const std::string& source, const char* text, int steps)
{
    std::string exe;
    if (!Build(dir, source, text, exe)) {
        std::printf("%s: tcc failed\n", name);
        return;
    }
    CGdbProcess gdb;
    CDebugSession session(gdb);
    SDebugStart start;
    start.gdbPath = "/usr/bin/gdb";
    start.executable = exe;
    start.sourcePath = (dir / source).string();
    start.workingDir = dir.string();
    start.terminal = "/dev/null";
    start.breakpointLines = {6};
    std::string error;
    if (!session.Start(start, error) || !WaitStopped(gdb, session)) {
        std::printf("%s: no stop (%s)\n", name, error.c_str());
        return;
    }
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        const auto t0 = Clock::now();
        session.StepOver();
        if (!WaitStopped(gdb, session))
            break;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const std::size_t variables = session.Variables().size();
    session.Stop();
    std::sort(times.begin(), times.end());
    if (times.empty())
        return;
    std::printf("%-28s steps %3zu  median %6.1f ms  slowest %6.1f ms  (%zu variables)\n", name, times.size(),
                times[times.size() / 2], times.back(), variables);
}

} // namespace

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::atoi(argv[1]) : 50;
    std::string pattern = (fs::temp_directory_path() / "tarn-debug-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    // Alternated, so that a change in the machine's load falls on both.
    for (int round = 0; round < 3; ++round) {
        Measure("loop, int a[10]", dir, "small.c", kSmall, steps);
        Measure("loop, int a[1000000]", dir, "large.c", kLarge, steps);
    }
    fs::remove_all(dir);
    return 0;
}
