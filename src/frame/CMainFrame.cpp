#include "frame/CMainFrame.h"
#include "platform/qt/NativePath.h"

#include "frame/CClassView.h"
#include "frame/CCustomizeDialog.h"
#include "frame/CFileView.h"
#include "frame/CLookPalette.h"
#include "frame/CMDIChildWndEx.h"
#include "frame/CMenuBuilder.h"
#include "frame/COutputWnd.h"
#include "frame/CPropertiesWnd.h"
#include "frame/CQuickCustomize.h"
#include "frame/CUserToolbar.h"
#include "frame/CWinAppEx.h"
#include "frame/CWindowsDialog.h"
#include "frame/LockKeys.h"
#include "host/QtKeyMap.h"
#include "platform/CDocument.h"
#include "res/icons/ResIcons.h"
#include "res/ResAccelerators.h"
#include "res/ResCommands.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

using CMenuBuilder::ToQString;

namespace {

constexpr int kStateVersion = 1;
constexpr int kMaxWindowItems = 9;

QString Res(UINT id) { return ToQString(ResString(id)); }

// Marks on menus and actions that are filled in when their menu opens.
const char* const kMruPlaceholder = "tarnMruPlaceholder";
const char* const kMruItem = "tarnMruItem";
const char* const kBarsMenu = "tarnBarsMenu";
const char* const kWindowMenu = "tarnWindowMenu";
const char* const kWindowItem = "tarnWindowItem";

struct SPaneCommand {
    UINT id;
    UINT caption;
};
constexpr SPaneCommand kPanes[] = {
    {ID_VIEW_FILEVIEW, IDS_FILE_VIEW},
    {ID_VIEW_CLASSVIEW, IDS_CLASS_VIEW},
    {ID_VIEW_OUTPUTWND, IDS_OUTPUT_WND},
    {ID_VIEW_PROPERTIESWND, IDS_PROPERTIES_WND},
};

void MarkDynamicParts(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            MarkDynamicParts(*sub);
            continue;
        }
        switch (CMenuBuilder::CommandOf(action)) {
        case ID_FILE_MRU_FILE1:
            action->setProperty(kMruPlaceholder, true);
            CMenuPersonalizer::Keep(*action);
            break;
        case ID_VIEW_TOOLBAR: menu.setProperty(kBarsMenu, true); break;
        case ID_WINDOW_NEW: menu.setProperty(kWindowMenu, true); break;
        default: break;
        }
    }
}

// The document menu's arrow, drawn in black or white, whichever stands out on the tab row:
// the style's own arrow is a faint grey that vanishes on dark looks.
QIcon DropArrowIcon(const QColor& ground)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
    painter.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(pixmap);
}

// The window list shows names with "&" doubled so that none becomes a mnemonic.
QString MenuSafe(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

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
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(0);
    connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::IdleUpdate);
}

CMainFrame::~CMainFrame()
{
    // The area announces activations while its windows go down; this frame is gone by then.
    if (m_mdiArea)
        m_mdiArea->disconnect(this);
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

    BuildMenus();
    m_toolbars.Create();
    m_personalizer.SetBasicCommands(BasicCommands());
    BuildStatusBar();
    CreateDockingPanes();
    ApplyLook(m_app.m_nLookId);
    RestoreWorkspace();
    setAcceptDrops(true);
    qApp->installEventFilter(this);
    OnChildrenChanged();
    return true;
}

// ---- Commands --------------------------------------------------------------------------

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
    for (const SPaneCommand& pane : kPanes) {
        OnCommandId(pane.id, [this, id = pane.id] {
            QDockWidget* dock = PaneById(id);
            dock->setVisible(!dock->isVisible());
            if (dock->isVisible())
                dock->raise();
        });
        OnUpdateId(pane.id, [this](CCmdUI& ui) { ui.SetCheck(PaneById(ui.m_nID)->isVisible()); });
    }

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
    return CCommandRouter({view, doc, child, const_cast<CMainFrame*>(this), &m_app});
}

bool CMainFrame::OnCmdMsg(UINT id)
{
    if (FindMenuItem(ResMenu(IDR_BriskTYPE), id) || FindMenuItem(ResMenu(IDR_MAINFRAME), id))
        m_personalizer.NoteUsed(id);
    const bool handled = MakeRouter().Execute(id);
    ScheduleIdleUpdate();
    return handled;
}

void CMainFrame::UpdateCmdUI(CCmdUI& ui) const { MakeRouter().Update(ui); }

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

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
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

// ---- Menus -----------------------------------------------------------------------------

void CMainFrame::BuildMenus()
{
    const auto onCommand = [this](UINT id) { OnCmdMsg(id); };
    const auto onShow = [this](QMenu& menu) { OnMenuAboutToShow(menu); };
    for (const auto& [resource, target] :
         {std::pair{IDR_MAINFRAME, &m_mainMenus}, std::pair{IDR_BriskTYPE, &m_documentMenus}}) {
        for (const SMenuItem& item : ResMenu(resource)) {
            QMenu* menu = CMenuBuilder::BuildPopup(item, this, onCommand, onShow);
            MarkDynamicParts(*menu);
            target->push_back(menu);
        }
    }
    ShowMenus(m_mainMenus);
}

void CMainFrame::ShowMenus(const std::vector<QMenu*>& menus)
{
    menuBar()->clear();
    for (QMenu* menu : menus)
        menuBar()->addMenu(menu);
    m_bDocumentMenus = &menus == &m_documentMenus;
}

std::vector<QMenu*> CMainFrame::MenuBarMenus() const
{
    return m_bDocumentMenus ? m_documentMenus : m_mainMenus;
}

void CMainFrame::OnMenuAboutToShow(QMenu& menu)
{
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != menuBar() && IsMenuBarMenu(menu))
        m_focusBeforeMenu = focus;
    if (IsMenuBarMenu(menu)) {
        m_openedMenu = &menu;
        m_menuOpened.start();
    }
    if (menu.property(kBarsMenu).toBool())
        FillBarsMenu(menu);
    if (menu.property(kWindowMenu).toBool())
        FillWindowList(menu);
    // Refilling deletes the previous list's actions, so the placeholder is found first and
    // the menu is not walked while it changes.
    const QList<QAction*> actions = menu.actions();
    const auto placeholder = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->property(kMruPlaceholder).toBool();
    });
    if (placeholder != actions.end())
        FillRecentFiles(menu, **placeholder);
    UpdateMenu(menu);
    m_personalizer.Prepare(menu, !qobject_cast<QMenu*>(menu.parentWidget()));
}

bool CMainFrame::IsMenuBarMenu(const QMenu& menu) const
{
    return menuBar()->actions().contains(menu.menuAction());
}

bool CMainFrame::OnMenuTitleClick(QMenu& menu, const QMouseEvent& event)
{
    // A double click on a menu's title shows the whole menu at once. The first click opened
    // the menu, so the second one reaches the menu, not the bar.
    const QRect title = menuBar()->actionGeometry(menu.menuAction());
    if (!title.contains(menuBar()->mapFromGlobal(event.globalPosition().toPoint())))
        return false;
    const bool bDouble = event.type() == QEvent::MouseButtonDblClick ||
                         (m_openedMenu == &menu && m_menuOpened.isValid() &&
                          m_menuOpened.elapsed() <= QApplication::doubleClickInterval());
    if (!bDouble || !CMenuPersonalizer::ExpandItem(menu) || !CMenuPersonalizer::ExpandItem(menu)->isVisible())
        return false;
    m_personalizer.Expand(menu);
    return true;
}

void CMainFrame::LeaveMenuBar()
{
    if (QApplication::activePopupWidget() || !menuBar()->hasFocus())
        return;
    QWidget* target = m_focusBeforeMenu.data();
    if (!target || !target->isVisible())
        if (CMDIChildWndEx* child = ActiveChild())
            target = child->ViewWidget();
    if (target)
        target->setFocus(Qt::MenuBarFocusReason);
    else
        menuBar()->clearFocus();
}

void CMainFrame::UpdateMenu(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        const UINT id = CMenuBuilder::CommandOf(action);
        if (!id || action->property(kMruPlaceholder).toBool())
            continue;
        CCmdUI ui(id, true);
        UpdateCmdUI(ui);
        CMenuBuilder::Apply(*action, ui);
    }
}

void CMainFrame::FillRecentFiles(QMenu& menu, QAction& placeholder)
{
    for (QAction* action : menu.actions())
        if (action->property(kMruItem).toBool())
            delete action;
    const auto texts = m_app.RecentFileMenuTexts();
    placeholder.setVisible(texts.empty());
    placeholder.setEnabled(false);
    const QList<QAction*> actions = menu.actions();
    const qsizetype at = actions.indexOf(&placeholder);
    QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    UINT id = ID_FILE_MRU_FILE1;
    for (const std::string& text : texts) {
        QAction* action = CMenuBuilder::MakeAction(id++, ToQString(text), &menu,
                                                   [this](UINT cmd) { OnCmdMsg(cmd); });
        action->setProperty(kMruItem, true);
        CMenuPersonalizer::Keep(*action);
        menu.insertAction(before, action);
    }
}

void CMainFrame::FillBarsMenu(QMenu& menu)
{
    menu.clear();
    const auto onCommand = [this](UINT id) { OnCmdMsg(id); };
    menu.addAction(CMenuBuilder::MakeAction(ID_VIEW_TOOLBAR, Res(IDS_TOOLBAR_STANDARD), &menu, onCommand));
    for (const CUserToolbar* bar : m_toolbars.UserToolbars())
        menu.addAction(CMenuBuilder::MakeAction(bar->Id(), bar->windowTitle(), &menu, onCommand));
    for (const SPaneCommand& pane : kPanes)
        menu.addAction(CMenuBuilder::MakeAction(pane.id, Res(pane.caption), &menu, onCommand));
    menu.addSeparator();
    menu.addAction(CMenuBuilder::MakeAction(ID_VIEW_CUSTOMIZE, Res(IDS_TOOLBAR_CUSTOMIZE), &menu, onCommand));
    for (QAction* action : menu.actions())
        CMenuPersonalizer::Keep(*action);
}

void CMainFrame::FillWindowList(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->property(kWindowItem).toBool())
            delete action;
    const auto onCommand = [this](UINT id) { OnCmdMsg(id); };
    const auto frames = ChildFrames();
    QAction* sep = menu.addSeparator();
    sep->setProperty(kWindowItem, true);
    CMenuPersonalizer::Keep(*sep);
    for (int i = 0; i < int(frames.size()) && i < kMaxWindowItems; ++i) {
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(MenuSafe(frames[i]->windowTitle()));
        QAction* action = CMenuBuilder::MakeAction(AFX_IDM_FIRST_MDICHILD + i, text, &menu, onCommand);
        action->setProperty(kWindowItem, true);
        CMenuPersonalizer::Keep(*action);
        menu.addAction(action);
    }
    QAction* manager = CMenuBuilder::MakeAction(ID_WINDOW_MANAGER, Res(IDS_WINDOWS_MANAGER), &menu, onCommand);
    manager->setProperty(kWindowItem, true);
    CMenuPersonalizer::Keep(*manager);
    menu.addAction(manager);
}

// ---- Status bar, panes ---------------------------------------------------------

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_messagePane = new QLabel(Res(AFX_IDS_IDLEMESSAGE), bar);
    m_messagePane->setObjectName(QStringLiteral("MessagePane"));
    bar->addWidget(m_messagePane, 1);
    m_encodingPane = new QToolButton(bar);
    m_encodingPane->setObjectName(QStringLiteral("EncodingPane"));
    m_encodingPane->setAutoRaise(true);
    m_encodingPane->setFocusPolicy(Qt::NoFocus); // a click must leave the keys with the editor
    m_encodingPane->setPopupMode(QToolButton::InstantPopup);
    m_encodingPane->setMenu(CMenuBuilder::BuildPopup(
        ResMenu(IDR_POPUP_ENCODING).front(), m_encodingPane, [this](UINT id) { OnCmdMsg(id); },
        [this](QMenu& menu) { UpdateMenu(menu); }));
    m_encodingPane->hide();
    bar->addPermanentWidget(m_encodingPane);
    const UINT ids[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(ids[i]));
        pane->setProperty("indicatorId", ids[i]);
        pane->setAlignment(Qt::AlignCenter);
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRLW")) + 8);
        bar->addPermanentWidget(pane);
        m_indicators[i] = pane;
    }
}

void CMainFrame::SetMessageText(const QString& text)
{
    m_messagePane->setText(text.isEmpty() ? Res(AFX_IDS_IDLEMESSAGE) : text);
}

QString CMainFrame::IndicatorText(int index) const
{
    static const UINT ids[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    static const unsigned keys[] = {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock};
    // Unknown shows as nothing, as off does: never a state that may be wrong.
    return LockKeys::State(keys[index]).value_or(false) ? Res(ids[index]) : QString();
}

void CMainFrame::CreateDockingPanes()
{
    m_classView = new CClassView(m_app, this);
    m_fileView = new CFileView(m_app, this);
    m_outputPane = new COutputWnd(this);
    m_propertiesPane = new CPropertiesWnd(m_app, this);
    m_outputPane->setWindowIcon(PaneIcon(IDI_OUTPUT_WND_HC));

    // The side panes run the full height; the output pane sits between them.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_fileView);
    tabifyDockWidget(m_fileView, m_classView);
    m_classView->raise();
    addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);
    addDockWidget(Qt::RightDockWidgetArea, m_propertiesPane);
    resizeDocks({m_fileView, m_propertiesPane}, {200, 200}, Qt::Horizontal);
    resizeDocks({m_outputPane}, {100}, Qt::Vertical);
}

QDockWidget* CMainFrame::PaneById(UINT id) const
{
    switch (id) {
    case ID_VIEW_FILEVIEW: return m_fileView;
    case ID_VIEW_CLASSVIEW: return m_classView;
    case ID_VIEW_OUTPUTWND: return m_outputPane;
    case ID_VIEW_PROPERTIESWND: return m_propertiesPane;
    default: return nullptr;
    }
}

void CMainFrame::IdleUpdate()
{
    for (QToolBar* bar : m_toolbars.AllToolBars())
    for (QAction* action : bar->actions()) {
        const UINT id = CMenuBuilder::CommandOf(action);
        if (!id)
            continue;
        CCmdUI ui(id, false);
        UpdateCmdUI(ui);
        action->setEnabled(ui.m_enabled.value_or(true));
    }
    for (int i = 0; i < 3; ++i)
        m_indicators[i]->setText(IndicatorText(i));
    CCmdUI encoding(ID_INDICATOR_ENCODING);
    UpdateCmdUI(encoding);
    m_encodingPane->setText(CMenuBuilder::ToQString(encoding.m_text.value_or("")));
    m_encodingPane->setVisible(encoding.m_text.has_value());
    UpdateTabTexts();
}

void CMainFrame::ScheduleIdleUpdate()
{
    if (!m_idleTimer.isActive())
        m_idleTimer.start();
}

// ---- Documents ----------------------------------------------------------------------------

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
}

// ---- Looks --------------------------------------------------------------------------------

void CMainFrame::ApplyLook(UINT id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_app.m_nLookId = id;
    LookPalette::ApplyLookStyle(*qApp, this, int(id));
    if (m_documentMenuButton)
        m_documentMenuButton->setIcon(DropArrowIcon(LookPalette::DocumentAreaColor(int(id))));
    if (m_outputPane)
        m_outputPane->ApplyListFont();
    update();
    m_app.WriteInt("ApplicationLook", int(id));
    QApplication::restoreOverrideCursor();
}

void CMainFrame::UpdateLookCommand(CCmdUI& ui) const { ui.SetRadio(ui.m_nID == m_app.m_nLookId); }

// ---- Dialogs, panes, closing ----------------------------------------------------------------

void CMainFrame::ShowWindowsDialog()
{
    CWindowsDialog dialog(*this);
    dialog.exec();
}

void CMainFrame::ShowCustomizeDialog()
{
    if (!m_customizeDialog) {
        auto* dialog = new CCustomizeDialog(*this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_customizeDialog = dialog;
    }
    m_customizeDialog->show();
    m_customizeDialog->raise();
    m_customizeDialog->activateWindow();
}

void CMainFrame::CyclePane(bool bForward)
{
    std::vector<QWidget*> panes;
    if (CMDIChildWndEx* child = ActiveChild())
        panes.push_back(child);
    for (QDockWidget* dock : {static_cast<QDockWidget*>(m_fileView), static_cast<QDockWidget*>(m_classView),
                              static_cast<QDockWidget*>(m_outputPane),
                              static_cast<QDockWidget*>(m_propertiesPane)})
        if (dock->isVisible() && !dock->visibleRegion().isEmpty())
            panes.push_back(dock);
    if (panes.empty())
        return;
    QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < int(panes.size()); ++i)
        if (focus && (focus == panes[i] || panes[i]->isAncestorOf(focus)))
            current = i;
    const int n = int(panes.size());
    const int next = current < 0 ? 0 : (current + (bForward ? 1 : n - 1)) % n;
    QWidget* target = panes[next];
    if (auto* child = dynamic_cast<CMDIChildWndEx*>(target)) {
        ActivateChild(child);
        return;
    }
    QWidget* body = static_cast<QDockWidget*>(target)->widget();
    if (auto* tabs = qobject_cast<QTabWidget*>(body); tabs && tabs->currentWidget())
        body = tabs->currentWidget();
    body->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::SaveWorkspace()
{
    m_app.WriteString("WindowGeometry", saveGeometry().toBase64().toStdString());
    m_app.WriteString("WindowState", saveState(kStateVersion).toBase64().toStdString());
    m_toolbars.Save();
}

void CMainFrame::RestoreWorkspace()
{
    const std::string geometry = m_app.GetString("WindowGeometry");
    if (geometry.empty() || !restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)))) {
        // First start: most of the screen, centred, whatever its size.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, area.size() * 0.8, area));
        }
    }
    const std::string state = m_app.GetString("WindowState");
    if (!state.empty())
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)), kStateVersion);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_app.SaveAllModified()) {
        event->ignore();
        return;
    }
    SaveWorkspace();
    m_app.CloseAllDocuments();
    event->accept();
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

QMenu* CMainFrame::createPopupMenu()
{
    auto* menu = new QMenu(this);
    FillBarsMenu(*menu);
    UpdateMenu(*menu);
    return menu;
}

// ---- Document tabs ---------------------------------------------------------------------------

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
