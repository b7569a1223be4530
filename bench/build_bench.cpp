// What a Compile costs us on top of the compiler's own run.
//   build_bench [runs]
// Prints medians in milliseconds:
//   logic    - OnCompile to the finished report with a runner that completes at once
//              (path work, compiler lookup, list updates), into a null sink and into the
//              real output pane (offscreen), there until its list is painted
//   spawn    - /bin/true through CQtProcessRunner vs posix_spawn + waitpid
//   compile  - a real tcc compile through the IDE vs the same tcc run by posix_spawn; the
//              IDE's figure into a null sink and into the real output pane until painted
#include "compile/CBuildCommands.h"
#include "compile/CBuildOutput.h"
#include "frame/COutputWnd.h"
#include "platform/CProfile.h"
#include "platform/CPromptService.h"
#include "platform/qt/CQtProcessRunner.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct NullOutput : CBuildOutput {
    // Counts compile and run lines together, and starts again at 0 whenever the compile list is
    // cleared.
    size_t items = 0;
    void ClearCompileList() override { items = 0; }
    void AddCompileLine(std::string_view) override { ++items; }
    void AddRunLine(std::string_view) override { ++items; }
    void ShowCompileList() override {}
    void ShowRunList() override {}
};

struct NoPrompts : CPromptService {
    // Answers at once, so that no modal dialog can hold up a timed run; the file choosers below
    // return an empty optional.
    int MessageBox(std::string_view, std::string_view, unsigned) override { return IDOK; }
    std::optional<std::string> ChooseOpenFile(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::optional<std::string> ChooseSaveFile(std::string_view, std::string_view, std::string_view) override { return {}; }
};

// Finishes every process at once with a typical compiler complaint.
struct InstantRunner : CProcessRunner {
    // Calls done before returning, so the completion runs inside the caller's own call. The logic
    // timings depend on this: they stop the clock as soon as OnCompile returns, without pumping
    // events for a result.
    bool Start(const std::string&, const std::vector<std::string>&, const std::string&, Completion done) override
    {
        SProcessResult r;
        r.output = "/home/user/c/hello.c:4: error: ';' expected (got \"return\")\n";
        done(r);
        return true;
    }
    // Nothing outlives Start, so there is never a process to report as running or to cancel.
    bool IsRunning() const override { return false; }
    void Cancel() override {}
    bool StartDetached(const std::string&, const std::vector<std::string>&, const std::string&) override { return true; }
};

// Notes paints inside the output pane: the report has reached the pixels.
struct PaintWatch : QObject {
    QWidget* pane = nullptr;
    bool painted = false;
    // Installed on the application, so it sees events bound for any widget. Only descendants of
    // pane count, because isAncestorOf is false for pane itself. Returning false lets the event go
    // on to its receiver.
    bool eventFilter(QObject* object, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && object->isWidgetType() && pane->isAncestorOf(static_cast<QWidget*>(object)))
            painted = true;
        return false;
    }
    // Clears the flag first, so a paint from before the call doesn't count, then pumps events
    // until a new one arrives. After 5000 ms it gives up and returns normally, which keeps a pane
    // that never paints from hanging the run.
    void Settle()
    {
        painted = false;
        QElapsedTimer clock;
        clock.start();
        while (!painted && clock.elapsed() < 5000)
            QCoreApplication::processEvents();
    }
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count yields the upper of
// the two middle values: for 60 samples that is index 30. The vector must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs argv with both output streams on one pipe, reads it to the end, reaps the child:
// the least any program can do to capture a compiler.
double SpawnDirect(const std::vector<std::string>& argv)
{
    // The clock starts before the pipe is made, so pipe and argument setup count as part of the
    // baseline.
    const auto t0 = Clock::now();
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // These actions run in the child in the order added: stdout and stderr both become the pipe's
    // write end, then the child drops its unused read end.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    // The pointers refer to the strings in argv, which outlive the call. posix_spawn does not
    // search PATH, so the first entry has to be a path to the program.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) != 0)
        std::abort();
    // The parent must give up its write end, or read would never see end of file and the loop
    // below would block for good.
    close(fds[1]);
    char buf[65536];
    // Draining comes before waitpid: a child that fills the pipe blocks until someone reads, and
    // would never exit if it were waited for first.
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
    close(fds[0]);
    int status;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return Ms(Clock::now() - t0);
}

// Pumps the event loop until the completion sets done. The lambda holds a reference to that local,
// which stays valid because the function can't return earlier. WaitForMoreEvents sleeps between
// events instead of spinning.
double ThroughRunner(CQtProcessRunner& runner, const std::string& program, const std::vector<std::string>& args)
{
    bool done = false;
    const auto t0 = Clock::now();
    runner.Start(program, args, {}, [&](const SProcessResult&) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Ms(Clock::now() - t0);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, since that is when Qt picks its platform
    // plugin.
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // At least 5 runs, so Median always has samples: an argument of 2, or one that isn't a number,
    // gives 5.
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    NullOutput out;
    NoPrompts prompts;
    CMemoryProfile profile;

    {
        InstantRunner instant;
        CBuildCommands build(out, prompts, instant, profile, SBuildEnvironment::Current());
        std::vector<double> t;
        // One pass is short, so this section takes twenty times the samples: 1200 for the default
        // 60 runs.
        for (int i = 0; i < runs * 20; ++i) {
            const auto t0 = Clock::now();
            build.OnCompile("/home/user/c/hello.c");
            t.push_back(Ms(Clock::now() - t0));
        }
        std::printf("logic    median %.4f ms (OnCompile to report, %d runs)\n", Median(t), runs * 20);
    }
    COutputWnd pane;
    pane.resize(900, 250);
    pane.show();
    PaintWatch watch;
    watch.pane = &pane;
    app.installEventFilter(&watch);
    // Lets the pane's first paint after show happen here, outside the timed loop.
    watch.Settle();
    {
        InstantRunner instant;
        CBuildCommands build(pane, prompts, instant, profile, SBuildEnvironment::Current());
        std::vector<double> t;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            build.OnCompile("/home/user/c/hello.c");
            // OnCompile has already delivered its report by now, so this waits for the paint that
            // follows it.
            watch.Settle();
            t.push_back(Ms(Clock::now() - t0));
        }
        std::printf("logic    median %.4f ms into the output pane, painted (%d runs)\n", Median(t), runs);
    }

    CQtProcessRunner runner;
    {
        std::vector<double> direct, ours;
        // The two ways alternate within one loop, so a change in machine load falls on both.
        for (int i = 0; i < runs; ++i) {
            direct.push_back(SpawnDirect({"/bin/true"}));
            ours.push_back(ThroughRunner(runner, "/bin/true", {}));
        }
        // The overhead is the difference of the two medians, not the median of the paired
        // differences.
        std::printf("spawn    direct %.3f ms, runner %.3f ms, overhead %.3f ms\n", Median(direct),
                    Median(ours), Median(ours) - Median(direct));
    }

    const fs::path dir = fs::temp_directory_path() / "tarn-build-bench";
    fs::create_directories(dir);
    const fs::path src = dir / "hello.c";
    // The temporary stream closes at the end of this statement, so the source is on disk before a
    // compiler reads it.
    std::ofstream(src) << "#include <stdio.h>\nint main(void) { printf(\"hi\\n\"); return 0; }\n";
    const std::string exe = (dir / "hello").string();
    const std::string tcc = "/usr/bin/tcc";
    // Without tcc at this path the compile figures are left out and the benchmark still succeeds.
    if (fs::exists(tcc)) {
        CBuildCommands build(out, prompts, runner, profile, SBuildEnvironment{{}, "/usr/bin"});
        std::vector<double> direct, ours;
        for (int i = 0; i < runs; ++i) {
            direct.push_back(SpawnDirect({tcc, src.string(), "-o", exe}));
            const auto t0 = Clock::now();
            build.OnCompile(src.string());
            // The real runner finishes through the event loop, so events must be pumped here for
            // the compile to end.
            while (build.IsCompiling())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ours.push_back(Ms(Clock::now() - t0));
        }
        std::printf("compile  tcc alone %.3f ms, through the IDE %.3f ms, overhead %.3f ms\n",
                    Median(direct), Median(ours), Median(ours) - Median(direct));
        CBuildCommands shown(pane, prompts, runner, profile, SBuildEnvironment{{}, "/usr/bin"});
        std::vector<double> painted;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            shown.OnCompile(src.string());
            while (shown.IsCompiling())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            watch.Settle();
            painted.push_back(Ms(Clock::now() - t0));
        }
        // Compared with the direct tcc samples from the loop above, which are not taken again for
        // this figure.
        std::printf("compile  into the output pane, painted: %.3f ms, overhead %.3f ms\n", Median(painted),
                    Median(painted) - Median(direct));
    }
    fs::remove_all(dir);
    return 0;
}
