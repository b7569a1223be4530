// How soon Run's console is there: from opening the console window to the window shown with
// the program's first output on its screen, and the same with a paint of the window; and
// from Ctrl+C on a program that floods the console without line ends to its end report.
//   console_window_bench [runs]     (QT_QPA_PLATFORM=offscreen works)
#include "console/qt/CConsoleLauncher.h"
#include "console/qt/CConsoleWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    const fs::path dir = fs::temp_directory_path() / ("tarn-console-window-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "hello.c") << "#include <stdio.h>\nint main(void) { printf(\"ready\\n\"); getchar(); return 0; }\n";
    if (std::system(("tcc " + (dir / "hello.c").string() + " -o " + (dir / "hello").string()).c_str()) != 0)
        return 1;
    std::vector<double> opened, shown, painted;
    for (int i = 0; i < runs; ++i) {
        CConsoleLauncher launcher;
        QElapsedTimer clock;
        clock.start();
        SConsoleRequest request;
        request.program = (dir / "hello").string();
        request.workingDir = dir.string();
        request.environment = {"TERM=xterm-256color"};
        if (!launcher.Open(request))
            return 1;
        opened.push_back(double(clock.nsecsElapsed()) / 1e6);
        CConsoleWindow* w = launcher.OpenWindows().back();
        while (w->Session().Screen().LineText(0) != "ready")
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        shown.push_back(double(clock.nsecsElapsed()) / 1e6);
        w->repaint();
        painted.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(opened.begin(), opened.end());
    std::sort(shown.begin(), shown.end());
    std::sort(painted.begin(), painted.end());
    std::printf("open (window made and shown, program started): median %.1f ms, max %.1f ms\n",
                opened[opened.size() / 2], opened.back());
    std::printf("open -> program's first output on the screen: median %.1f ms, max %.1f ms\n",
                shown[shown.size() / 2], shown.back());
    std::printf("  ... and painted:                             median %.1f ms, max %.1f ms\n",
                painted[painted.size() / 2], painted.back());

    // Ctrl+C on a program that floods the console without line ends: from the key to the
    // end report on the screen, with the window painting as it does for a user.
    std::ofstream(dir / "flood.c") << "#include <stdio.h>\nint main(void) { for (unsigned long i = 0;; ++i) putchar('a' + (int)(i % 26)); }\n";
    if (std::system(("tcc " + (dir / "flood.c").string() + " -o " + (dir / "flood").string()).c_str()) != 0)
        return 1;
    std::vector<double> ended;
    for (int i = 0; i < std::max(runs / 2, 3); ++i) {
        CConsoleLauncher launcher;
        SConsoleRequest request;
        request.program = (dir / "flood").string();
        request.workingDir = dir.string();
        request.environment = {"TERM=xterm-256color"};
        if (!launcher.Open(request))
            return 1;
        CConsoleWindow* w = launcher.OpenWindows().back();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock.restart();
        w->Session().TypeText("c", CONSOLE_MOD_CTRL);
        while (w->Session().State() != CConsoleSession::EState::Ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ended.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ended.begin(), ended.end());
    std::printf("Ctrl+C on a flood without line ends -> end report: median %.1f ms, max %.1f ms\n",
                ended[ended.size() / 2], ended.back());
    fs::remove_all(dir);
    return 0;
}
