/*
 * Starts the application through the ShellTest fixture and checks the main window's menus,
 * toolbar, panes, tabs and stored settings against fixed expectations. The helpers turn a live
 * QMenu and a menu resource into the same kind of text lines, so one list comparison covers order,
 * nesting, text and command id. Tests act through Run with a command id, key events or direct
 * calls, then read the frame's state; Settle or processEvents comes first where the effect needs
 * the event loop. Tests of remembered state go through Stop and a second Start, after which
 * pointers into the old frame must be fetched again.
 */
#include "ShellFixture.h"

#include "frame/CClassView.h"
#include "frame/CCustomizeDialog.h"
#include "frame/CDebugPanes.h"
#include "frame/CFileView.h"
#include "frame/CMenuBuilder.h"
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "frame/CTestsPane.h"
#include "frame/CPropertiesWnd.h"
#include "frame/CWindowsDialog.h"
#include "platform/VirtualKeys.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QScreen>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <set>

namespace {

// One line per item: the pop-up path, the text and the command id ("-" for a separator).
void Flatten(const QMenu& menu, const QString& path, QStringList& out)
{
    // Only plain items are filtered by visibility: a hidden one is left out, while separators and
    // pop-ups are always followed. Each pop-up adds its text and a slash to the path, so a nested
    // item may read "视图(&V)/工具栏和停靠窗口(&T)/标准=59392".
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            out << path + QStringLiteral("-");
        else if (action->menu())
            Flatten(*action->menu(), path + action->text() + QStringLiteral("/"), out);
        else if (action->isVisible())
            out << path + action->text() + QStringLiteral("=") + QString::number(CMenuBuilder::CommandOf(action));
    }
}

// Each path starts with the menu's title, because FlattenResource writes the text of a top-level
// pop-up in the same place; without it the two lists could not be equal.
QStringList MenuBarLines(const CMainFrame& frame)
{
    QStringList lines;
    for (const QMenu* menu : frame.MenuBarMenus())
        Flatten(*menu, menu->title() + QStringLiteral("/"), lines);
    return lines;
}

// The same lines for a menu resource: what the built menus must show before they open.
void FlattenResource(const std::vector<SMenuItem>& items, const QString& path, QStringList& out)
{
    // A resource item has no visibility to test, so every item is expected to show. The line
    // format must stay the same as in Flatten, since the tests compare the two lists directly.
    for (const SMenuItem& item : items) {
        if (item.IsSeparator())
            out << path + QStringLiteral("-");
        else if (item.IsPopup())
            FlattenResource(item.popup, path + CMenuBuilder::ToQString(item.text) + QStringLiteral("/"), out);
        else
            out << path + CMenuBuilder::ToQString(item.text) + QStringLiteral("=") + QString::number(item.nID);
    }
}

// The starting path is empty because the top-level entries of a menu bar resource are pop-ups,
// which add their own titles.
QStringList ResourceLines(UINT menu)
{
    QStringList lines;
    FlattenResource(ResMenu(menu), {}, lines);
    return lines;
}

// Collects the command ids depth first, in menu order. Pop-ups give only their contents and
// separators give nothing; an id used twice is listed twice.
std::vector<UINT> CommandsOf(const std::vector<SMenuItem>& items)
{
    std::vector<UINT> ids;
    for (const SMenuItem& item : items) {
        if (item.IsPopup()) {
            const auto inner = CommandsOf(item.popup);
            ids.insert(ids.end(), inner.begin(), inner.end());
        } else if (!item.IsSeparator()) {
            ids.push_back(item.nID);
        }
    }
    return ids;
}

// Searches depth first and returns the first visible item with the id. A pop-up is searched but
// never returned itself, and nullptr can also mean that the item exists but is hidden.
QAction* FindAction(QMenu& menu, UINT id)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindAction(*sub, id))
                return found;
        } else if (action->isVisible() && CMenuBuilder::CommandOf(action) == id) {
            return action;
        }
    }
    return nullptr;
}

// Updates a menu and its pop-ups as opening each would.
void UpdateAll(CMainFrame& frame, QMenu& menu)
{
    // The menu itself is updated before its actions are read, so that pop-ups put in by the update
    // are visited as well.
    frame.UpdateMenu(menu);
    for (QAction* action : menu.actions())
        if (action->menu())
            UpdateAll(frame, *action->menu());
}

// The title is compared whole, mnemonic included: "文件(&F)" matches where "文件" would not. No match
// gives nullptr.
QMenu* TopMenu(const CMainFrame& frame, const QString& title)
{
    for (QMenu* menu : frame.MenuBarMenus())
        if (menu->title() == title)
            return menu;
    return nullptr;
}

} // namespace

TEST_F(ShellTest, MenusShowTheirResourcesAndEveryCommandInThemIsHandled)
{
    ASSERT_TRUE(Start());
    // This has to come before any menu is opened, because opening one fills in entries, such as
    // the window list, that the resource does not have.
    EXPECT_EQ(MenuBarLines(Frame()), ResourceLines(IDR_BriskTYPE));
    // With a document open every target is there: each command of either menu bar finds a
    // handler or an update rule (without a document, the document's commands are disabled).
    for (UINT menu : {IDR_BriskTYPE, IDR_MAINFRAME})
        for (UINT id : CommandsOf(ResMenu(menu)))
            EXPECT_TRUE(Frame().MakeRouter().Handles(id)) << menu << ": " << id;
    // The editor's pop-up menu goes to its view alone, the output lists' to the list, the
    // panes' menus to their pane.
    const struct {
        UINT menu;
        CCmdTarget* target;
    } popups[] = {{IDR_POPUP_EDIT, Frame().ActiveChild()->GetActiveView()},
                  {IDR_OUTPUT_POPUP, Frame().OutputPane().CompileList()},
                  {IDR_SORT, &Frame().ClassView()},
                  {IDR_EXPLORER, &Frame().FileView()}};
    for (const auto& popup : popups)
        for (UINT id : CommandsOf(ResMenu(popup.menu))) {
            // The target is asked directly instead of through the frame's routing, so a handler
            // elsewhere cannot make the check pass. Only the return value counts, not whether the
            // command ends up enabled.
            CCmdUI ui(id, true);
            EXPECT_TRUE(popup.target->OnUpdateCommand(ui)) << popup.menu << ": " << id;
        }

    // Closing the only document makes the frame change to its other menu bar; Settle lets the
    // close finish before the menus are read.
    Run(ID_FILE_CLOSE);
    Settle();
    EXPECT_EQ(MenuBarLines(Frame()), ResourceLines(IDR_MAINFRAME));
}

TEST_F(ShellTest, OpenedMenusFillInRecentFilesToolbarsAndWindows)
{
    const std::string a = WriteFile(QStringLiteral("a.c"), "int a;\n");
    ASSERT_TRUE(Start({QString::fromStdString(a)}));
    QMenu* file = TopMenu(Frame(), QStringLiteral("文件(&F)"));
    // Emitting the signal by hand runs the code that fills the menu without putting a pop-up on
    // the screen.
    emit file->aboutToShow();
    QAction* recent = FindAction(*file, ID_FILE_MRU_FILE1);
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->isEnabled());
    // The expected text is built with the same AbbreviateName call and limit, so the check holds
    // however long the temporary directory's path is.
    EXPECT_EQ(recent->text().toStdString(), "&1 " + CRecentFileList::AbbreviateName(a, 30));

    QMenu* view = TopMenu(Frame(), QStringLiteral("视图(&V)"));
    QMenu* bars = nullptr;
    // A pop-up is not found by command id through FindAction, so this one is looked up by its
    // text.
    for (QAction* action : view->actions())
        if (action->menu() && action->text() == QStringLiteral("工具栏和停靠窗口(&T)"))
            bars = action->menu();
    ASSERT_TRUE(bars);
    emit bars->aboutToShow();
    QStringList lines;
    Flatten(*bars, {}, lines);
    EXPECT_EQ(lines, (QStringList{"标准=59392", "文件视图=133", "类视图=134", "输出=149", "属性=150", "测试=33202",
                                  "变量=33110", "监视=33111", "调用栈=33112", "-", "自定义...=126"}));
    EXPECT_TRUE(FindAction(*bars, ID_VIEW_OUTPUTWND)->isChecked());

    QMenu* window = TopMenu(Frame(), QStringLiteral("窗口(&W)"));
    emit window->aboutToShow();
    lines.clear();
    Flatten(*window, {}, lines);
    // The first document window has the id 65280, which is AFX_IDM_FIRST_MDICHILD. The next check
    // uses that constant to see that the active window carries the mark.
    EXPECT_EQ(lines, (QStringList{"新建窗口(&N)=57648", "-", "&1 a.c=65280", "窗口(&W)...=131"}));
    EXPECT_TRUE(FindAction(*window, AFX_IDM_FIRST_MDICHILD)->isChecked());
}

TEST_F(ShellTest, ToolbarStatusBarAndPanesAreLaidOutAsInstalled)
{
    ASSERT_TRUE(Start());
    QStringList buttons;
    for (QAction* action : Frame().Toolbars().StandardToolBar()->actions()) {
        // An action whose command is 0 is neither listed nor asked for an icon, so extra toolbar
        // entries without a command do not disturb the comparison.
        if (action->isSeparator())
            buttons << "-";
        else if (const UINT id = CMenuBuilder::CommandOf(action)) {
            buttons << QString::number(id) + ":" + action->toolTip();
            EXPECT_FALSE(action->icon().isNull()) << id;
        }
    }
    EXPECT_EQ(buttons, (QStringList{"57600:新建", "57601:打开", "57603:保存", "-", "57635:剪切", "57634:复制",
                                    "57637:粘贴", "-", "57607:打印", "57664:关于 Tarn C", "-", "32773:编译",
                                    "32772:运行", "33000:编译并运行", "-", "33100:开始调试", "33101:逐过程", "33102:逐语句",
                                    "33103:跳出", "33105:停止调试", "33106:切换断点"}));
    EXPECT_EQ(Frame().Toolbars().StandardToolBar()->windowTitle(), QStringLiteral("标准"));

    EXPECT_EQ(Frame().MessagePane()->text(), QStringLiteral("就绪"));
    QStringList indicators;
    // The panes are told apart by their indicatorId property, so the text they show at the moment
    // does not matter.
    for (int i = 0; i < 3; ++i)
        indicators << Frame().IndicatorPane(i)->property("indicatorId").toString();
    EXPECT_EQ(indicators, (QStringList{"59137", "59138", "59139"}));

    struct SPane {
        QDockWidget* dock;
        QString caption;
        Qt::DockWidgetArea area;
    };
    const SPane expected[] = {
        {&Frame().ClassView(), QStringLiteral("类视图"), Qt::LeftDockWidgetArea},
        {&Frame().FileView(), QStringLiteral("文件视图"), Qt::LeftDockWidgetArea},
        {&Frame().OutputPane(), QStringLiteral("输出"), Qt::BottomDockWidgetArea},
        {&Frame().PropertiesPane(), QStringLiteral("属性"), Qt::RightDockWidgetArea},
        {&Frame().TestsPane(), QStringLiteral("测试"), Qt::BottomDockWidgetArea},
        {&Frame().VariablesPane(), QStringLiteral("变量"), Qt::BottomDockWidgetArea},
        {&Frame().WatchPane(), QStringLiteral("监视"), Qt::BottomDockWidgetArea},
        {&Frame().CallStackPane(), QStringLiteral("调用栈"), Qt::BottomDockWidgetArea},
    };
    for (const SPane& pane : expected) {
        EXPECT_EQ(pane.dock->windowTitle(), pane.caption);
        EXPECT_EQ(Frame().dockWidgetArea(pane.dock), pane.area) << pane.caption.toStdString();
    }
    auto* outline = Frame().findChild<QDockWidget*>(QStringLiteral("OutlinePane"));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->windowTitle(), QStringLiteral("程序结构"));
    // Qt leaves the dock it is asked about out of the answer, so a group of three tabs gives two
    // entries here. Their order is compared too.
    EXPECT_EQ(Frame().tabifiedDockWidgets(&Frame().FileView()), (QList<QDockWidget*>{&Frame().ClassView(), outline}));
    EXPECT_EQ(Frame().MdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(Frame().MdiArea()->tabsClosable());
}

TEST_F(ShellTest, LookCommandsMoveTheRadioMarkAndAreRemembered)
{
    ASSERT_TRUE(Start());
    QMenu* view = TopMenu(Frame(), QStringLiteral("视图(&V)"));
    // Returns the ids of all checked look items, so a radio mark left on the old item shows up as
    // a second id. The menu is updated on each call, and ids without a visible item are passed
    // over. It captures view by reference and so follows a later assignment to it.
    const auto marked = [&] {
        UpdateAll(Frame(), *view);
        std::vector<UINT> ids;
        for (UINT id = ID_VIEW_APPLOOK_WIN_2000; id <= ID_VIEW_APPLOOK_OFF_2007_AQUA; ++id)
            if (QAction* action = FindAction(*view, id); action && action->isChecked())
                ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(m_app->m_nLookId, ID_VIEW_APPLOOK_VS_2008);
    EXPECT_EQ(marked(), std::vector<UINT>{ID_VIEW_APPLOOK_VS_2008});
    ASSERT_TRUE(FindAction(*view, ID_VIEW_APPLOOK_VS_2008)->actionGroup());

    Run(ID_VIEW_APPLOOK_OFF_2007_SILVER);
    EXPECT_EQ(marked(), std::vector<UINT>{ID_VIEW_APPLOOK_OFF_2007_SILVER});
    // Read before Stop, so the choice must already be stored when the command has run. The default
    // of 0 makes a missing entry fail.
    EXPECT_EQ(m_profile->GetProfileInt("Workspace", "ApplicationLook", 0), 217);
    EXPECT_EQ(Frame().OutputPane().CompileList()->font(), QApplication::font())
        << "the lists take the regular font again";

    // A stored value without a menu item marks nothing.
    Run(212);
    EXPECT_TRUE(marked().empty());
    // Puts back a look that has a menu item and differs from the VS_2008 the test began with, so
    // the restart cannot pass by falling back to that.
    Run(ID_VIEW_APPLOOK_OFF_2007_AQUA);

    Stop();
    ASSERT_TRUE(Start());
    // The old pointer belongs to the frame from before Stop. Assigning the new menu also redirects
    // marked, which must not be called before this.
    view = TopMenu(Frame(), QStringLiteral("视图(&V)"));
    EXPECT_EQ(m_app->m_nLookId, ID_VIEW_APPLOOK_OFF_2007_AQUA);
    EXPECT_EQ(marked(), std::vector<UINT>{ID_VIEW_APPLOOK_OFF_2007_AQUA});
}

TEST_F(ShellTest, CommandsWithoutAHandlerAreDisabledAndKeysFollowTable128)
{
    ASSERT_TRUE(Start());
    struct SCase {
        UINT id;
        bool enabledWithDocument;
        bool enabledWithout;
    };
    const SCase cases[] = {
        {ID_COMPILE, true, false},        // the document window's command
        {ID_FILE_SAVE, true, false},      // the document's
        {ID_WINDOW_NEW, true, true},      // the application's (acts only with a document)
        {ID_VIEW_CUSTOMIZE, true, true},  // the main frame's
        {ID_APP_ABOUT, true, true},       // the application's
        {ID_EDIT_REPLACE + 1000, false, false},
    };
    // A command whose state nobody sets counts as enabled here, so one without a handler passes as
    // disabled only if UpdateCmdUI disables it expressly.
    const auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        Frame().UpdateCmdUI(ui);
        return ui.m_enabled.value_or(true);
    };
    for (const SCase& c : cases)
        EXPECT_EQ(enabled(c.id), c.enabledWithDocument) << c.id;
    Run(ID_FILE_CLOSE);
    Settle();
    for (const SCase& c : cases)
        EXPECT_EQ(enabled(c.id), c.enabledWithout) << c.id;

    // F5 is bound to nothing; F6 is the next pane and never Run.
    EXPECT_FALSE(Frame().TranslateAccelerator(VK_F5, 0));
    const std::size_t runItems = Frame().OutputPane().RunList()->count();
    EXPECT_TRUE(Frame().TranslateAccelerator(VK_F6, 0));
    EXPECT_EQ(std::size_t(Frame().OutputPane().RunList()->count()), runItems);

    // About works with and without a document.
    Run(ID_APP_ABOUT);
    Run(ID_FILE_NEW);
    Run(ID_APP_ABOUT);
    // The whole list is compared, so it also shows that no other dialog was recorded during the
    // test.
    EXPECT_EQ(m_dialogs, (std::vector<std::string>{"关于 Tarn C", "关于 Tarn C"}));
}

TEST_F(ShellTest, KeysTheViewLeavesReachTheFrameTable)
{
    ASSERT_TRUE(Start());
    auto* frame = dynamic_cast<CChildFrame*>(Frame().ActiveChild());
    ASSERT_TRUE(frame);
    // The text is the control character that Ctrl+N produces, N being the 14th letter (0x0e). The
    // event goes to the view's widget, so a new document appears only if the view passes the key
    // on.
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    QApplication::sendEvent(frame->ViewWidget(), &ctrlN);
    ASSERT_EQ(m_app->Documents().size(), 2u);
    EXPECT_EQ(m_app->Documents().back()->GetTitle(), "Brisk2");
}

TEST_F(ShellTest, NextPaneCyclesFromTheDocumentThroughTheVisiblePanes)
{
    ASSERT_TRUE(Start());
    Frame().show();
    // Qt reports a focus widget only for an active window, so the frame is shown and activated
    // before the cycle starts from the document.
    QApplication::setActiveWindow(&Frame());
    Frame().ActiveChild()->ViewWidget()->setFocus();
    QApplication::processEvents();
    std::vector<QWidget*> visited;
    // Five steps make one full round: class view, output, properties, tests and back to the
    // document. The file view shares a tab group with the class view and is not a stop.
    for (int i = 0; i < 5; ++i) {
        Frame().CyclePane(true);
        QApplication::processEvents();
        visited.push_back(QApplication::focusWidget());
    }
    ASSERT_TRUE(visited[0]);
    EXPECT_TRUE(Frame().ClassView().isAncestorOf(visited[0]));
    EXPECT_TRUE(Frame().OutputPane().isAncestorOf(visited[1]));
    EXPECT_TRUE(Frame().PropertiesPane().isAncestorOf(visited[2]));
    EXPECT_TRUE(Frame().TestsPane().isAncestorOf(visited[3]));
    EXPECT_EQ(visited[4], Frame().ActiveChild()->ViewWidget());
    // One step back from the document wraps round to the last stop, the tests pane.
    Frame().CyclePane(false);
    QApplication::processEvents();
    EXPECT_TRUE(Frame().TestsPane().isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ShellTest, CustomizationAddsRemovesAndResetsButtonsAndKeepsThem)
{
    ASSERT_TRUE(Start());
    int standard = 0;
    {
        // The block ends the dialog's life before Stop, because it was built on the frame that is
        // about to go.
        CCustomizeDialog dialog(Frame());
        standard = dialog.ButtonList()->count();
        // Row 0 is 新建 (57600) in the installed order, so removing it leaves 打开 (57601) in front.
        dialog.ButtonList()->setCurrentRow(0);
        dialog.RemoveSelectedButton();
        EXPECT_EQ(Frame().Toolbars().ToolbarButtons().front(), ID_FILE_OPEN);
        dialog.CommandList()->setCurrentRow(0);
        // With no button row selected the added command goes to the end of the toolbar, which the
        // check of back() relies on.
        dialog.ButtonList()->setCurrentRow(-1);
        dialog.AddSelectedCommand();
        EXPECT_EQ(Frame().Toolbars().ToolbarButtons().back(), ID_FILE_NEW);
        dialog.BarList()->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(Frame().Toolbars().StandardToolBar()->isHidden());
    }
    // Stores the changed toolbar explicitly, so that the second Start has something to read back.
    Frame().SaveWorkspace();
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().Toolbars().ToolbarButtons().back(), ID_FILE_NEW);
    CCustomizeDialog again(Frame());
    again.ResetAll();
    EXPECT_EQ(again.ButtonList()->count(), standard);
    EXPECT_FALSE(Frame().Toolbars().StandardToolBar()->isHidden());
}

TEST_F(ShellTest, WindowListActivatesAndClosesWindows)
{
    ASSERT_TRUE(Start());
    Run(ID_FILE_NEW);
    CWindowsDialog dialog(Frame());
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Brisk1"));
    // Row 1 is cleared first so that Brisk1 alone is selected, whatever selection the dialog opens
    // with.
    dialog.List()->item(1)->setSelected(false);
    dialog.List()->item(0)->setSelected(true);
    dialog.ActivateSelected();
    EXPECT_EQ(ActiveDoc()->GetTitle(), "Brisk1");
    dialog.List()->item(0)->setSelected(true);
    dialog.CloseSelected();
    Settle();
    EXPECT_EQ(dialog.List()->count(), 1);
    EXPECT_EQ(m_app->Documents().size(), 1u);
}

TEST_F(ShellTest, AmpersandsInFileNamesShowAsThemselvesOnTabs)
{
    const std::string path = WriteFile(QStringLiteral("a & b.c"), "int x;\n");
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    auto* tabs = Frame().findChild<QMdiArea*>()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    // A tab bar takes a single ampersand as a mnemonic mark and does not draw it, so the name has
    // to be stored with it doubled. The window title has no mnemonics and keeps one.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("a && b.c"));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("a & b.c - Tarn C"));

    // A rename keeps the escaping.
    const std::string renamed = TempPath(QStringLiteral("x&y.c"));
    // Passing a path saves the document under that name, which makes this the rename.
    ASSERT_TRUE(ActiveDoc()->DoSave(&renamed));
    Settle();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("x&&y.c"));
}

TEST_F(ShellTest, ModifiedDocumentsShowAStarOnTheirTabOnly)
{
    const std::string path = WriteFile(QStringLiteral("a.c"), "int x;\n");
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    auto* frame = dynamic_cast<CChildFrame*>(Frame().ActiveChild());
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
        QApplication::sendEvent(frame->ViewWidget(), &key);
    }
    // The tab text is read only after pending events have run, both here and after the save.
    QApplication::processEvents();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("a.c*"));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("a.c - Tarn C"));
    Run(ID_FILE_SAVE);
    QApplication::processEvents();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("a.c"));
}

TEST_F(ShellTest, FirstWindowFillsMostOfTheScreenUntilALayoutIsSaved)
{
    ASSERT_TRUE(Start());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect first = Frame().geometry();
    // The tolerance of 1 absorbs rounding to whole pixels: a width of 1366 gives 1092.8, so 1092
    // and 1093 both pass.
    EXPECT_NEAR(first.width(), area.width() * 0.8, 1);
    EXPECT_NEAR(first.height(), area.height() * 0.8, 1);
    EXPECT_NEAR(first.center().x(), area.center().x(), 1);
    EXPECT_NEAR(first.center().y(), area.center().y(), 1);

    Frame().setGeometry(QRect(area.topLeft() + QPoint(10, 20), QSize(500, 400)));
    Frame().SaveWorkspace();
    Stop();
    ASSERT_TRUE(Start());
    // Only the size is compared; the position, set 10 and 20 pixels from the corner, is left
    // unchecked.
    EXPECT_EQ(Frame().geometry().size(), QSize(500, 400));
}

TEST_F(ShellTest, EachPaneCommandShowsAndHidesItsOwnPaneOnly)
{
    ASSERT_TRUE(Start());
    // A child of a hidden window reports isVisible as false, so without this each pane would look
    // hidden.
    Frame().show();
    Settle();
    const struct {
        UINT id;
        QDockWidget* pane;
    } panes[] = {{ID_VIEW_FILEVIEW, &Frame().FileView()},
                 {ID_VIEW_CLASSVIEW, &Frame().ClassView()},
                 {ID_VIEW_OUTPUTWND, &Frame().OutputPane()},
                 {ID_VIEW_PROPERTIESWND, &Frame().PropertiesPane()},
                 {ID_VIEW_VARIABLES, &Frame().VariablesPane()},
                 {ID_VIEW_WATCH, &Frame().WatchPane()},
                 {ID_VIEW_CALL_STACK, &Frame().CallStackPane()}};
    for (const auto& c : panes) {
        SCOPED_TRACE(c.id);
        // The visibilities are taken afresh for each command, so a round does not depend on how
        // the earlier ones left the panes.
        std::vector<bool> before;
        for (const auto& other : panes)
            before.push_back(other.pane->isVisible());
        Run(c.id);
        Settle();
        // The command's own pane must have flipped and each other pane must be as before. The bool
        // cast turns vector<bool>'s proxy into a plain value.
        for (size_t i = 0; i < std::size(panes); ++i)
            EXPECT_EQ(panes[i].pane->isVisible(), panes[i].pane == c.pane ? !before[i] : bool(before[i]));
        CCmdUI ui(c.id);
        Frame().UpdateCmdUI(ui);
        EXPECT_EQ(ui.m_check.value_or(0) != 0, c.pane->isVisible());
        // A second run toggles the pane back before the next command is tried.
        Run(c.id);
        Settle();
    }
}
