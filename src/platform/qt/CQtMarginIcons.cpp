/*
 * Paints the margin icons with vector shapes into one transparent image on first use, then copies
 * single cells out of it. An icon's number is also its cell: Strip draws icon i at i * kSize and
 * Draw reads it back from there, so the two must agree. The shape functions draw relative to their
 * own cell's corner and leave pen, brush and font changed, which Strip undoes after each icon.
 */
#include "platform/qt/CQtMarginIcons.h"

#include "platform/CCanvas.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

constexpr int kSize = MARGIN_ICON_SIZE;

void DrawArrow(QPainter& p)
{
    // Corners lie on half pixels, so a pen one pixel wide covers whole pixels along the straight
    // edges instead of blurring over two.
    const QPolygonF arrow({{1.5, 5.5}, {8.5, 5.5}, {8.5, 1.5}, {14.5, 8}, {8.5, 14.5},
                           {8.5, 10.5}, {1.5, 10.5}});
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(255, 215, 0));
    p.drawPolygon(arrow);
}

void DrawStop(QPainter& p)
{
    QPolygonF octagon;
    const double a = 4.5, lo = 1.5, hi = 14.5;
    // Each corner is cut by a = 4.5: the top edge runs from x = 6 to x = 10, and the sides follow
    // the same pattern.
    octagon << QPointF(lo + a, lo) << QPointF(hi - a, lo) << QPointF(hi, lo + a)
            << QPointF(hi, hi - a) << QPointF(hi - a, hi) << QPointF(lo + a, hi)
            << QPointF(lo, hi - a) << QPointF(lo, lo + a);
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(220, 30, 30));
    p.drawPolygon(octagon);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
}

void DrawDot(QPainter& p)
{
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(225, 30, 30));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
}

// A bookmark: a circle, with its digit when it is a numbered one.
void DrawCircle(QPainter& p, QChar digit)
{
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.setBrush(QColor(110, 170, 240));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (digit.isNull())
        return;
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    p.setFont(font);
    p.setPen(QColor(10, 20, 60));
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QString(digit));
}

} // namespace

const QImage& CQtMarginIcons::Strip()
{
    // A null image means the strip has not been drawn yet.
    if (!m_strip.isNull())
        return m_strip;
    m_strip = QImage(kSize * MARGIN_ICON_COUNT, kSize, QImage::Format_ARGB32_Premultiplied);
    m_strip.fill(Qt::transparent);
    QPainter p(&m_strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < MARGIN_ICON_COUNT; ++i) {
        p.save();
        p.translate(i * kSize, 0);
        // Set after the translation, so it is in the cell's own coordinates and keeps an icon from
        // spilling into its neighbours.
        p.setClipRect(0, 0, kSize, kSize);
        if (i == MARGIN_ICON_ARROW)
            DrawArrow(p);
        else if (i == MARGIN_ICON_STOP)
            DrawStop(p);
        else if (i == MARGIN_ICON_BREAKPOINT)
            DrawDot(p);
        else if (i == 2)
            DrawCircle(p, QChar('1'));
        else if (i >= MARGIN_ICON_DIGIT1 && i < MARGIN_ICON_DIGIT0)
            DrawCircle(p, QChar('1' + (i - MARGIN_ICON_DIGIT1)));
        else if (i == MARGIN_ICON_DIGIT0)
            DrawCircle(p, QChar('0'));
        else
            DrawCircle(p, QChar());
        // Drops the translation as well; otherwise the offsets would add up from icon to icon.
        p.restore();
    }
    return m_strip;
}

void CQtMarginIcons::Draw(QPainter& painter, int nIcon, int x, int y)
{
    // A number outside the strip draws nothing.
    if (nIcon < 0 || nIcon >= MARGIN_ICON_COUNT)
        return;
    painter.drawImage(QPoint(x, y), Strip(), QRect(nIcon * kSize, 0, kSize, kSize));
}
