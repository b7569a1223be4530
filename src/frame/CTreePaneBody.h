#pragma once

#include <QWidget>

class QToolBar;
class QTreeWidget;

// The inside of the class and file views: the toolbar across the top and the tree below it,
// one pixel in from every side, where a line in the button-shadow colour frames it.
class CTreePaneBody : public QWidget {
    Q_OBJECT
public:
    CTreePaneBody(QToolBar& toolBar, QTreeWidget& tree, QWidget* parent = nullptr);

    void AdjustLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolBar& m_toolBar;
    QTreeWidget& m_tree;
};
