#include "frame/CTreePaneBody.h"

#include <QPainter>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

CTreePaneBody::CTreePaneBody(QToolBar& toolBar, QTreeWidget& tree, QWidget* parent)
    : QWidget(parent), m_toolBar(toolBar), m_tree(tree)
{
    m_toolBar.setParent(this);
    m_tree.setParent(this);
    setFocusProxy(&m_tree);
    // The toolbar and the framed tree need this much; the dock keeps the pane no smaller.
    setMinimumSize(40, m_toolBar.sizeHint().height() + 24);
}

void CTreePaneBody::AdjustLayout()
{
    const QRect client = rect();
    const int h = m_toolBar.sizeHint().height();
    m_toolBar.setGeometry(client.left(), client.top(), client.width(), h);
    m_tree.setGeometry(client.left() + 1, client.top() + h + 1, std::max(0, client.width() - 2),
                       std::max(0, client.height() - h - 2));
}

void CTreePaneBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustLayout();
}

void CTreePaneBody::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    // The tree's rectangle grown by one pixel; drawRect's outline lies on its edge pixels.
    p.drawRect(m_tree.geometry().adjusted(-1, -1, 0, 0));
}
