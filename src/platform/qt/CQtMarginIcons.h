#pragma once

// The margin icons, drawn by us once into one image strip, in the order the view names them
// (MARGIN_ICON_*).

#include <QImage>

class QPainter;

class CQtMarginIcons {
public:
    void Draw(QPainter& painter, int nIcon, int x, int y);
    // The strip itself (made on first use): MARGIN_ICON_COUNT icons side by side.
    const QImage& Strip();

private:
    QImage m_strip;
};
