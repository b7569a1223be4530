#pragma once

// What the console window shows of its screen: which lines (the live screen, or further up
// in the scrollback), the selection made with the mouse, and the painting of the cells on
// the editor's canvas, so that Chinese sits exactly on the cell grid.

#include "console/CConsoleScreen.h"
#include "platform/CCanvas.h"

#include <string>

class CConsoleView {
public:
    explicit CConsoleView(const CConsoleScreen& screen) : m_screen(screen) {}

    void SetCellSize(int cx, int cy);
    int CellWidth() const { return m_cx; }
    int CellHeight() const { return m_cy; }

    // Lines the view is scrolled back from the live screen (0: it follows the program).
    int ScrollBack() const { return m_scrollBack; }
    void SetScrollBack(int lines);
    // After output: a view scrolled back stays on the same text while lines arrive.
    void FollowOutput();

    // The selection, in pixels of the view; a click without a drag selects nothing.
    void BeginSelection(int x, int y);
    void ExtendSelection(int x, int y);
    void ClearSelection() { m_selecting = false; m_hasSelection = false; }
    bool HasSelection() const;
    std::string SelectedText() const;

    // The cell of the cursor in view pixels; false when it is scrolled out of sight.
    bool CursorRect(CRect& rc) const;

    void Paint(CCanvas& canvas, const CRect& rcClip, const SLogFont& font, bool bFocused) const;

private:
    struct SPos {
        long long line = 0; // counted from the first line that ever scrolled off
        int col = 0;
        friend auto operator<=>(const SPos&, const SPos&) = default;
    };
    SPos PosAt(int x, int y) const;
    // The screen's line shown on view row r.
    int LineOfRow(int row) const { return row - m_scrollBack; }
    long long Absolute(int line) const { return m_screen.LinesDropped() + line; }
    bool IsSelected(int line, int col) const;
    void PaintRow(CCanvas& canvas, int row, const CRect& rcClip, const SLogFont& font, bool bFocused) const;

    const CConsoleScreen& m_screen;
    int m_cx = 8, m_cy = 16;
    int m_scrollBack = 0;
    long long m_lastDropped = 0;
    bool m_selecting = false;
    bool m_hasSelection = false;
    SPos m_anchor, m_end;
};
