/*
 * Draws a tool button in three steps: the style paints the control without text or arrow, then the
 * text goes into TextRect and the arrow into ArrowRect. TextRect is derived from ArrowRect, so the
 * two can't overlap while the button has its hinted width.
 */
#include "frame/CStatusMenuButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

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
    // At the right edge, centred in height; drawn here, not by the style, whose place for
    // it lies on the text's last letter.
    const int side = std::max(5, ArrowWidth() - 6);
    // With an arrow width of 12 and a button 100 wide, side is 6, the arrow starts at 99 - 2 - 6 =
    // 91 and the text ends at 87.
    const QRect r = rect();
    return QRect(r.right() - 2 - side, r.center().y() - side / 2, side, side);
}

QRect CStatusMenuButton::TextRect() const
{
    QRect text = rect().adjusted(2, 0, 0, 0);
    text.setRight(ArrowRect().left() - 4);
    return text;
}

void CStatusMenuButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString text = option.text;
    // Taken out of the option so that the style draws neither; both are drawn by hand below.
    option.text.clear();
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    painter.drawItemText(TextRect(), Qt::AlignCenter, palette(), isEnabled(), text, QPalette::ButtonText);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = ArrowRect();
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}
