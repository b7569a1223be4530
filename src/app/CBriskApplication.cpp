/*
 * Guards Qt's event delivery against failed allocations: a handler that runs out of memory loses
 * its event, and the program goes on after an optional report.
 */
#include "app/CBriskApplication.h"

#include <new>

CBriskApplication::CBriskApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CBriskApplication::notify(QObject* pReceiver, QEvent* pEvent)
{
    try {
        return QApplication::notify(pReceiver, pEvent);
    } catch (const std::bad_alloc&) {
        // The report may deliver events of its own; m_bReporting keeps a failure among those from
        // starting a second report.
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
