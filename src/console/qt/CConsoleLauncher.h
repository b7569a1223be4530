#pragma once

// Run's way to a console window: every Run opens a window of its own, which lives until the
// user closes it, independently of the document windows.

#include "compile/CProgramConsole.h"

#include <QPointer>
#include <QWidget>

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

    // The consoles still open (closed ones drop out by themselves).
    std::vector<CConsoleWindow*> OpenWindows() const;

private:
    std::vector<QPointer<CConsoleWindow>> m_windows;
};
