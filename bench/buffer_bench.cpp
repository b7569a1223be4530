// Load, save and edit figures of the text buffer on generated C source.
//
//   buffer_bench [size-MB=100] [--big]
//
// Every figure is printed twice where it matters: cold (first time in this fresh process,
// so every page of memory is touched for the first time) and warm (same again). With --big
// it also round-trips a 200 MB file and a single 50 MB line and checks them byte for byte.
#include "buffer/CCrystalTextBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn in TimeVim, so that vim runs with this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// A figure of /proc/self/status in KiB: "VmRSS:" now, "VmHWM:" the peak so far.
long StatusKiB(const char* pszKey)
{
    // Opened afresh on each call, because the kernel produces the figures when the file is read.
    // The key must carry its colon, as the number is parsed right behind it: strtol skips the
    // blanks and stops at the unit. A key that is not found gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t nKey = std::strlen(pszKey);
    while (std::getline(status, line))
        if (line.rfind(pszKey, 0) == 0)
            return std::strtol(line.c_str() + nKey, nullptr, 10);
    return -1;
}

long RssKiB()
{
    return StatusKiB("VmRSS:");
}

// Processor time of this process: on a machine shared with builds, wall time says as much
// about the neighbours as about the load.
double CpuSeconds()
{
    // This clock adds up all threads of the process, so work done in parallel can show more
    // processor time than wall time.
    timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Plausible C: functions, declarations, comments and blank lines, about 40 bytes a line.
std::string GenerateC(std::size_t nBytes)
{
    // Lines are drawn independently of each other, so each looks like C but the text as a whole
    // does not compile.
    static const char* const kLines[] = {
        "#include <stdio.h>",
        "/* compute the running total of the samples */",
        "static int total_of(const int *values, int count)",
        "{",
        "    int sum = 0;",
        "    for (int i = 0; i < count; ++i) {",
        "        sum += values[i] * weight_table[i % 16];",
        "        if (sum > LIMIT_VALUE) sum -= LIMIT_VALUE;",
        "    }",
        "    printf(\"total %d of %d samples\\n\", sum, count);",
        "    return sum; // done",
        "}",
        "",
        "struct point { double x, y; const char *label; };",
        "    result = compute_checksum(buffer, length, 0x1f);",
        "    memset(scratch_area, 0, sizeof scratch_area);",
        "        fprintf(stderr, \"cannot open %s\\n\", file_name);",
        "    const size_t header_length = read_header(stream, &header);",
        "    unsigned long long elapsed = clock_ticks() - started;",
        "            next->previous = node->previous; /* unlink */",
    };
    std::string out;
    // The loop can overshoot nBytes by at most one line and its newline. Every entry above is
    // shorter than 99 characters, so the spare 100 bytes keep the string from being reallocated.
    out.reserve(nBytes + 100);
    // A fixed seed makes the same size give the same bytes on every run, so figures from different
    // runs compare.
    std::mt19937 rng(42);
    while (out.size() < nBytes) {
        out += kLines[rng() % std::size(kLines)];
        out += '\n';
    }
    return out;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends as given, which the CR LF test and the byte comparison depend
    // on. The stream closes on return, so the file can be loaded straight afterwards.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Compares block by block, 1 MiB at a time, so that files of 200 MB need not be held in memory.
// Different lengths show up as different gcount values. With equal files of 2.5 MiB the reads give
// 1, 1, 0.5 and then 0 MiB, and the 0 ends the loop.
bool SameFile(const std::string& a, const std::string& b)
{
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    for (;;) {
        fa.read(ba.data(), std::streamsize(ba.size()));
        fb.read(bb.data(), std::streamsize(bb.size()));
        if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), std::size_t(fa.gcount())) != 0)
            return false;
        if (fa.gcount() == 0)
            return true;
    }
}

// Works on a copy, so the caller's order survives, and needs at least one value. Five values give
// the third smallest; 2000 give the one at index 1000, the upper of the two middle ones.
double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Runs vim on the file and returns (seconds, max RSS KiB), or a negative time without vim.
std::pair<double, long> TimeVim(const std::string& path)
{
    if (::access("/usr/bin/vim", X_OK) != 0)
        return {-1, 0};
    // With -u NONE no user settings or plugins are loaded, and qa! quits as soon as the file is
    // read, so the time is start-up plus load.
    const char* argv[] = {"vim", "-es", "-u", "NONE", "-c", "qa!", path.c_str(), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, "/usr/bin/vim", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return {-1, 0};
    int status = 0;
    // wait4 reports the usage of this one child, so its peak memory is not mixed with the
    // benchmark's own. Linux gives ru_maxrss in KiB.
    rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    return {Seconds(t0, Clock::now()), ru.ru_maxrss};
}

// Uses a buffer of its own, and overwrites out on every call.
void RoundTrip(const std::string& label, const std::string& path, const std::string& out)
{
    CCrystalTextBuffer buffer;
    const long rss0 = RssKiB();
    const auto t0 = Clock::now();
    const bool bLoaded = buffer.LoadTextFile(path);
    const auto t1 = Clock::now();
    // Read before the save, so that the growth printed is that of the load alone.
    const long rss1 = RssKiB();
    const bool bSaved = buffer.SaveTextFile(out);
    const auto t2 = Clock::now();
    const double mb = double(std::filesystem::file_size(path)) / 1e6;
    std::printf("%-16s load %s %.3f s, save %s %.3f s (%.0f MB, %d lines, +%.0f MB resident), identical: %s\n",
                label.c_str(), bLoaded ? "ok" : "FAILED", Seconds(t0, t1), bSaved ? "ok" : "FAILED",
                Seconds(t1, t2), mb, buffer.LineCount(), double(rss1 - rss0) / 1024,
                SameFile(path, out) ? "yes" : "NO");
}

} // namespace

// The stages share one buffer and build on each other: the cold load and save must come first,
// while the process has not yet handled the text in a buffer, and the random edits come only after
// the last timed save.
int main(int argc, char** argv)
{
    std::size_t nMB = 100;
    bool bBig = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--big") == 0)
            bBig = true;
        else
            nMB = std::size_t(std::atoi(argv[i]));
    }

    // The process id in the name keeps runs going on at the same time out of each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tarn-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "input.c").string();
    const std::string out = (dir / "output.c").string();
    {
        // The block ends the text's life before the memory baseline is taken. The product is
        // computed as size_t because nMB comes first; 3000 MB would not fit an int.
        const std::string text = GenerateC(nMB * 1000 * 1000);
        WriteFile(path, text);
    }
    const double fileMB = double(std::filesystem::file_size(path)) / 1e6;
    std::printf("input: %.1f MB of generated C\n", fileMB);

    CCrystalTextBuffer buffer;
    // Baseline for both memory ratios: what the process holds before the load is subtracted from
    // the figure after it and from the peak.
    const long rssBefore = RssKiB();
    // The peak so far is the generated text's: start it again from here.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double cpu0 = CpuSeconds();
    auto t0 = Clock::now();
    if (!buffer.LoadTextFile(path)) {
        std::printf("load failed\n");
        return 1;
    }
    const double coldLoad = Seconds(t0, Clock::now());
    const double coldCpu = CpuSeconds() - cpu0;
    const long rssAfter = RssKiB();
    const long hwmAfter = StatusKiB("VmHWM:");
    std::printf("lines: %d\n", buffer.LineCount());
    std::printf("LoadTextFile cold: %.3f s = %.0f MB/s (processor time %.3f s)\n", coldLoad, fileMB / coldLoad,
                coldCpu);
    // Status figures are in KiB, file sizes in millions of bytes. A growth of 150000 KiB prints as
    // 146.5 MB, and for a 100 MB file as 153.6 / 100 = 1.54 times its size.
    std::printf("resident after load: %.1f MB = %.2f x file size; peak during it %.2f x\n",
                double(rssAfter - rssBefore) / 1024, double(rssAfter - rssBefore) * 1024 / (fileMB * 1e6),
                double(hwmAfter - rssBefore) * 1024 / (fileMB * 1e6));

    t0 = Clock::now();
    buffer.SaveTextFile(out);
    const double coldSave = Seconds(t0, Clock::now());
    // The files are compared while the arguments are evaluated, when coldSave is already fixed, so
    // reading them back does not count.
    std::printf("SaveTextFile cold: %.3f s = %.0f MB/s (identical: %s)\n", coldSave, fileMB / coldSave,
                SameFile(path, out) ? "yes" : "NO");

    std::vector<double> loads, loadCpus, saves;
    for (int i = 0; i < 5; ++i) {
        // Runs before either clock starts, which keeps its cost out of the load figures.
        buffer.DiscardAll();
        const double c0 = CpuSeconds();
        t0 = Clock::now();
        buffer.LoadTextFile(path);
        loads.push_back(Seconds(t0, Clock::now()));
        loadCpus.push_back(CpuSeconds() - c0);
        t0 = Clock::now();
        buffer.SaveTextFile(out);
        saves.push_back(Seconds(t0, Clock::now()));
    }
    std::printf("LoadTextFile warm: median %.3f s = %.0f MB/s (processor time %.3f s)\n", Median(loads),
                fileMB / Median(loads), Median(loadCpus));
    std::printf("SaveTextFile warm: median %.3f s = %.0f MB/s (fsync included)\n", Median(saves), fileMB / Median(saves));

    const auto [vimTime, vimRss] = TimeVim(path);
    if (vimTime < 0)
        std::printf("vim: not installed, comparison skipped\n");
    else
        std::printf("vim -es -u NONE -c 'qa!': %.3f s = %.0f MB/s, max resident %.1f MB = %.2f x\n", vimTime,
                    fileMB / vimTime, double(vimRss) / 1024, double(vimRss) * 1024 / (fileMB * 1e6));

    // Editing a buffer of about 2.5 million lines.
    buffer.DiscardAll();
    buffer.LoadTextFile(path);
    // Stays valid through the edits below: the typed character adds no line, and every split is
    // undone before the next line is picked.
    const int nLines = buffer.LineCount();
    std::mt19937 rng(7);
    std::vector<double> typing;
    int nEndLine = 0, nEndChar = 0;
    for (int i = 0; i < 200000; ++i) {
        const int nLine = int(rng() % std::uint32_t(nLines));
        // The + 1 allows the position behind the last character, and keeps the divisor from being
        // zero: an empty line gives % 1, so position 0.
        const int nPos = int(rng() % std::uint32_t(buffer.LineLength(nLine) + 1));
        const auto a = Clock::now();
        buffer.EditInsert(nullptr, nLine, nPos, "x", nEndLine, nEndChar, ACT_TYPING);
        typing.push_back(Seconds(a, Clock::now()));
    }
    // The maximum shows single slow inserts that the median would hide.
    std::printf("EditInsert of one character at random places in %d lines: median %.3f us, max %.1f us\n",
                nLines, Median(typing) * 1e6, *std::max_element(typing.begin(), typing.end()) * 1e6);

    // Times a split and its undo as a pair, 2000 times over. The caller's pickLine chooses the
    // line on each turn, outside the timed part, so one routine serves both the fixed and the
    // random case.
    auto splitAndUndo = [&](const char* pszWhere, auto&& pickLine) {
        std::vector<double> splits, undos;
        for (int i = 0; i < 2000; ++i) {
            const int nLine = pickLine();
            const int nPos = buffer.LineLength(nLine) / 2;
            auto a = Clock::now();
            buffer.EditInsert(nullptr, nLine, nPos, "\r\n", nEndLine, nEndChar, ACT_TYPING);
            // Ends the split's time and starts the undo's.
            auto b = Clock::now();
            CPoint pt;
            buffer.UndoGroup(pt);
            auto c = Clock::now();
            splits.push_back(Seconds(a, b));
            undos.push_back(Seconds(b, c));
        }
        std::printf("split a line (CR LF) %s: median %.2f us; its UndoGroup: median %.2f us\n", pszWhere,
                    Median(splits) * 1e6, Median(undos) * 1e6);
    };
    splitAndUndo("in the middle", [&] { return nLines / 2; });
    splitAndUndo("at random lines", [&] { return int(rng() % std::uint32_t(nLines)); });

    // One group far larger than the history limit, as Tab over a long block makes it.
    {
        const int nBlock = 200000;
        auto a = Clock::now();
        // Everything up to CloseGroup is one group, so the single UndoGroup below is timed for the
        // whole block.
        buffer.OpenGroup(false);
        for (int i = 0; i < nBlock; ++i)
            buffer.EditInsert(nullptr, i, 0, "\t", nEndLine, nEndChar, ACT_INDENT);
        buffer.CloseGroup(nullptr);
        auto b = Clock::now();
        CPoint pt;
        buffer.UndoGroup(pt);
        auto c = Clock::now();
        std::printf("one group of %d records: %.1f ms; its UndoGroup: %.1f ms\n", nBlock,
                    Seconds(a, b) * 1e3, Seconds(b, c) * 1e3);
    }
    buffer.DiscardAll();

    if (bBig) {
        const std::string big = (dir / "big.c").string();
        // The generated string is a temporary, gone before RoundTrip takes its memory baseline.
        WriteFile(big, GenerateC(200 * 1000 * 1000));
        RoundTrip("200 MB file", big, out);
        std::filesystem::remove(big);
        const std::string line = (dir / "line.c").string();
        // Writes 50,000,002 bytes: the x characters and one CR LF, which must come back unchanged
        // too.
        WriteFile(line, std::string(50 * 1000 * 1000, 'x') + "\r\n");
        RoundTrip("one 50 MB line", line, out);
    }
    // Removes the generated input and every saved copy together.
    std::filesystem::remove_all(dir);
    return 0;
}
