#include "console/qt/CConsoleLauncher.h"

#include "console/ConsoleEncoding.h"
#include "console/qt/CConsoleWindow.h"

#include <QTimer>

#include <algorithm>

CConsoleLauncher::~CConsoleLauncher()
{
    for (CConsoleWindow* window : OpenWindows())
        delete window;
}

bool CConsoleLauncher::Open(const SConsoleRequest& request)
{
    auto* window = new CConsoleWindow();
    // A console left open does not keep the IDE running once its main window is closed.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    SConsoleStart start;
    start.program = request.program;
    start.workingDir = request.workingDir;
    start.environment = request.environment;
    start.encoding = ConsoleEncodingFromName(request.encoding);
    std::string error;
    if (!window->Start(start, error)) {
        delete window;
        return false;
    }
    if (onDebugAgain)
        window->onDebugAgain = [this, program = request.program] {
            if (onDebugAgain)
                onDebugAgain(program);
        };
    Show(window);
    return true;
}

CConsoleWindow* CConsoleLauncher::OpenTerminal(const SConsoleRequest& request, std::string& terminal,
                                               std::string& error)
{
    auto* window = new CConsoleWindow();
    window->setAttribute(Qt::WA_QuitOnClose, false);
    SConsoleStart start;
    start.program = request.program;
    start.workingDir = request.workingDir;
    start.encoding = ConsoleEncodingFromName(request.encoding);
    if (!window->StartTerminal(start, terminal, error)) {
        delete window;
        return nullptr;
    }
    Show(window);
    return window;
}

void CConsoleLauncher::Show(CConsoleWindow* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
    // A menu that started Run gives the focus back to the main window as it closes: take it
    // again once that has happened, so that typing goes to the program.
    QTimer::singleShot(50, window, [window] {
        window->raise();
        window->activateWindow();
    });
    std::erase_if(m_windows, [](const QPointer<CConsoleWindow>& w) { return w.isNull(); });
    m_windows.emplace_back(window);
}

std::vector<CConsoleWindow*> CConsoleLauncher::OpenWindows() const
{
    std::vector<CConsoleWindow*> open;
    for (const auto& w : m_windows)
        if (w)
            open.push_back(w.data());
    return open;
}
