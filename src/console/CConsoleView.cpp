/*
 * Turns the console screen's cells into pixels and mouse positions into a text selection. Input
 * and painting meet in the scroll offset: a view row minus the offset is a screen line, negative
 * once it lies in the scrollback. Selection ends are stored as absolute lines, the screen line
 * plus the count of lines dropped so far, so they stay on their text while output scrolls.
 * FollowOutput has to run after output to keep a scrolled-back view in place. Painting changes
 * nothing in the view; it reads the screen, the offset and the selection.
 */
#include "console/CConsoleView.h"

#include "platform/AppendUtf8.h"
#include "platform/Utf8Cells.h"

#include <algorithm>

void CConsoleView::SetCellSize(int cx, int cy)
{
    // PosAt and Paint divide by the cell size, so it is kept at 1 or more.
    m_cx = std::max(cx, 1);
    m_cy = std::max(cy, 1);
}

void CConsoleView::SetScrollBack(int lines)
{
    m_scrollBack = std::clamp(lines, 0, m_screen.ScrollbackLines());
    // Restarts the count, so that FollowOutput adds just the lines dropped after this call.
    m_lastDropped = m_screen.LinesDropped();
}

void CConsoleView::FollowOutput()
{
    const long long dropped = m_screen.LinesDropped();
    // Scrolled back 10 with the count going from 100 to 103, the offset becomes 13. It is capped
    // at the scrollback's length, where the oldest text has to give way. At 0 it stays 0 and the
    // view shows the live screen.
    if (m_scrollBack > 0)
        m_scrollBack = int(std::min<long long>(m_scrollBack + (dropped - m_lastDropped), m_screen.ScrollbackLines()));
    m_lastDropped = dropped;
}

// Gives a boundary between cells, not a cell: with 8-pixel cells, x = 3 gives (3 + 4) / 8 = 0 and
// x = 4 gives 1. The column may equal Cols(), the boundary after the last cell. Points outside the
// grid are clamped to its edge, so a drag may leave the view.
CConsoleView::SPos CConsoleView::PosAt(int x, int y) const
{
    const int row = std::clamp(y < 0 ? -1 : y / m_cy, 0, m_screen.Rows() - 1);
    // A click on the right half of a cell puts the boundary after it.
    const int col = std::clamp((std::max(x, 0) + m_cx / 2) / m_cx, 0, m_screen.Cols());
    return {Absolute(LineOfRow(row)), col};
}

void CConsoleView::BeginSelection(int x, int y)
{
    m_anchor = m_end = PosAt(x, y);
    m_selecting = true;
    m_hasSelection = false;
}

void CConsoleView::ExtendSelection(int x, int y)
{
    if (!m_selecting)
        return;
    m_end = PosAt(x, y);
    // Dragging back to the starting boundary leaves nothing selected again.
    m_hasSelection = m_end != m_anchor;
}

bool CConsoleView::HasSelection() const
{
    return m_hasSelection;
}

bool CConsoleView::IsSelected(int line, int col) const
{
    if (!m_hasSelection)
        return false;
    const SPos first = std::min(m_anchor, m_end), last = std::max(m_anchor, m_end);
    const SPos here{Absolute(line), col};
    return here >= first && here < last;
}

std::string CConsoleView::SelectedText() const
{
    if (!m_hasSelection)
        return {};
    const SPos first = std::min(m_anchor, m_end), last = std::max(m_anchor, m_end);
    std::string text;
    const long long dropped = m_screen.LinesDropped();
    for (long long abs = first.line; abs <= last.line; ++abs) {
        const long long line = abs - dropped;
        if (line < -m_screen.ScrollbackLines() || line >= m_screen.Rows())
            continue; // gone from the scrollback since it was selected
        const int from = abs == first.line ? first.col : 0;
        const int to = abs == last.line ? last.col : -1;
        text += m_screen.LineText(int(line), from, to);
        // A line that wraps runs on into the next one, so no line break is put between them.
        if (abs != last.line && !m_screen.LineWraps(int(line)))
            text += '\n';
    }
    return text;
}

bool CConsoleView::CursorRect(CRect& rc) const
{
    const int row = m_screen.CursorRow() + m_scrollBack;
    if (row < 0 || row >= m_screen.Rows())
        return false;
    const int col = m_screen.CursorCol();
    const int width = m_screen.CellAt(m_screen.CursorRow(), col).width == 2 ? 2 : 1;
    rc = CRect(col * m_cx, row * m_cy, (col + width) * m_cx, (row + 1) * m_cy);
    return true;
}

void CConsoleView::Paint(CCanvas& canvas, const CRect& rcClip, const SLogFont& font, bool bFocused) const
{
    const int rows = m_screen.Rows();
    // Starts at the row holding the clip's top edge: 40 with 16-pixel cells gives row 2, which
    // covers 32 to 47.
    for (int row = std::max(rcClip.top / m_cy, 0); row < rows && row * m_cy < rcClip.bottom; ++row)
        PaintRow(canvas, row, rcClip, font, bFocused);
    // Whatever lies right of and below the grid.
    const int gridRight = m_screen.Cols() * m_cx, gridBottom = rows * m_cy;
    if (rcClip.right > gridRight)
        canvas.FillRect(CRect(gridRight, rcClip.top, rcClip.right, rcClip.bottom), CConsoleScreen::kDefaultBg);
    // Stops at gridRight, because the strip on the right already reaches down to the clip's
    // bottom.
    if (rcClip.bottom > gridBottom)
        canvas.FillRect(CRect(rcClip.left, gridBottom, std::min(rcClip.right, gridRight), rcClip.bottom),
                        CConsoleScreen::kDefaultBg);

    CRect cursor;
    // CursorRect also succeeds in a view scrolled back a little, so the offset is tested here to
    // draw the cursor on the live screen alone.
    if (m_scrollBack == 0 && m_screen.CursorVisible() && CursorRect(cursor)) {
        const SConsoleCell cell = m_screen.CellAt(m_screen.CursorRow(), m_screen.CursorCol());
        const COLORREF ink = cell.reverse ? cell.bg : cell.fg;
        if (bFocused) {
            // A block in the text's colour with the character in the background's.
            std::string text;
            if (cell.ch)
                AppendUtf8(text, cell.ch);
            else
                text = " ";
            SLogFont f = font;
            f.lfWeight = cell.bold ? FW_BOLD : FW_NORMAL;
            canvas.DrawCells(cursor.left, cursor.top, m_cx, m_cy, text, f, cell.reverse ? cell.fg : cell.bg, ink, rcClip);
        } else {
            // Four one-pixel edges leave the character that PaintRow drew visible inside.
            canvas.FillRect(CRect(cursor.left, cursor.top, cursor.right, cursor.top + 1), ink);
            canvas.FillRect(CRect(cursor.left, cursor.bottom - 1, cursor.right, cursor.bottom), ink);
            canvas.FillRect(CRect(cursor.left, cursor.top, cursor.left + 1, cursor.bottom), ink);
            canvas.FillRect(CRect(cursor.right - 1, cursor.top, cursor.right, cursor.bottom), ink);
        }
    }
}

void CConsoleView::PaintRow(CCanvas& canvas, int row, const CRect& rcClip, const SLogFont& font, bool) const
{
    const int line = LineOfRow(row);
    const int cols = m_screen.Cols();
    const int y = row * m_cy;
    // Runs of cells that look alike go to the canvas together.
    std::string text;
    int runStart = 0, runCells = 0;
    COLORREF runFg = 0, runBg = 0;
    bool runBold = false, runItalic = false, runUnderline = false;
    // Draws the collected run and empties it. Colours and attributes stay as they are, since the
    // next cell sets them when it finds runCells at 0.
    const auto flush = [&] {
        if (runCells == 0)
            return;
        SLogFont f = font;
        f.lfWeight = runBold ? FW_BOLD : FW_NORMAL;
        f.lfItalic = runItalic;
        const int x = runStart * m_cx;
        canvas.DrawCells(x, y, m_cx, m_cy, text, f, runFg, runBg, rcClip);
        if (runUnderline)
            canvas.FillRect(CRect(x, y + m_cy - 1, x + runCells * m_cx, y + m_cy), runFg);
        text.clear();
        runCells = 0;
    };
    for (int col = 0; col < cols;) {
        const SConsoleCell cell = m_screen.CellAt(line, col);
        if (cell.width == 0) { // a stray right half
            ++col;
            continue;
        }
        const int width = cell.width == 2 && col + 1 < cols ? 2 : 1;
        COLORREF fg = cell.fg, bg = cell.bg;
        // Selecting swaps the colours once more, so a selected cell that is already reversed shows
        // its plain colours and still stands out.
        if (cell.reverse != IsSelected(line, col))
            std::swap(fg, bg);
        const bool canvasWide = cell.ch && utf8cells::IsWideChar(cell.ch);
        // The canvas gives a character the cells the editor would; where libvterm counts
        // otherwise, the character is drawn alone in libvterm's cells.
        const bool agrees = (canvasWide ? 2 : 1) == width;
        if (runCells && (!agrees || fg != runFg || bg != runBg || cell.bold != runBold ||
                         cell.italic != runItalic || cell.underline != runUnderline))
            flush();
        if (runCells == 0) {
            runStart = col;
            runFg = fg;
            runBg = bg;
            runBold = cell.bold;
            runItalic = cell.italic;
            runUnderline = cell.underline;
        }
        if (!agrees) {
            if (cell.ch)
                AppendUtf8(text, cell.ch);
            else
                text += ' ';
            runCells = canvasWide ? 2 : 1;
            flush();
            if (width > runCells) // the cell libvterm gave and the canvas did not use
                canvas.FillRect(CRect((col + 1) * m_cx, y, (col + 2) * m_cx, y + m_cy), bg);
            col += width;
            continue;
        }
        // A blank cell still adds a space, or the characters after it in the run would move left.
        if (cell.ch >= 0x20)
            AppendUtf8(text, cell.ch);
        else
            text += ' ';
        // Counts cells, not characters: a wide character adds 2, which gives the underline its
        // length.
        runCells += width;
        col += width;
    }
    // The last run has no differing cell after it to send it out.
    flush();
}
