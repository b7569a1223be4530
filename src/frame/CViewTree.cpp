/*
 * Turns nested STreeItem records into a Qt tree and hands context menu requests, from mouse or
 * keys, to one handler. Fill hangs the root under the invisible root item and AddItem recurses
 * through its children. Until a handler is set, requests go to QTreeWidget's own handling.
 */
#include "frame/CViewTree.h"

#include "panes/SampleTrees.h"
#include "res/icons/ResIcons.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

void AddItem(QTreeWidgetItem& parent, const STreeItem& item, const std::vector<QIcon>& images)
{
    auto* node = new QTreeWidgetItem(&parent, QStringList(QString::fromStdString(item.text)));
    // An index outside images, such as -1 or images.size() itself, leaves the item without a
    // picture.
    if (item.nImage >= 0 && item.nImage < int(images.size()))
        node->setIcon(0, images[size_t(item.nImage)]);
    if (item.bBold) {
        QFont bold = node->font(0);
        bold.setBold(true);
        node->setFont(0, bold);
    }
    for (const STreeItem& child : item.children)
        AddItem(*node, child, images);
    // Expansion is kept by the view, so it can be set only because the constructor above already
    // put the node in the tree.
    node->setExpanded(item.bExpanded);
}

} // namespace

CViewTree::CViewTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(kTreeImageSize);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    MatchBranchMarksToText(*this);
}

void CViewTree::MatchBranchMarksToText(QTreeView& tree)
{
    QPalette palette = tree.palette();
    const QColor text = palette.color(QPalette::Text);
    // setPalette raises another PaletteChange, which changeEvent sends back here; this test ends
    // the loop on that second pass.
    if (palette.color(QPalette::WindowText) == text)
        return;
    palette.setColor(QPalette::WindowText, text);
    tree.setPalette(palette);
}

void CViewTree::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        MatchBranchMarksToText(*this);
}

void CViewTree::Fill(const STreeItem& root, const std::vector<QIcon>& images)
{
    // Deletes the old items, so item pointers taken before a Fill must not be used after it.
    clear();
    AddItem(*invisibleRootItem(), root, images);
}

void CViewTree::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_onContextMenu) {
        QTreeWidget::contextMenuEvent(event);
        return;
    }
    if (event->reason() == QContextMenuEvent::Mouse) {
        m_onContextMenu(event->globalPos(), true);
    } else {
        // From the keys the menu opens at the current item, or at the tree's corner.
        const QRect item = visualItemRect(currentItem());
        const QPoint at = item.isValid() ? item.bottomLeft() : QPoint(0, 0);
        // visualItemRect answers in viewport coordinates, hence the viewport's mapping and not the
        // tree's.
        m_onContextMenu(viewport()->mapToGlobal(at), false);
    }
    event->accept();
}

void CViewTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The empty position does no harm: with a handler set, contextMenuEvent works out the
        // place for keyboard requests itself.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), mapToGlobal(QPoint()));
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
