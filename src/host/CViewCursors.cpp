/*
 * Draws the margin arrow into a transparent 32 by 32 pixmap and makes a cursor of it.
 */
#include "host/CViewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QCursor MakeMarginCursor()
{
    constexpr int kSize = 32;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The standard arrow's outline, mirrored: the tip is the top-right corner.
    const QPointF shape[] = {{20.5, 0.5}, {20.5, 16.5}, {16.5, 12.5}, {13.5, 19.5},
                             {10.5, 18.0}, {13.5, 11.5}, {7.5, 11.5}};
    QPainterPath path;
    path.moveTo(shape[0]);
    for (const QPointF& pt : shape)
        path.lineTo(pt);
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.end();
    // The hot spot is the pixel that holds the arrow's tip: (20.5, 0.5) is the middle of pixel
    // (20, 0).
    return QCursor(pixmap, 20, 0);
}
