#include "app/CQtApplication.h"

#include "host/FrameTiming.h"

#include <new>

CQtApplication::CQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CQtApplication::notify(QObject* pReceiver, QEvent* pEvent)
{
    try {
        if (frametiming::Enabled() &&
            (pEvent->type() == QEvent::UpdateRequest || pEvent->type() == QEvent::Expose)) {
            // A top-level window paints and flushes its backing store inside these events.
            const bool bResult = QApplication::notify(pReceiver, pEvent);
            frametiming::FrameFlushed();
            return bResult;
        }
        return QApplication::notify(pReceiver, pEvent);
    } catch (const std::bad_alloc&) {
        if (m_onOutOfMemory && !m_bReporting) {
            m_bReporting = true;
            try {
                m_onOutOfMemory();
            } catch (const std::bad_alloc&) {
                // Not even the message fits; the program still goes on.
            }
            m_bReporting = false;
        }
        return false;
    }
}
