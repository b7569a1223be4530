#pragma once

// Run's way to a console window: every Run opens a window of its own, which lives until the
// user closes it, independently of the document windows.

#include "compile/CProgramConsole.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CConsoleWindow;

class CConsoleLauncher final : public CProgramConsole {
public:
    CConsoleLauncher() = default;
    // Closes the consoles still open, ending their programs.
    ~CConsoleLauncher() override;
    CConsoleLauncher(const CConsoleLauncher&) = delete;
    CConsoleLauncher& operator=(const CConsoleLauncher&) = delete;

    bool Open(const SConsoleRequest& request) override;
    // A console whose program a debugger starts on the terminal it names; null on failure.
    CConsoleWindow* OpenTerminal(const SConsoleRequest& request, std::string& terminal, std::string& error);
    // Run's consoles offer this, with the program's path, when the program died by a signal.
    std::function<void(const std::string& program)> onDebugAgain;

    // The consoles still open (closed ones drop out by themselves).
    std::vector<CConsoleWindow*> OpenWindows() const;

private:
    void Show(CConsoleWindow* window);
    std::vector<QPointer<CConsoleWindow>> m_windows;
};
