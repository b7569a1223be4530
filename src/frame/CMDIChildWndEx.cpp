#include "frame/CMDIChildWndEx.h"

#include <QCloseEvent>

CMDIChildWndEx::CMDIChildWndEx(QWidget* parent) : QMdiSubWindow(parent) {}

CMDIChildWndEx::~CMDIChildWndEx() = default;

void CMDIChildWndEx::closeEvent(QCloseEvent* event)
{
    if (!m_closeHandler) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    // The owner closes the window later, outside this event, once the document agrees.
    event->ignore();
    m_closeHandler(*this);
}
