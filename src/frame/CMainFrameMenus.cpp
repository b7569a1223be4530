/*
 * Builds two sets of menus once from resources, lets the menu bar show one set at a time, and
 * brings a menu up to date whenever it is about to open. Opening a menu refills its changing
 * lists, applies the command states to its items, and then hands it to the personalizer, which
 * hides the rarely used ones. That order matters, because the later steps work on the actions made
 * by the earlier ones. Chosen items end in OnCmdMsg with their command id.
 */
#include "frame/CMainFrame.h"

#include "frame/CMainFrameText.h"
#include "frame/CMDIChildWndEx.h"
#include "frame/CMenuBuilder.h"
#include "frame/CUserToolbar.h"
#include "frame/CWinAppEx.h"
#include "res/ResCommands.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <algorithm>

using mainframe::Res;
using mainframe::MenuSafe;

// The menu bar's two sets of menus, and the parts of menus filled in as they open: the
// recent files, the toolbars and panes, the window list.

using CMenuBuilder::ToQString;

namespace {

// The item number is its mnemonic, so nine is the limit: a tenth item, "&10", would claim the key
// 1 again.
constexpr int kMaxWindowItems = 9;

// Marks on menus and actions that are filled in when their menu opens.
const char* const kMruPlaceholder = "tarnMruPlaceholder";
const char* const kMruItem = "tarnMruItem";
const char* const kBarsMenu = "tarnBarsMenu";
const char* const kWindowMenu = "tarnWindowMenu";
const char* const kWindowItem = "tarnWindowItem";

// Submenus are walked too, so a mark lands on the menu that directly holds the command. The menu
// marks are properties of the menu itself and survive FillBarsMenu clearing the actions that led
// to them.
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
            // Kept actions are skipped by the personalizer, which leaves the placeholder's
            // visibility to FillRecentFiles.
            CMenuPersonalizer::Keep(*action);
            break;
        case ID_VIEW_TOOLBAR: menu.setProperty(kBarsMenu, true); break;
        case ID_WINDOW_NEW: menu.setProperty(kWindowMenu, true); break;
        default: break;
        }
    }
}

} // namespace

void CMainFrame::BuildMenus()
{
    const auto onCommand = [this](UINT id) { OnCmdMsg(id); };
    const auto onShow = [this](QMenu& menu) { OnMenuAboutToShow(menu); };
    for (const auto& [resource, target] :
         {std::pair{IDR_MAINFRAME, &m_mainMenus}, std::pair{IDR_BriskTYPE, &m_documentMenus}}) {
        for (const SMenuItem& item : ResMenu(resource)) {
            // The frame is the parent, so menus of the set not on show stay alive while the bar
            // holds the other.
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
    // The set is recognised by address, not content: pass one of the two members. A copy, such as
    // MenuBarMenus() returns, would count as the main set.
    m_bDocumentMenus = &menus == &m_documentMenus;
}

std::vector<QMenu*> CMainFrame::MenuBarMenus() const
{
    return m_bDocumentMenus ? m_documentMenus : m_mainMenus;
}

// Runs for submenus as well, since BuildPopup passes the same callback down.
void CMainFrame::OnMenuAboutToShow(QMenu& menu)
{
    // Moving along the bar by keyboard leaves the focus on the bar itself; recording that would
    // lose the widget LeaveMenuBar has to return to.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != menuBar() && IsMenuBarMenu(menu))
        m_focusBeforeMenu = focus;
    if (IsMenuBarMenu(menu)) {
        // Menu and opening time let OnMenuTitleClick recognise a second click as half of a double
        // click.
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
    // Must follow the fills, or the new actions would open without their enabled and check states.
    UpdateMenu(menu);
    // Submenus have a QMenu as parent, top-level menus the frame. Top-level ones start short
    // again, while a submenu keeps the expanded state its parent gave it.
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
    // The second click may arrive as a plain press, so the time since opening is tested too. With
    // an interval of 400 ms, a press after 250 ms counts and one after 600 ms does not.
    const bool bDouble = event.type() == QEvent::MouseButtonDblClick ||
                         (m_openedMenu == &menu && m_menuOpened.isValid() &&
                          m_menuOpened.elapsed() <= QApplication::doubleClickInterval());
    // The expand item is missing until something was first hidden, and invisible while the menu is
    // full; in both cases there is nothing to expand.
    if (!bDouble || !CMenuPersonalizer::ExpandItem(menu) || !CMenuPersonalizer::ExpandItem(menu)->isVisible())
        return false;
    m_personalizer.Expand(menu);
    return true;
}

void CMainFrame::LeaveMenuBar()
{
    // While a popup is open, or once the focus has gone elsewhere, there is nothing to give back.
    if (QApplication::activePopupWidget() || !menuBar()->hasFocus())
        return;
    QWidget* target = m_focusBeforeMenu.data();
    // The remembered widget may be gone or hidden by now; the active child's view then takes its
    // place.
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
        // Id 0 covers separators, submenus and the expand item. The placeholder shares its id with
        // the first recent file, and an update could enable it.
        if (!id || action->property(kMruPlaceholder).toBool())
            continue;
        CCmdUI ui(id, true);
        UpdateCmdUI(ui);
        CMenuBuilder::Apply(*action, ui);
    }
}

void CMainFrame::FillRecentFiles(QMenu& menu, QAction& placeholder)
{
    // actions() returns a copy of the list, so deleting while looping is sound; a deleted action
    // also leaves the menu.
    for (QAction* action : menu.actions())
        if (action->property(kMruItem).toBool())
            delete action;
    const auto texts = m_app.RecentFileMenuTexts();
    placeholder.setVisible(texts.empty());
    placeholder.setEnabled(false);
    const QList<QAction*> actions = menu.actions();
    const qsizetype at = actions.indexOf(&placeholder);
    // New items all go in before the same action, which keeps their order. With the placeholder at
    // index 5, three files land at 6, 7 and 8. A null pointer appends them at the end.
    QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    // Ids count up with the position in the list: the third file gets ID_FILE_MRU_FILE1 + 2.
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
    // Also deletes an expand item the menu may own; the personalizer makes a new one when it needs
    // it.
    menu.clear();
    const auto onCommand = [this](UINT id) { OnCmdMsg(id); };
    menu.addAction(CMenuBuilder::MakeAction(ID_VIEW_TOOLBAR, Res(IDS_TOOLBAR_STANDARD), &menu, onCommand));
    for (const CUserToolbar* bar : m_toolbars.UserToolbars())
        menu.addAction(CMenuBuilder::MakeAction(bar->Id(), bar->windowTitle(), &menu, onCommand));
    for (const SPane& pane : Panes())
        menu.addAction(CMenuBuilder::MakeAction(pane.command, Res(pane.caption), &menu, onCommand));
    menu.addSeparator();
    menu.addAction(CMenuBuilder::MakeAction(ID_VIEW_CUSTOMIZE, Res(IDS_TOOLBAR_CUSTOMIZE), &menu, onCommand));
    // With all items kept, this menu is never shortened.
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
    // The list is appended at the end on each opening, after the old one, separator included, was
    // deleted.
    QAction* sep = menu.addSeparator();
    sep->setProperty(kWindowItem, true);
    CMenuPersonalizer::Keep(*sep);
    for (int i = 0; i < int(frames.size()) && i < kMaxWindowItems; ++i) {
        // The title goes in last, so a "%1" within it stays as it is. A second window named "A&B"
        // gives "&2 A&&B".
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(MenuSafe(frames[i]->windowTitle()));
        // The id carries the index in ChildFrames() at the time the menu opened.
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

// Qt calls this for the context menu of toolbars and docks, and the caller takes ownership. It is
// not tied to OnMenuAboutToShow, so it is filled and updated here.
QMenu* CMainFrame::createPopupMenu()
{
    auto* menu = new QMenu(this);
    FillBarsMenu(*menu);
    UpdateMenu(*menu);
    return menu;
}
