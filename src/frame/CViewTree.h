#pragma once

#include <QTreeWidget>

#include <functional>
#include <vector>

struct STreeItem;

// The tree of the class and file views. Its context menu is the pane's: right click, the
// menu key and Shift+F10 all ask the pane, telling whether the mouse asked.
class CViewTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CViewTree(QWidget* parent = nullptr);

    // Replaces the content by the tree, each item with its picture from images.
    void Fill(const STreeItem& root, const std::vector<QIcon>& images);

    // globalPos is where the menu opens; byMouse is false for the keys.
    using ContextMenuHandler = std::function<void(QPoint globalPos, bool byMouse)>;
    void SetContextMenuHandler(ContextMenuHandler handler) { m_onContextMenu = std::move(handler); }

    // Fold marks are drawn in the window-text colour, which a dark look makes light on the
    // light list; this gives them the list's text colour, again at every palette change.
    static void MatchBranchMarksToText(QTreeView& tree);

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ContextMenuHandler m_onContextMenu;
};
