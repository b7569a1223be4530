#include "platform/qt/CQtCanvas.h"

#include "platform/Utf8Cells.h"
#include "platform/qt/CQtMarginIcons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)),
                  static_cast<int>(GetBValue(c)));
}

QRect ToQRect(const CRect& rc) { return QRect(rc.left, rc.top, rc.Width(), rc.Height()); }

// Characters with no picture of their own (control characters) show the placeholder too,
// so that every cell of the line is visible.
bool IsInvisibleControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

} // namespace

CQtCanvas::CQtCanvas(QPainter& painter, CQtFontCache& fonts, CQtMarginIcons& icons)
    : m_painter(painter), m_fonts(fonts), m_icons(icons)
{
}

void CQtCanvas::FillRect(const CRect& rc, COLORREF color)
{
    if (!rc.IsRectEmpty())
        m_painter.fillRect(ToQRect(rc), ToQColor(color));
}

void CQtCanvas::DrawPlaceholder(int x, int y, int cx, int cy, const QColor& color)
{
    // A small hollow box, centred in the cell.
    const int w = std::max(3, cx - 3);
    const int h = std::max(3, (cy * 3) / 5);
    const int left = x + (cx - w) / 2;
    const int top = y + (cy - h) / 2;
    m_painter.fillRect(left, top, w, 1, color);
    m_painter.fillRect(left, top + h - 1, w, 1, color);
    m_painter.fillRect(left, top, 1, h, color);
    m_painter.fillRect(left + w - 1, top, 1, h, color);
}

void CQtCanvas::DrawCells(int x, int y, int cxCell, int cyCell, std::string_view text,
                          const SLogFont& font, COLORREF crText, COLORREF crBack,
                          const CRect& rcClip)
{
    if (text.empty() || cxCell <= 0 || cyCell <= 0)
        return;
    const CRect rcRow = CRect(rcClip.left, y, rcClip.right, y + cyCell).Intersect(rcClip);
    if (rcRow.IsRectEmpty())
        return;

    CQtFontCache::SFontEntry& entry = m_fonts.Get(font);
    for (SBatch& b : m_batches) {
        b.glyphs.clear();
        b.positions.clear();
    }
    const QColor textColor = ToQColor(crText);
    // Whole-pixel glyph origins keep the strokes crisp (no subpixel smearing).
    const double baseline = y + std::round(entry.fAscent);

    // The characters are decoded by the same cell rules the view lays text out by
    // (platform/Utf8Cells.h), so every one is painted in exactly the columns it counted. Cells wholly left of
    // the clip are only counted; the walk stops at the clip's right edge, so a long line
    // costs no more than what shows of it.
    int cellX = x;
    m_placeholders.clear();
    for (std::size_t i = 0; i < text.size() && cellX < rcRow.right;) {
        const utf8cells::SChar c = utf8cells::DecodeAt(text, i);
        i += static_cast<std::size_t>(c.nBytes);
        const int cellW = c.nCells * cxCell;
        if (cellX + cellW > rcRow.left) {
            if (c.bInvalid || IsInvisibleControl(c.ch)) {
                m_placeholders.push_back(cellX);
            } else if (c.ch != U' ') {
                const CQtFontCache::SGlyph& g = entry.Glyph(c.ch);
                if (g.nFont >= 0) {
                    if (static_cast<std::size_t>(g.nFont) >= m_batches.size())
                        m_batches.resize(static_cast<std::size_t>(g.nFont) + 1);
                    SBatch& b = m_batches[static_cast<std::size_t>(g.nFont)];
                    b.glyphs.append(g.nGlyph);
                    // Centred in its cells: a narrower fallback glyph neither drifts left nor
                    // pushes what follows.
                    b.positions.append(
                        QPointF(std::round(cellX + (cellW - g.fAdvance) / 2.0), baseline));
                }
            }
        }
        cellX += cellW;
    }

    const CRect rcCells = CRect(x, y, std::max(x, cellX), y + cyCell).Intersect(rcRow);
    if (rcCells.IsRectEmpty())
        return;
    m_painter.fillRect(ToQRect(rcCells), ToQColor(crBack));
    for (int px : m_placeholders)
        DrawPlaceholder(px, y, cxCell, cyCell, textColor);

    bool clipped = false;
    for (std::size_t f = 0; f < m_batches.size(); ++f) {
        SBatch& b = m_batches[f];
        if (b.glyphs.isEmpty())
            continue;
        if (!clipped) {
            // Glyphs may reach past their cells (tall fallback faces, italics): keep them in
            // this row and inside the clip.
            m_painter.save();
            m_painter.setClipRect(ToQRect(rcCells));
            m_painter.setPen(textColor);
            clipped = true;
        }
        m_run.setRawFont(entry.rawFonts[f]);
        m_run.setGlyphIndexes(b.glyphs);
        m_run.setPositions(b.positions);
        m_painter.drawGlyphRun(QPointF(0, 0), m_run);
    }
    if (clipped)
        m_painter.restore();
}

void CQtCanvas::DrawMarginIcon(int nIcon, int x, int y, const CRect& rcClip)
{
    if (rcClip.IsRectEmpty())
        return;
    m_painter.save();
    m_painter.setClipRect(ToQRect(rcClip));
    m_icons.Draw(m_painter, nIcon, x, y);
    m_painter.restore();
}
