#pragma once

#include "support/WaitUntil.h"

#include <QCoreApplication>

// Runs the event loop until done() holds, deleting what was deleted later on the way (a
// closed window); false if it still does not after the deadline.
inline bool SpinUntil(const std::function<bool()>& done, int deadlineMs = 30000)
{
    return WaitUntil(done, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }, std::chrono::milliseconds(deadlineMs));
}
