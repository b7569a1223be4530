#pragma once

#include "compile/BuildTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace buildtest {

// Runs the event loop until done() holds; false when the deadline passes first.
inline bool SpinUntil(const std::function<bool()>& done, int deadlineMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace buildtest
