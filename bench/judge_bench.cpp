// What running test cases costs beyond the programs themselves, and how fast outputs compare.
//   judge_bench [cases] [megabytes per case]
// Prints, in milliseconds (medians of 3):
//   alone      - the program run once per case, one after another, input from a file and
//                output to /dev/null: what the programs alone take
//   judge      - the same cases through the runner (each in its helper and process group,
//                output read and compared), as many at once as there are cores
//   judge x1   - the same, one case at a time
//   compare    - comparing two 100 MB outputs that differ in their last character
#include "judge/CJudgeRunner.h"
#include "judge/OutputCompare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lines of numbers, as a judge's data looks.
std::string Data(std::size_t bytes, unsigned seed)
{
    std::string text;
    text.reserve(bytes + 32);
    while (text.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        text += std::to_string(seed % 1000000) + ' ' + std::to_string((seed >> 8) % 1000) + '\n';
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int cases = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::size_t bytes = std::size_t(argc > 2 ? std::atof(argv[2]) : 1.0) * 1024 * 1024;
    std::string pattern = (fs::temp_directory_path() / "tarn-judge-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    // Copies its input to its output a line at a time, as a program that reads and prints.
    std::ofstream(dir / "copy.c") << "#include <stdio.h>\nint main(void){static char l[4096];"
                                     "while(fgets(l,sizeof l,stdin))fputs(l,stdout);return 0;}\n";
    const std::string exe = (dir / "copy").string();
    if (std::system(("tcc " + (dir / "copy.c").string() + " -o " + exe).c_str()) != 0)
        return 1;
    STestSet set;
    for (int i = 0; i < cases; ++i) {
        const std::string data = Data(bytes, unsigned(i));
        set.cases.push_back({data, data});
        std::ofstream(dir / (std::to_string(i) + ".in"), std::ios::binary) << data;
    }

    std::vector<double> alone, judge, judgeOne, programsInside;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < cases; ++i) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            const std::string input = (dir / (std::to_string(i) + ".in")).string();
            posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            char* args[] = {const_cast<char*>(exe.c_str()), nullptr};
            pid_t pid;
            posix_spawn(&pid, exe.c_str(), &actions, nullptr, args, environ);
            waitpid(pid, nullptr, 0);
            posix_spawn_file_actions_destroy(&actions);
        }
        alone.push_back(Ms(Clock::now() - start));

        for (int parallel : {0, 1}) {
            CJudgeRunner runner(TARN_JUDGE_HELPER);
            int accepted = 0;
            double inside = 0;
            start = Clock::now();
            runner.Start(exe, set, [&](const SCaseResult& r) {
                accepted += r.verdict == EVerdict::Accepted;
                inside += r.wallSeconds * 1000;
            },
                         {}, parallel);
            runner.Wait();
            (parallel ? judgeOne : judge).push_back(Ms(Clock::now() - start));
            if (parallel)
                programsInside.push_back(inside);
            if (accepted != cases)
                std::fprintf(stderr, "only %d of %d cases passed\n", accepted, cases);
        }
    }
    std::printf("%d cases of %.1f MB\n", cases, double(bytes) / (1024 * 1024));
    std::printf("alone     %9.1f ms\n", Median(alone));
    std::printf("judge     %9.1f ms  (%.2fx)\n", Median(judge), Median(judge) / Median(alone));
    std::printf("judge x1  %9.1f ms  (%.2fx; the programs' own wall time in it %.1f ms)\n", Median(judgeOne),
                Median(judgeOne) / Median(alone), Median(programsInside));

    std::string expected = Data(100u << 20, 7);
    std::string actual = expected;
    actual.back() = actual.back() == '\n' ? 'x' : '\n';
    std::vector<double> compare;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const SOutputDifference d = outputcompare::Compare(expected, actual);
        compare.push_back(Ms(Clock::now() - start));
        if (d.same)
            std::fprintf(stderr, "the difference was not found\n");
    }
    std::printf("compare   %9.1f ms  (two outputs of %zu MB)\n", Median(compare), expected.size() >> 20);
    fs::remove_all(dir);
    return 0;
}
