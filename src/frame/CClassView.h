#pragma once

#include "frame/CPaneToolBar.h"
#include "platform/CCmdTarget.h"

#include <QDockWidget>
#include <QIcon>

#include <vector>

class CTreePaneBody;
class CViewTree;
class CWinAppEx;
class QMenu;

class CClassToolBar : public CPaneToolBar {
    Q_OBJECT
public:
    using CPaneToolBar::CPaneToolBar;
};

// The "类视图" docking pane: toolbar 171 (the sort menu button and "New Folder") above the
// sample class tree. The chosen sort mode only changes the sort button's picture and the
// sort menu's check mark; the tree keeps the order it was built in.
class CClassView : public QDockWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CClassView(CWinAppEx& app, QWidget* parent = nullptr);
    ~CClassView() override;

    CViewTree& Tree() const { return *m_treeClasses; }
    CClassToolBar& ToolBar() const { return *m_paneToolBar; }
    // The toolbar's first button: it opens the sort menu and shows the sort mode's picture.
    QAction* SortMenuButton() const { return m_sortButton; }
    UINT SortCommand() const { return m_nSortCommand; }

    void AdjustLayout();
    // The sort menu at a screen point; a right click (byMouse) first selects the item there.
    void OnContextMenu(QPoint screenPoint, bool byMouse);

private:
    void RegisterCommands();
    void OnSort(UINT id);
    void UpdateMenu(QMenu& menu);
    QMenu* MakeSortMenu(QWidget* parent);

    CWinAppEx& m_app;
    CClassToolBar* m_paneToolBar;
    CViewTree* m_treeClasses;
    CTreePaneBody* m_body;
    std::vector<QIcon> m_classImages;
    QAction* m_sortButton = nullptr;
    UINT m_nSortCommand;
};
