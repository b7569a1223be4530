#include "frame/CMainFrame.h"
#include "platform/qt/NativePath.h"

#include "frame/CMainFrameText.h"
#include "frame/CMDIChildWndEx.h"
#include "frame/CWinAppEx.h"
#include "frame/CWindowsDialog.h"
#include "platform/CDocument.h"
#include "res/ResourceIds.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

using mainframe::Res;
using mainframe::MenuSafe;

// The document windows: the tabbed area, the active document, the tabs' texts and buttons,
// the document list at the tabs' end, and files dropped onto the window.

void CMainFrame::AddChildFrame(CMDIChildWndEx* frame)
{
    m_mdiArea->addSubWindow(frame);
    // A rename (Save As) retitles the tab; the tab text needs its '&' escaped again.
    connect(frame, &QWidget::windowTitleChanged, this, [this] { OnChildrenChanged(); });
    frame->showMaximized();
    ActivateChild(frame);
    OnChildrenChanged();
}

void CMainFrame::KeepTabbedLayout()
{
    // The area maximises a newly active window only when the one before it was maximised and
    // still there; a closed window is neither, and the next one would show with a frame of
    // its own under the tabs.
    QMdiSubWindow* current = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    if (current && !current->isMaximized())
        current->showMaximized();
}

CMDIChildWndEx* CMainFrame::ActiveChild() const
{
    if (!m_mdiArea)
        return nullptr;
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    if (!active) {
        // The area forgets its active window while the main window is inactive (a dialog
        // is up, or the program has not been shown yet); the last one activated still counts.
        active = m_mdiArea->currentSubWindow();
    }
    if (!active && m_lastActive && m_mdiArea->subWindowList().contains(m_lastActive.data()))
        active = m_lastActive.data();
    return dynamic_cast<CMDIChildWndEx*>(active);
}

std::vector<CMDIChildWndEx*> CMainFrame::ChildFrames() const
{
    std::vector<CMDIChildWndEx*> frames;
    if (m_mdiArea)
        for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
            if (auto* child = dynamic_cast<CMDIChildWndEx*>(sub))
                frames.push_back(child);
    return frames;
}

void CMainFrame::ActivateChild(CMDIChildWndEx* frame)
{
    m_lastActive = frame;
    m_mdiArea->setActiveSubWindow(frame);
    if (QWidget* view = frame->ViewWidget())
        view->setFocus(Qt::OtherFocusReason);
    OnChildrenChanged();
}

void CMainFrame::OnChildrenChanged()
{
    CMDIChildWndEx* child = ActiveChild();
    const QString app = Res(IDR_MAINFRAME);
    setWindowTitle(child ? child->windowTitle() + QStringLiteral(" - ") + app : app);
    const bool wantDocumentMenus = !ChildFrames().empty();
    if (wantDocumentMenus != m_bDocumentMenus)
        ShowMenus(wantDocumentMenus ? m_documentMenus : m_mainMenus);
    KeepTabbedLayout();
    UpdateTabTexts();
    UpdateTabCloseButtons();
    PlaceDocumentMenuButton();
    if (onChildrenChanged)
        onChildrenChanged();
}

void CMainFrame::ShowWindowsDialog()
{
    CWindowsDialog dialog(*this);
    dialog.exec();
}

void CMainFrame::FillDocumentMenu(QMenu& menu)
{
    menu.clear();
    CMDIChildWndEx* active = ActiveChild();
    for (CMDIChildWndEx* child : ChildFrames()) {
        QAction* action = menu.addAction(MenuSafe(child->windowTitle()));
        action->setCheckable(true);
        action->setChecked(child == active);
        connect(action, &QAction::triggered, this, [this, frame = QPointer<CMDIChildWndEx>(child)] {
            if (frame)
                ActivateChild(frame);
        });
    }
}

void CMainFrame::PlaceDocumentMenuButton()
{
    auto* tabs = m_mdiArea ? m_mdiArea->findChild<QTabBar*>() : nullptr;
    if (!tabs || !m_documentMenuButton)
        return;
    const bool bShow = tabs->isVisible() && !ChildFrames().empty();
    m_documentMenuButton->setVisible(bShow);
    if (!bShow)
        return;
    const QRect bar = tabs->geometry();
    const int side = bar.height();
    m_documentMenuButton->setGeometry(bar.right() - side + 1, bar.top(), side, side);
    m_documentMenuButton->raise();
}

// The tab bar reads '&' as a mnemonic marker, so "a & b.c" would show as "a _b.c". A modified
// document shows "*" after its name (the window title keeps the name alone). The area's
// window list follows the tab order, moves included.
void CMainFrame::UpdateTabTexts()
{
    auto* tabs = m_mdiArea ? m_mdiArea->findChild<QTabBar*>() : nullptr;
    if (!tabs)
        return;
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < tabs->count() && i < windows.size(); ++i) {
        QString text = MenuSafe(windows[i]->windowTitle());
        if (auto* child = dynamic_cast<CMDIChildWndEx*>(windows[i]))
            if (const CDocument* doc = child->GetActiveDocument(); doc && doc->IsModified())
                text += QLatin1Char('*');
        if (tabs->tabText(i) != text)
            tabs->setTabText(i, text);
    }
}

void CMainFrame::UpdateTabCloseButtons()
{
    auto* tabs = m_mdiArea ? m_mdiArea->findChild<QTabBar*>() : nullptr;
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i)
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = tabs->tabButton(i, side))
                button->setVisible(i == tabs->currentIndex());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    activateWindow();
    DropFiles(*event->mimeData());
}

void CMainFrame::DropFiles(const QMimeData& data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths.push_back(nativepath::FromUrl(url));
    for (const std::string& path : paths)
        m_app.OpenDocumentFile(path);
}
