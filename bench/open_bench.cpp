// Opening a big file in the real program, end to end, in a private Xvfb: tarnc (the release
// build beside this benchmark) is started on a generated C file and reports, through its
// frame timestamps, when each frame holding the text view reached the X server.
//
//   open_bench [--tarnc PATH] [--dir DIR] [--runs N] [--keep] [MB ...]   (default 50 100 1024)
//
// For each size, per run: process start and the open to the first frame with the coloured
// text; Ctrl+End at once (while the work after the first frame may still run) and again once
// the program is idle, each to the frame showing the end; the peak RSS (VmHWM) as a multiple
// of the file, also less the same program's peak with an empty document (Qt's baseline).
// vim -es's load of the same file is shown beside it when vim is installed. The files are
// read once before the runs, so the figures are for the page cache; they are removed at
// the end unless --keep.

#include "XSession.h"

#include <sys/stat.h>

using namespace xbench;

namespace {

struct SRun {
    double startToFrame, openToFrame, load, jumpAtOnce, jumpIdle;
    long hwmKb;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A frame that shows the document's lines from line nFirst on (or any, for -1).
bool IsFrameOf(const SEvent& e, long long nLines, long long nFirstAtLeast)
{
    return e.name == "frame" && e.b == nLines && e.a >= nFirstAtLeast;
}

long BaselineKb(const CXServer& x, const std::string& tarnc)
{
    CTarnc app(x, tarnc, {});
    app.WaitFor("frame", 20000);
    app.WaitIdle(500, 10000);
    return StatusKb(app.Pid(), "VmHWM");
}

SRun OpenOnce(const CXServer& x, const std::string& tarnc, const std::string& path, int timeoutMs)
{
    SRun r{};
    CTarnc app(x, tarnc, {path});
    const SEvent open = app.WaitFor("open", timeoutMs);
    const SEvent opened = app.WaitFor("opened", timeoutMs);
    const long long nLines = opened.a;
    const SEvent first = app.WaitFor([&](const SEvent& e) { return IsFrameOf(e, nLines, 0); }, timeoutMs,
                                     "the first frame");
    r.startToFrame = Ms(first.ns - app.StartNs());
    r.openToFrame = Ms(first.ns - open.ns);
    r.load = Ms(opened.ns - open.ns);

    const Window w = app.FindWindow(timeoutMs);
    app.Focus(w);
    // The last screen starts at least a screenful above the last line.
    const long long nEndTop = std::max(1LL, nLines - 200);
    long long t0 = Now();
    x.Key(XK_End, {XK_Control_L});
    SEvent end = app.WaitFor([&](const SEvent& e) { return IsFrameOf(e, nLines, nEndTop); }, timeoutMs,
                             "the frame after Ctrl+End");
    r.jumpAtOnce = Ms(end.ns - t0);

    x.Key(XK_Home, {XK_Control_L});
    app.WaitFor([&](const SEvent& e) { return IsFrameOf(e, nLines, 0) && e.a == 0; }, timeoutMs,
                "the frame after Ctrl+Home");
    app.WaitIdle(500, 120000);
    t0 = Now();
    x.Key(XK_End, {XK_Control_L});
    end = app.WaitFor([&](const SEvent& e) { return IsFrameOf(e, nLines, nEndTop); }, timeoutMs,
                      "the frame after the second Ctrl+End");
    r.jumpIdle = Ms(end.ns - t0);
    app.WaitIdle(500, 120000);
    r.hwmKb = StatusKb(app.Pid(), "VmHWM");
    return r;
}

// vim's load of the file in silent ex mode, without settings or a swap file; -1 without vim.
double VimLoadMs(const std::string& path)
{
    if (access("/usr/bin/vim", X_OK) != 0)
        return -1;
    const long long t0 = Now();
    const pid_t pid = Spawn({"/usr/bin/vim", "-es", "-n", "-u", "NONE", "-i", "NONE", "-N", "+q", path}, {});
    waitpid(pid, nullptr, 0);
    Children().erase(std::remove(Children().begin(), Children().end(), pid), Children().end());
    return Ms(Now() - t0);
}

} // namespace

int main(int argc, char** argv)
{
    SProgramOptions options;
    int runs = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options.Take(argc, argv, i))
            continue;
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::atoi(arg.c_str()) > 0)
            sizes.push_back(std::atoi(arg.c_str()));
        else
            Fail("usage: open_bench [--tarnc PATH] [--dir DIR] [--runs N] [--keep] [MB ...]");
    }
    if (sizes.empty())
        sizes = {50, 100, 1024};
    options.CheckProgram();
    const std::string& tarnc = options.tarnc;

    CXServer x;
    std::printf("tarnc %s under Xvfb %s; load average %s\n", tarnc.c_str(), x.Name().c_str(),
                LoadAverage().c_str());
    const long baseKb = BaselineKb(x, tarnc);
    std::printf("empty document: peak RSS %.1f MB (the baseline)\n", baseKb / 1024.0);

    for (int mb : sizes) {
        const std::string path = SourceFile(options.dir, mb);
        struct stat st{};
        stat(path.c_str(), &st);
        const double fileKb = double(st.st_size) / 1024.0;
        Warm(path);
        const int timeoutMs = 60000 + mb * 100;
        std::vector<SRun> results;
        for (int run = 0; run < runs; ++run)
            results.push_back(OpenOnce(x, tarnc, path, timeoutMs));
        const double vim = VimLoadMs(path);

        std::printf("\n%d MB (%lld bytes), %d runs, load average %s\n", mb, static_cast<long long>(st.st_size), runs,
                    LoadAverage().c_str());
        std::printf("  %-38s %s\n", "", "median   (each run)");
        const auto row = [&](const char* name, double SRun::*field) {
            std::vector<double> v;
            std::string each;
            for (const SRun& r : results) {
                v.push_back(r.*field);
                char one[32];
                std::snprintf(one, sizeof one, " %.1f", r.*field);
                each += one;
            }
            std::printf("  %-38s %7.1f ms  (%s )\n", name, Median(v), each.c_str() + 1);
        };
        row("process start to first coloured frame", &SRun::startToFrame);
        row("open to first coloured frame", &SRun::openToFrame);
        row("  of which the load", &SRun::load);
        row("Ctrl+End at once to its frame", &SRun::jumpAtOnce);
        row("Ctrl+End when idle to its frame", &SRun::jumpIdle);
        if (vim >= 0)
            std::printf("  %-38s %7.1f ms\n", "vim -es -n load and quit (reference)", vim);
        std::vector<double> hwm;
        for (const SRun& r : results)
            hwm.push_back(double(r.hwmKb));
        const double peak = Median(hwm);
        std::printf("  peak RSS %.1f MB = %.2fx the file; less the baseline %.2fx\n", peak / 1024.0, peak / fileKb,
                    (peak - double(baseKb)) / fileKb);
        if (!options.keep)
            std::filesystem::remove(path);
    }
    return 0;
}
