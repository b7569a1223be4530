#pragma once

#include <QApplication>

#include <functional>

// The program's application object. An allocation failure inside any event handler is
// caught here instead of ending the program: the change under way is lost, but every other
// document stays open and can be saved.
class CQtApplication : public QApplication {
public:
    CQtApplication(int& argc, char** argv);

    bool notify(QObject* pReceiver, QEvent* pEvent) override;

    // Told once the failure has been caught (not again while it is telling the user).
    void SetOutOfMemoryHandler(std::function<void()> handler) { m_onOutOfMemory = std::move(handler); }

private:
    std::function<void()> m_onOutOfMemory;
    bool m_bReporting = false;
};
