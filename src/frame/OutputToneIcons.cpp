/*
 * Paints the tone icons in code and keeps them for the life of the program. OutputToneIcon draws a
 * tone at its first request, once per scale, and returns a reference into a static array. Pixmaps
 * are involved, so call it from the GUI thread once the application object exists.
 */
#include "frame/OutputToneIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Draw(EOutputTone tone, int scale)
{
    const int size = kOutputToneIconSize * scale;
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined; this fill is also the whole picture for Plain.
    pixmap.fill(Qt::transparent);
    if (tone == EOutputTone::Plain)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes below use 12-unit coordinates at both scales: at scale 2, 3.8 lands on pixel 7.6.
    p.scale(scale, scale);
    // The half-unit inset keeps the one-unit outline, centred on 0.5 and 11.5, inside 0 to 12.
    const QRectF box(0.5, 0.5, kOutputToneIconSize - 1.0, kOutputToneIconSize - 1.0);
    QPen mark(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap);
    switch (tone) {
    case EOutputTone::Error:
        p.setPen(QColor(140, 0, 0));
        p.setBrush(QColor(215, 40, 40));
        p.drawEllipse(box);
        p.setPen(mark);
        p.drawLine(QPointF(3.8, 3.8), QPointF(8.2, 8.2));
        p.drawLine(QPointF(8.2, 3.8), QPointF(3.8, 8.2));
        break;
    case EOutputTone::Warning: {
        QPainterPath triangle;
        triangle.moveTo(6, 0.5);
        triangle.lineTo(11.5, 11.5);
        triangle.lineTo(0.5, 11.5);
        triangle.closeSubpath();
        p.setPen(QColor(150, 95, 0));
        p.setBrush(QColor(245, 180, 30));
        p.drawPath(triangle);
        mark.setColor(Qt::black);
        mark.setWidthF(1.4);
        p.setPen(mark);
        p.drawLine(QPointF(6, 4.2), QPointF(6, 7.6));
        // The pen's round cap turns this single point into a dot.
        p.drawPoint(QPointF(6, 9.8));
        break;
    }
    case EOutputTone::Note:
        p.setPen(QColor(0, 60, 140));
        p.setBrush(QColor(40, 110, 210));
        p.drawEllipse(box);
        p.setPen(mark);
        p.drawPoint(QPointF(6, 3.4));
        p.drawLine(QPointF(6, 5.6), QPointF(6, 9));
        break;
    case EOutputTone::Plain:
        break;
    }
    return pixmap;
}

} // namespace

const QIcon& OutputToneIcon(EOutputTone tone)
{
    // The tone's value is the index, so a tone beyond 3 needs a larger array.
    static QIcon icons[4];
    QIcon& icon = icons[int(tone)];
    if (icon.isNull()) {
        QPixmap twice = Draw(tone, 2);
        // Makes the 24-pixel picture count as 12 logical pixels; it must precede addPixmap, which
        // takes a copy.
        twice.setDevicePixelRatio(2);
        icon.addPixmap(Draw(tone, 1));
        icon.addPixmap(twice);
    }
    return icon;
}
