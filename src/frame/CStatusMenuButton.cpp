#include "frame/CStatusMenuButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

int CStatusMenuButton::ArrowWidth() const
{
    return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
}

QSize CStatusMenuButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    size.rwidth() += ArrowWidth();
    return size;
}

QRect CStatusMenuButton::ArrowRect() const
{
    // Where the common style puts the arrow of a button whose whole face opens its menu.
    const int mbi = ArrowWidth();
    const QRect r = rect();
    return QRect(r.right() + 5 - mbi, r.y() + r.height() - mbi + 4, mbi - 6, mbi - 6);
}

QRect CStatusMenuButton::TextRect() const
{
    return rect().adjusted(2, 0, -ArrowWidth(), 0);
}

void CStatusMenuButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString text = option.text;
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    painter.drawItemText(TextRect(), Qt::AlignCenter, palette(), isEnabled(), text, QPalette::ButtonText);
}
