/*
 * Assembles a docking pane from a toolbar and a tree of sample files, and connects its commands
 * and context menu. The toolbar and tree must exist before m_body, which is built on references to
 * both. Layout requests are passed on to m_body.
 */
#include "frame/CFileView.h"

#include "frame/CMenuBuilder.h"
#include "frame/CTreePaneBody.h"
#include "frame/CViewTree.h"
#include "frame/CWinAppEx.h"
#include "panes/SampleTrees.h"
#include "res/ResStrings.h"
#include "res/ResourceIds.h"
#include "res/icons/ResIcons.h"

CFileView::CFileView(CWinAppEx& app, QWidget* parent)
    : QDockWidget(CMenuBuilder::ToQString(ResString(IDS_FILE_VIEW)), parent), m_app(app),
      m_treeFiles(new CViewTree), m_paneToolBar(new CFileViewToolBar(*this, nullptr)),
      m_body(new CTreePaneBody(*m_paneToolBar, *m_treeFiles, this))
{
    setObjectName(QStringLiteral("FileView"));
    setWindowIcon(PaneIcon(IDI_FILE_VIEW_HC));
    m_paneToolBar->setObjectName(QStringLiteral("FileViewToolBar"));
    m_treeFiles->setObjectName(QStringLiteral("FileTree"));

    OnCommandId(ID_FILEVIEW_PROPERTIES, [this] { m_app.GetPrompts().MessageBox("Properties....", {}, MB_OK); });
    for (UINT id : {ID_FILEVIEW_OPEN, ID_FILEVIEW_OPEN_WITH, ID_FILEVIEW_COMPILE, ID_EDIT_CLEAR, ID_EDIT_COPY,
                    ID_EDIT_CUT})
        OnCommandId(id, [] {});

    // The images must be loaded before Fill takes them. One flag picks the set for both tree and
    // toolbar, so the two match.
    m_fileImages = TreeImages(m_app.m_bHighColourIcons ? IDB_FILE_VIEW_24 : IDB_FILE_VIEW);
    m_paneToolBar->LoadToolBar(m_app.m_bHighColourIcons ? IDB_FILEVIEW_24 : IDR_FILEVIEW_TOOLBAR);
    m_treeFiles->Fill(SampleFileTree(), m_fileImages);
    m_treeFiles->SetContextMenuHandler([this](QPoint at, bool byMouse) { OnContextMenu(at, byMouse); });
    setWidget(m_body);
}

CFileView::~CFileView() = default;

void CFileView::AdjustLayout() { m_body->AdjustLayout(); }

// A mouse click first makes the item under the pointer current, so the menu opens for that item.
// From the keyboard, or over empty space, the current item stays.
void CFileView::OnContextMenu(QPoint screenPoint, bool byMouse)
{
    if (byMouse)
        if (QTreeWidgetItem* hit = m_treeFiles->itemAt(m_treeFiles->viewport()->mapFromGlobal(screenPoint)))
            m_treeFiles->setCurrentItem(hit);
    m_treeFiles->setFocus(Qt::PopupFocusReason);
    m_app.GetContextMenuManager().ShowPopupMenu(IDR_EXPLORER, screenPoint, *this);
}
