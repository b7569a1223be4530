/*
 * Builds a docking pane from a toolbar and a sample tree, and handles the pane's commands itself.
 * The chosen sort mode lives in m_nSortCommand alone: the button's picture and the menu's check
 * mark are both derived from it. A choice in a sort menu goes through OnCommand to the handlers
 * set up by RegisterCommands, and so to OnSort. UpdateMenu asks the update handlers for the state
 * of each menu item.
 */
#include "frame/CClassView.h"

#include "frame/CMenuBuilder.h"
#include "frame/CTreePaneBody.h"
#include "frame/CViewTree.h"
#include "frame/CWinAppEx.h"
#include "panes/SampleTrees.h"
#include "res/ResMenus.h"
#include "res/ResStrings.h"
#include "res/ResourceIds.h"
#include "res/icons/ResIcons.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

// Members are initialised in the order the class declares them, so the toolbar and the tree exist
// before m_body is given references to them.
CClassView::CClassView(CWinAppEx& app, QWidget* parent)
    : QDockWidget(CMenuBuilder::ToQString(ResString(IDS_CLASS_VIEW)), parent), m_app(app),
      m_paneToolBar(new CClassToolBar(*this, nullptr)), m_treeClasses(new CViewTree),
      m_body(new CTreePaneBody(*m_paneToolBar, *m_treeClasses, this)), m_nSortCommand(ID_SORT_GROUP_BY_TYPE)
{
    setObjectName(QStringLiteral("ClassView"));
    setWindowIcon(PaneIcon(IDI_CLASS_VIEW_HC));
    m_paneToolBar->setObjectName(QStringLiteral("ClassViewToolBar"));
    m_treeClasses->setObjectName(QStringLiteral("ClassTree"));
    RegisterCommands();

    m_paneToolBar->LoadToolBar(m_app.m_bHighColourIcons ? IDB_CLASSVIEW_24 : IDR_CLASSVIEW_TOOLBAR);
    // The sort button has no command of its own: it opens the sort menu and wears the
    // picture of the chosen mode.
    m_sortButton = m_paneToolBar->ActionOf(ID_SORT_MENU);
    m_sortButton->setData(QVariant());
    m_sortButton->setEnabled(true);
    m_sortButton->setIcon(CommandIcon(m_nSortCommand));
    m_sortButton->setMenu(MakeSortMenu(m_paneToolBar));
    // With InstantPopup a press opens the menu at once and the button's own action is not
    // triggered.
    if (auto* button = qobject_cast<QToolButton*>(m_paneToolBar->widgetForAction(m_sortButton)))
        button->setPopupMode(QToolButton::InstantPopup);
    m_paneToolBar->OnUpdateCmdUI();

    m_classImages = TreeImages(m_app.m_bHighColourIcons ? IDB_CLASS_VIEW_24 : IDB_CLASS_VIEW);
    m_treeClasses->Fill(SampleClassTree(), m_classImages);
    m_treeClasses->SetContextMenuHandler([this](QPoint at, bool byMouse) { OnContextMenu(at, byMouse); });
    setWidget(m_body);
}

CClassView::~CClassView() = default;

void CClassView::RegisterCommands()
{
    OnCommandId(ID_CLASS_ADD_MEMBER_FUNCTION,
                [this] { m_app.GetPrompts().MessageBox("Add member function...", {}, MB_OK); });
    OnCommandRange(ID_CLASS_ADD_MEMBER_VARIABLE, ID_CLASS_PROPERTIES, [](UINT) {});
    OnCommandId(ID_NEW_FOLDER, [this] { m_app.GetPrompts().MessageBox("New Folder...", {}, MB_OK); });
    OnCommandRange(ID_SORT_GROUP_BY_TYPE, ID_SORT_BY_ACCESS, [this](UINT id) { OnSort(id); });
    // Compares each id with m_nSortCommand, so exactly one of the sort items is checked.
    OnUpdateRange(ID_SORT_GROUP_BY_TYPE, ID_SORT_BY_ACCESS,
                  [this](CCmdUI& ui) { ui.SetCheck(ui.m_nID == m_nSortCommand ? 1 : 0); });
}

QMenu* CClassView::MakeSortMenu(QWidget* parent)
{
    // front() needs the IDR_SORT resource to hold at least one entry; the first one is the pop-up
    // that gets built.
    const SMenuItem& popup = ResMenu(IDR_SORT).front();
    // No pictures beside the items: the style would draw a checked picture instead of the
    // check mark, which is what tells the chosen mode.
    return CMenuBuilder::BuildPopup(
        popup, parent, [this](UINT id) { OnCommand(id); }, [this](QMenu& m) { UpdateMenu(m); });
}

void CClassView::UpdateMenu(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (const UINT id = CMenuBuilder::CommandOf(action)) {
            // Starts from a fresh state for each item; one that no update handler answers for is
            // disabled. Actions without a command id are passed over.
            CCmdUI ui(id, true);
            if (!OnUpdateCommand(ui))
                ui.Enable(false);
            CMenuBuilder::Apply(*action, ui);
        }
}

void CClassView::OnSort(UINT id)
{
    if (id == m_nSortCommand)
        return;
    // Set before anything is redrawn. Check marks are not touched here; they follow when
    // UpdateMenu next runs on a menu.
    m_nSortCommand = id;
    m_sortButton->setIcon(CommandIcon(id));
    m_paneToolBar->update();
}

void CClassView::AdjustLayout() { m_body->AdjustLayout(); }

void CClassView::OnContextMenu(QPoint screenPoint, bool byMouse)
{
    // itemAt expects viewport coordinates, hence the mapping from the screen point. A click on
    // empty space finds no item and leaves the current one selected, as does opening the menu
    // without the mouse.
    if (byMouse)
        if (QTreeWidgetItem* hit = m_treeClasses->itemAt(m_treeClasses->viewport()->mapFromGlobal(screenPoint)))
            m_treeClasses->setCurrentItem(hit);
    m_treeClasses->setFocus(Qt::PopupFocusReason);
    QMenu* menu = MakeSortMenu(this);
    UpdateMenu(*menu);
    m_app.GetContextMenuManager().Present(*menu, screenPoint);
    // The menu is a child of the pane, so without this each opening would leave one more behind
    // until the pane is destroyed. Deletion waits for the event loop rather than happening inside
    // this call.
    menu->deleteLater();
}
