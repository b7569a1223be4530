#pragma once

// The text view's canvas on a QPainter. Characters go onto the cell grid one by one, each at
// the x of its own cell: a fallback font whose advance is not the cell's can never shift
// the characters after it.

#include "platform/CCanvas.h"
#include "platform/qt/CQtFontCache.h"

#include <QGlyphRun>
#include <QList>
#include <QPointF>

class QPainter;
class CQtMarginIcons;

class CQtCanvas final : public CCanvas {
public:
    CQtCanvas(QPainter& painter, CQtFontCache& fonts, CQtMarginIcons& icons);

    void FillRect(const CRect& rc, COLORREF color) override;
    void DrawCells(int x, int y, int cxCell, int cyCell, std::string_view text,
                   const SLogFont& font, COLORREF crText, COLORREF crBack,
                   const CRect& rcClip) override;
    void DrawMarginIcon(int nIcon, int x, int y, const CRect& rcClip) override;

private:
    // Glyphs of one physical font gathered for one DrawCells call.
    struct SBatch {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    void DrawPlaceholder(int x, int y, int cx, int cy, const QColor& color);

    QPainter& m_painter;
    CQtFontCache& m_fonts;
    CQtMarginIcons& m_icons;
    // Kept between calls so that painting a screen reuses the same storage.
    std::vector<SBatch> m_batches;
    std::vector<int> m_placeholders;  // x of each cell that shows the placeholder
    QGlyphRun m_run;
};
