#pragma once

#include "frame/CPaneToolBar.h"
#include "platform/CCmdTarget.h"

#include <QDockWidget>
#include <QIcon>

#include <vector>

class CTreePaneBody;
class CViewTree;
class CWinAppEx;

class CFileViewToolBar : public CPaneToolBar {
    Q_OBJECT
public:
    using CPaneToolBar::CPaneToolBar;
};

// The "文件视图" docking pane: toolbar 169 (Properties) above the sample file tree, with the
// "资源管理器" context menu (174). Only Properties answers, with a message.
class CFileView : public QDockWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CFileView(CWinAppEx& app, QWidget* parent = nullptr);
    ~CFileView() override;

    CViewTree& Tree() const { return *m_treeFiles; }
    CFileViewToolBar& ToolBar() const { return *m_paneToolBar; }

    void AdjustLayout();
    // Menu 174 at a screen point; a right click (byMouse) first selects the item there.
    void OnContextMenu(QPoint screenPoint, bool byMouse);

private:
    CWinAppEx& m_app;
    CViewTree* m_treeFiles;
    CFileViewToolBar* m_paneToolBar;
    CTreePaneBody* m_body;
    std::vector<QIcon> m_fileImages;
};
