#include "frame/CMainFrame.h"

#include "frame/CMDIChildWndEx.h"
#include "frame/CQuickCustomize.h"
#include "host/CQtDropData.h"
#include "host/QtKeyMap.h"
#include "res/ResAccelerators.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>

// Keys the focused window left unused, and the events the frame watches on other widgets.

bool CMainFrame::TranslateAccelerator(unsigned vk, unsigned mods)
{
    const auto cmd = ResAccelerators(IDR_MAINFRAME).Translate(vk, mods);
    if (!cmd)
        return false;
    // A disabled command does nothing, as its menu item could not be chosen either.
    CCmdUI ui(*cmd);
    UpdateCmdUI(ui);
    if (ui.m_enabled.value_or(true))
        OnCmdMsg(*cmd);
    return true;
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // Keys reach the frame only when the focused window did not use them (a text view
    // tries its own table first).
    const unsigned vk = VirtualKeyOf(event->key(), event->modifiers());
    if (vk && TranslateAccelerator(vk, AccelModifiersOf(event->modifiers()))) {
        event->accept();
        return;
    }
    // Ctrl+F4 closes the active document window, as in every multiple-document program.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        if (CMDIChildWndEx* child = ActiveChild())
            child->close();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::ActivateMenuBar()
{
    // As on the Linux desktops: the first menu opens, its items wait for the arrows, and
    // the arrows move on to the other menus; Esc gives the keys back.
    if (!menuBar()->actions().isEmpty())
        menuBar()->setActiveAction(menuBar()->actions().front());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // F10 activates the menu bar from anywhere in the window, as on the desktops our users
    // know.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && widget &&
            widget->window() == this && !QApplication::activePopupWidget() && menuBar()->isVisible()) {
            ActivateMenuBar();
            return true;
        }
    }
    if (m_quickCustomize->HandleEvent(watched, event))
        return true;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && IsMenuBarMenu(*menu))
            if (OnMenuTitleClick(*menu, *static_cast<QMouseEvent*>(event)))
                return true;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        if (qobject_cast<QTabBar*>(watched) && watched->parent() == m_mdiArea)
            PlaceDocumentMenuButton();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // The document tabs take held text to bring a document forward; files dropped on
        // them still open, as anywhere in the window.
        if (qobject_cast<QTabBar*>(watched) && watched->parent() == m_mdiArea) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (CQtDropData::CarriesFiles(drop->mimeData())) {
                drop->acceptProposedAction();
                if (event->type() == QEvent::Drop)
                    DropFiles(*drop->mimeData());
                return true;
            }
        }
        break;
    case QEvent::KeyPress:
        // Esc closing a menu of the menu bar leaves the bar waiting for keys; one Esc must
        // give them back to the window the menu was opened from.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && IsMenuBarMenu(*menu))
                QTimer::singleShot(0, this, [this] { LeaveMenuBar(); });
        break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        ScheduleIdleUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
