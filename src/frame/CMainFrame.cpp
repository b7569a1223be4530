/*
 * Builds the main window in two stages and routes its commands. The constructor registers handlers
 * and prepares a zero-delay timer; LoadFrame then creates the widgets those handlers use, so it
 * must run before a command or an idle update reaches them. A command goes from OnCmdMsg through a
 * freshly made router, and UpdateCmdUI asks the same route for a command's state. Running a
 * command schedules IdleUpdate, which refreshes buttons, indicators and tab texts. The layout is
 * restored near the end of the build and stored when a close goes through.
 */
#include "frame/CMainFrame.h"

#include "frame/CMDIChildWndEx.h"
#include "frame/CMainFrameText.h"
#include "frame/CMenuBuilder.h"
#include "frame/COutputWnd.h"
#include "frame/CQuickCustomize.h"
#include "frame/CUserToolbar.h"
#include "frame/CWinAppEx.h"
#include "platform/CDocument.h"
#include "res/icons/ResIcons.h"
#include "res/ResCommands.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

using mainframe::Res;

// The frame's life and its commands. Its other jobs live beside it: keys and events
// (CMainFrameEvents), menus (CMainFrameMenus), the status bar (CMainFrameStatusBar), the
// docking panes (CMainFramePanes), the document windows and tabs (CMainFrameDocuments) and
// the looks (CMainFrameLooks).

namespace {

// Stored with the layout and demanded again on restore: restoreState refuses a state saved under
// another number, and the layout as built then stands.
constexpr int kStateVersion = 1;

} // namespace

// The toolbars get callbacks into this frame. m_idleTimer is declared after m_toolbars and so does
// not exist yet while they are constructed; the callbacks may run only later.
CMainFrame::CMainFrame(CWinAppEx& app)
    : m_app(app),
      m_toolbars(*this, app, [this](UINT id) { OnCmdMsg(id); }, [this] { ScheduleIdleUpdate(); }),
      m_personalizer(app), m_quickCustomize(std::make_unique<CQuickCustomize>(*this))
{
    m_app.m_nLookId = UINT(m_app.GetInt("ApplicationLook", int(ID_VIEW_APPLOOK_VS_2008)));
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(Res(IDR_MAINFRAME));
    setWindowIcon(AppIcon());
    RegisterCommands();
    // Single shot at 0 ms: the pass runs once control is back in the event loop, after the events
    // already waiting.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(0);
    connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::IdleUpdate);
}

CMainFrame::~CMainFrame()
{
    // The area announces activations while its windows go down; this frame is gone by then.
    if (m_mdiArea)
        m_mdiArea->disconnect(this);
    // Installed by LoadFrame; Qt ignores the removal if that never ran.
    qApp->removeEventFilter(this);
}

bool CMainFrame::LoadFrame()
{
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setDocumentMode(true);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setTabShape(QTabWidget::Rounded);
    // Document tabs carry names only, sized to their text, as in the other document lists.
    if (auto* tabs = m_mdiArea->findChild<QTabBar*>()) {
        tabs->setExpanding(false);
        tabs->setIconSize(QSize(0, 0));
        // Text dragged onto a tab and held there brings its document forward to drop into.
        tabs->setChangeCurrentOnDrag(true);
        tabs->setAcceptDrops(true);
    }
    setCentralWidget(m_mdiArea);
    // sub is null when no window is active; m_lastActive then keeps the previous one, which
    // ActiveChild can fall back on.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub)
            m_lastActive = sub;
        KeepTabbedLayout();
        OnChildrenChanged();
        if (auto* child = dynamic_cast<CMDIChildWndEx*>(sub))
            if (QWidget* view = child->ViewWidget())
                view->setFocus(Qt::OtherFocusReason);
        ScheduleIdleUpdate();
    });

    // The document menu sits at the right end of the tab row; only the active tab has a
    // close button.
    m_documentMenuButton = new QToolButton(m_mdiArea);
    m_documentMenuButton->setObjectName(QStringLiteral("DocumentMenuButton"));
    m_documentMenuButton->setAutoRaise(true);
    m_documentMenuButton->setPopupMode(QToolButton::InstantPopup);
    auto* documents = new QMenu(m_documentMenuButton);
    connect(documents, &QMenu::aboutToShow, this, [this, documents] { FillDocumentMenu(*documents); });
    m_documentMenuButton->setMenu(documents);
    if (auto* tabs = m_mdiArea->findChild<QTabBar*>()) {
        tabs->installEventFilter(this);
        connect(tabs, &QTabBar::currentChanged, this, [this] { UpdateTabCloseButtons(); });
    }

    // Toolbars and docks must exist before RestoreWorkspace, since restoreState finds them by
    // object name. The look comes after the document button and the output pane, which ApplyLook
    // passes over while they are null.
    BuildMenus();
    m_toolbars.Create();
    m_personalizer.SetBasicCommands(BasicCommands());
    BuildStatusBar();
    CreateDockingPanes();
    ApplyLook(m_app.m_nLookId);
    RestoreWorkspace();
    setAcceptDrops(true);
    // Set on the application, not on this window, so that eventFilter also sees the events of
    // menus and other widgets.
    qApp->installEventFilter(this);
    OnChildrenChanged();
    return true;
}

void CMainFrame::RegisterCommands()
{
    OnCommandId(ID_WINDOW_MANAGER, [this] { ShowWindowsDialog(); });
    OnCommandId(ID_VIEW_CUSTOMIZE, [this] { ShowCustomizeDialog(); });
    OnCommandRange(ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_WINDOWS_7, [this](UINT id) { ApplyLook(id); });
    OnUpdateRange(ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_WINDOWS_7,
                  [this](CCmdUI& ui) { UpdateLookCommand(ui); });

    OnCommandId(ID_VIEW_TOOLBAR, [this] {
        QToolBar* bar = m_toolbars.StandardToolBar();
        bar->setVisible(!bar->isVisible());
    });
    OnUpdateId(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) { ui.SetCheck(m_toolbars.StandardToolBar()->isVisible()); });
    OnCommandId(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    OnUpdateId(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { ui.SetCheck(statusBar()->isVisible()); });
    for (const SPane& pane : Panes()) {
        // The id is copied into the handler and the dock looked up when the command runs, so
        // registering can precede CreateDockingPanes.
        OnCommandId(pane.command, [this, id = pane.command] {
            QDockWidget* dock = PaneById(id);
            dock->setVisible(!dock->isVisible());
            // A pane tabbed with others can be shown yet stay behind them.
            if (dock->isVisible())
                dock->raise();
        });
        OnUpdateId(pane.command, [this](CCmdUI& ui) { ui.SetCheck(PaneById(ui.m_nID)->isVisible()); });
    }

    // The whole id range is claimed here and matched against the toolbars present at the time; an
    // id without a toolbar does nothing.
    OnCommandRange(CUserToolbar::kFirstId, CUserToolbar::kLastId, [this](UINT id) {
        for (CUserToolbar* bar : m_toolbars.UserToolbars())
            if (bar->Id() == id)
                bar->setVisible(!bar->isVisible());
    });
    OnUpdateRange(CUserToolbar::kFirstId, CUserToolbar::kLastId, [this](CCmdUI& ui) {
        for (const CUserToolbar* bar : m_toolbars.UserToolbars())
            if (bar->Id() == ui.m_nID)
                ui.SetCheck(bar->isVisible());
    });
    OnCommandId(ID_NEXT_PANE, [this] { CyclePane(true); });
    OnCommandId(ID_PREV_PANE, [this] { CyclePane(false); });
    OnCommandRange(AFX_IDM_FIRST_MDICHILD, AFX_IDM_LAST_MDICHILD, [this](UINT id) {
        const auto frames = ChildFrames();
        // The first id is index 0, in creation order; with two windows open the third id gives 2
        // and nothing is activated.
        const std::size_t index = id - AFX_IDM_FIRST_MDICHILD;
        if (index < frames.size())
            ActivateChild(frames[index]);
    });
    OnUpdateRange(AFX_IDM_FIRST_MDICHILD, AFX_IDM_LAST_MDICHILD, [this](CCmdUI& ui) {
        const auto frames = ChildFrames();
        const std::size_t index = ui.m_nID - AFX_IDM_FIRST_MDICHILD;
        ui.Enable(index < frames.size());
        ui.SetCheck(index < frames.size() && frames[index] == ActiveChild());
    });
}

CCommandRouter CMainFrame::MakeRouter() const
{
    CMDIChildWndEx* child = ActiveChild();
    CCmdTarget* view = child ? child->GetActiveView() : nullptr;
    CCmdTarget* doc = child ? child->GetActiveDocument() : nullptr;
    // Without an active window the first three are null. The router is built per call because the
    // active window can change between commands.
    return CCommandRouter({view, doc, child, const_cast<CMainFrame*>(this), &m_app});
}

bool CMainFrame::OnCmdMsg(UINT id)
{
    // Noted before the command runs, whether or not a target handles it, but only if one of the
    // two menus holds it.
    if (FindMenuItem(ResMenu(IDR_BriskTYPE), id) || FindMenuItem(ResMenu(IDR_MAINFRAME), id))
        m_personalizer.NoteUsed(id);
    const bool handled = MakeRouter().Execute(id);
    ScheduleIdleUpdate();
    return handled;
}

void CMainFrame::UpdateCmdUI(CCmdUI& ui) const { MakeRouter().Update(ui); }

void CMainFrame::IdleUpdate()
{
    for (QToolBar* bar : m_toolbars.AllToolBars())
    for (QAction* action : bar->actions()) {
        const UINT id = CMenuBuilder::CommandOf(action);
        if (!id)
            continue;
        CCmdUI ui(id, false);
        UpdateCmdUI(ui);
        // No answer from the route leaves m_enabled empty, which counts as enabled.
        action->setEnabled(ui.m_enabled.value_or(true));
    }
    for (int i = 0; i < 3; ++i)
        m_indicators[i]->setText(IndicatorText(i));
    UpdateViewIndicators();
    CCmdUI encoding(ID_INDICATOR_ENCODING);
    UpdateCmdUI(encoding);
    m_encodingPane->setText(CMenuBuilder::ToQString(encoding.m_text.value_or("")));
    m_encodingPane->setVisible(encoding.m_text.has_value());
    UpdateTabTexts();
}

void CMainFrame::ScheduleIdleUpdate()
{
    // Requests made while one is pending share its single pass.
    if (!m_idleTimer.isActive())
        m_idleTimer.start();
}

void CMainFrame::SaveWorkspace()
{
    // Geometry and state are byte arrays; Base64 lets them be stored as strings.
    m_app.WriteString("WindowGeometry", saveGeometry().toBase64().toStdString());
    m_app.WriteString("WindowState", saveState(kStateVersion).toBase64().toStdString());
    m_toolbars.Save();
}

void CMainFrame::RestoreWorkspace()
{
    const std::string geometry = m_app.GetString("WindowGeometry");
    // A stored geometry that Qt rejects is treated like a missing one.
    if (geometry.empty() || !restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)))) {
        // First start: most of the screen, centred, whatever its size.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // An available area of 1920 x 1040 gives a 1536 x 832 window.
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, area.size() * 0.8, area));
        }
    }
    const std::string state = m_app.GetString("WindowState");
    if (!state.empty() && restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)), kStateVersion) &&
        !geometry.empty()) {
        // The panes' saved sizes can add up to more than the window had (a hidden pane keeps
        // its place in a split); the window keeps its own size, and the panes give way.
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Must come first: when it returns false the window stays open, the layout is not stored and
    // CloseAllDocuments is not called.
    if (!m_app.SaveAllModified()) {
        event->ignore();
        return;
    }
    SaveWorkspace();
    m_app.CloseAllDocuments();
    event->accept();
}
