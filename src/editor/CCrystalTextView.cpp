/*
 * Keeps a text view's caret, selection and scroll position in step with a text buffer, and turns
 * them into pixels, scroll bars and repaint requests. A position is a line and a byte offset,
 * while the screen works in columns, so the coordinate methods walk a line's characters to get
 * from one to the other. Font cells and visible counts are cached, with -1 for "not known", and
 * are measured again on next use. OnCreate supplies the window and BindBuffer attaches the view to
 * its buffer. From then on each edit arrives in OnBufferChange, which shifts the stored points,
 * discards what the edit made stale and invalidates as few rows as it can.
 */
#include "editor/CCrystalTextView.h"

#include "buffer/CCrystalTextBuffer.h"
#include "editor/EditorAccelerators.h"
#include "platform/Utf8Cells.h"

#include <algorithm>

using namespace utf8cells;

CCrystalTextView::CCrystalTextView()
{
    ResetViewState();

    // One handler serves two commands here: the flag tells it whether to move the caret alone or
    // to extend the selection with it.
    const struct {
        UINT id;
        void (CCrystalTextView::*move)(bool);
        bool bExtend;
    } moves[] = {
        {ID_CARET_LEFT, &CCrystalTextView::CaretLeft, false},
        {ID_SELECT_LEFT, &CCrystalTextView::CaretLeft, true},
        {ID_CARET_RIGHT, &CCrystalTextView::CaretRight, false},
        {ID_SELECT_RIGHT, &CCrystalTextView::CaretRight, true},
        {ID_CARET_WORD_LEFT, &CCrystalTextView::CaretWordLeft, false},
        {ID_SELECT_WORD_LEFT, &CCrystalTextView::CaretWordLeft, true},
        {ID_CARET_WORD_RIGHT, &CCrystalTextView::CaretWordRight, false},
        {ID_SELECT_WORD_RIGHT, &CCrystalTextView::CaretWordRight, true},
        {ID_CARET_UP, &CCrystalTextView::CaretUp, false},
        {ID_SELECT_UP, &CCrystalTextView::CaretUp, true},
        {ID_CARET_DOWN, &CCrystalTextView::CaretDown, false},
        {ID_SELECT_DOWN, &CCrystalTextView::CaretDown, true},
        {ID_CARET_PAGE_UP, &CCrystalTextView::CaretPageUp, false},
        {ID_SELECT_PAGE_UP, &CCrystalTextView::CaretPageUp, true},
        {ID_CARET_PAGE_DOWN, &CCrystalTextView::CaretPageDown, false},
        {ID_SELECT_PAGE_DOWN, &CCrystalTextView::CaretPageDown, true},
        {ID_CARET_LINE_END, &CCrystalTextView::CaretLineEnd, false},
        {ID_SELECT_LINE_END, &CCrystalTextView::CaretLineEnd, true},
        {ID_CARET_HOME, &CCrystalTextView::CaretHome, false},
        {ID_SELECT_HOME, &CCrystalTextView::CaretHome, true},
        {ID_CARET_TEXT_START, &CCrystalTextView::CaretTextStart, false},
        {ID_SELECT_TEXT_START, &CCrystalTextView::CaretTextStart, true},
        {ID_CARET_TEXT_END, &CCrystalTextView::CaretTextEnd, false},
        {ID_SELECT_TEXT_END, &CCrystalTextView::CaretTextEnd, true},
    };
    // The pointer and the flag are captured by value, because the table is a local that no longer
    // exists when a command runs.
    for (const auto& m : moves)
        OnCommandId(m.id, [this, f = m.move, b = m.bExtend] { (this->*f)(b); });
    OnCommandId(ID_SCROLL_ONE_UP, [this] { ScrollOneLineUp(); });
    OnCommandId(ID_SCROLL_ONE_DOWN, [this] { ScrollOneLineDown(); });
    OnCommandId(ID_EDIT_SELECT_ALL, [this] { SelectWholeText(); });
    OnUpdateId(ID_EDIT_SELECT_ALL, [](CCmdUI& ui) { ui.Enable(true); });
    RegisterClipboardCommands();
    RegisterFindCommands();
    RegisterBookmarkCommands();
    RegisterPrintCommands();
}

CCrystalTextView::~CCrystalTextView()
{
    // A view torn down without its window's destruction must still leave the buffer's
    // views list, or the buffer would notify a dead view.
    if (m_pBuffer)
        m_pBuffer->DetachView(this);
}

// ---------------------------------------------------------------------------------------
// Line queries

int CCrystalTextView::LineTotal() const
{
    // Without a buffer the view counts as one empty line, so LineTotal() - 1 is still usable as an
    // upper limit for line numbers.
    return m_pBuffer ? m_pBuffer->LineCount() : 1;
}

// The line queries below all go through this test, so a line out of range, or a view without a
// buffer, reads as empty: length 0, null text, no flags.
bool CCrystalTextView::HasLine(int nLine) const
{
    return m_pBuffer && nLine >= 0 && nLine < m_pBuffer->LineCount();
}

int CCrystalTextView::LineLengthAt(int nLine) const
{
    return HasLine(nLine) ? m_pBuffer->LineLength(nLine) : 0;
}

const char* CCrystalTextView::LineTextAt(int nLine) const
{
    return HasLine(nLine) ? m_pBuffer->LineText(nLine) : nullptr;
}

std::uint32_t CCrystalTextView::LineFlagsAt(int nLine) const
{
    return HasLine(nLine) ? m_pBuffer->FlagsOfLine(nLine) : 0;
}

std::string_view CCrystalTextView::LineView(int nLine) const
{
    // The result refers to the buffer's own memory. An edit may move that memory, so copy the text
    // if it is needed afterwards.
    return HasLine(nLine) ? m_pBuffer->LineView(nLine) : std::string_view();
}

void CCrystalTextView::CopyRange(CPoint ptFrom, CPoint ptTo, std::string& text) const
{
    text.clear();
    if (m_pBuffer)
        m_pBuffer->ExtractText(ptFrom.y, ptFrom.x, ptTo.y, ptTo.x, text);
}

// ---------------------------------------------------------------------------------------
// Fonts and measures

const SLogFont& CCrystalTextView::FontFor(bool bItalic, bool bBold)
{
    // Bold adds 1 and italic adds 2, so plain is slot 0 and bold italic is slot 3.
    auto& slot = m_apFontCache[std::size_t((bBold ? 1 : 0) + (bItalic ? 2 : 0))];
    if (!slot) {
        // The base font is changed in place and then copied into the slot. Its weight and slant
        // are therefore those of the variant built last, while each slot keeps its own copy.
        m_lfText.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
        m_lfText.lfItalic = bItalic;
        slot = m_lfText;
    }
    return *slot;
}

void CCrystalTextView::MeasureFont()
{
    if (!m_pWnd)
        return;
    // Only the plain variant is measured; its cell is the grid for every line and column position.
    const CSize ext = m_pWnd->MeasureFont(FontFor(false, false));
    m_cyLine = std::max(ext.cy, 1);
    // A zero width would make every pixel-to-column division fail.
    m_cxChar = std::max(ext.cx, 1);
}

int CCrystalTextView::LineHeight()
{
    // Measuring needs a window. Without one the size stays unknown and the method answers 1, so
    // callers can divide by it and a later call measures properly.
    if (m_cyLine < 0)
        MeasureFont();
    return m_cyLine > 0 ? m_cyLine : 1;
}

int CCrystalTextView::CharWidth()
{
    if (m_cxChar < 0)
        MeasureFont();
    return m_cxChar > 0 ? m_cxChar : 1;
}

void CCrystalTextView::SetTextFont(const SLogFont& lf)
{
    m_lfText = lf;
    // The visible counts are derived from the cell size, so they go stale together with it.
    m_nVisibleLines = m_nVisibleColumns = -1;
    m_cxChar = m_cyLine = -1;
    for (auto& f : m_apFontCache)
        f.reset();
    KeepPaintedStatesIn(0, 0);
    if (m_pWnd) {
        UpdateVScrollBar(false);
        UpdateHScrollBar(false);
        RefreshCaret();
        m_pWnd->InvalidateRect(nullptr, true);
    }
}

void CCrystalTextView::SetShowMargin(bool bShow)
{
    if (m_bShowMargin == bShow)
        return;
    m_bShowMargin = bShow;
    // The margin takes width from the text but no height, so only the column count is dropped.
    m_nVisibleColumns = -1;
    if (m_pWnd) {
        UpdateHScrollBar(false);
        RefreshCaret();
        m_pWnd->InvalidateRect(nullptr, false);
    }
}

// The width is that of the largest number plus one spare cell, but at least MARGIN_WIDTH. With
// 1000 lines the last number is 999, so the digits count to 3, and 8-pixel cells give (3 + 1) * 8
// = 32 pixels.
int CCrystalTextView::MarginWidthFor(int nLineCount, int cxChar)
{
    // Numbers count from 0, so the last line's is the largest.
    int nDigits = 1;
    for (int n = std::max(nLineCount - 1, 0); n >= 10; n /= 10)
        ++nDigits;
    return std::max(MARGIN_WIDTH, (nDigits + 1) * cxChar);
}

int CCrystalTextView::MarginWidth()
{
    // A hidden margin still leaves one pixel to the left of the text.
    return m_bShowMargin ? MarginWidthFor(LineTotal(), CharWidth()) : 1;
}

void CCrystalTextView::FollowMarginWidth()
{
    // Above its minimum the margin grows when the line count gains a digit: 100 lines end at
    // number 99, 101 lines at 100. That shifts the text sideways, so the caret and the whole
    // window have to follow.
    const int nWidth = MarginWidth();
    if (nWidth == m_nMarginShown)
        return;
    m_nVisibleColumns = -1;  // the caller brings the horizontal bar up to date
    if (m_nMarginShown < 0 || !m_pWnd)
        return;  // nothing painted yet
    m_nMarginShown = nWidth;
    RefreshCaret();
    m_pWnd->InvalidateRect(nullptr, false);
}

int CCrystalTextView::VisibleLineCount()
{
    if (m_nVisibleLines < 0) {
        if (!m_pWnd)
            return 0;
        // Only whole rows count: 105 pixels at 16 each give 6. RowsShown rounds up instead and
        // gives 7. A missing window returns 0 above without caching it, so the real count is still
        // taken later.
        m_nVisibleLines = std::max(m_pWnd->GetClientRect().Height() / LineHeight(), 0);
    }
    return m_nVisibleLines;
}

int CCrystalTextView::VisibleColumnCount()
{
    if (m_nVisibleColumns < 0) {
        if (!m_pWnd)
            return 0;
        // In a window narrower than the margin the difference is negative, and the limit turns it
        // into 0 columns.
        m_nVisibleColumns =
            std::max((m_pWnd->GetClientRect().Width() - MarginWidth()) / CharWidth(), 0);
    }
    return m_nVisibleColumns;
}

// ---------------------------------------------------------------------------------------
// Coordinates

int CCrystalTextView::ColumnOfChar(int nLine, int nCharIndex)
{
    if (nCharIndex <= 0)
        return 0;
    // The index counts bytes and the result counts columns; the two part ways at tabs, multibyte
    // characters and wide characters.
    return ColumnsOf(LineView(nLine), m_nTabWidth, std::size_t(nCharIndex));
}

int CCrystalTextView::CharAtColumn(int nLine, int nColumn)
{
    if (nColumn <= 0)
        return 0;
    const std::string_view text = LineView(nLine);
    const char* p = text.data();
    const char* pEnd = p + text.size();
    int nReached = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const SChar c = DecodeAt(p + i, pEnd);
        nReached = AdvanceColumn(nReached, c, m_nTabWidth);
        // The character that reaches the column is stepped over if the column lies in the last
        // part of it. With a tab width of 4 and a tab that ends at column 4, column 3 is greater
        // than 4 - 2 and gives the offset behind the tab, while column 2 gives the offset in front
        // of it.
        if (nReached >= nColumn)
            return nColumn > nReached - m_nTabWidth / 2 ? int(i) + c.nBytes : int(i);
        i += std::size_t(c.nBytes);
    }
    // The line is shorter than the column asked for, so the answer is its end.
    return int(text.size());
}

CPoint CCrystalTextView::CharAtClientPoint(CPoint point)
{
    // Points above the text or below its last line are drawn to the nearest existing line by the
    // limits that follow.
    int nLine = point.y / LineHeight() + m_nFirstLine;
    nLine = std::max(std::min(nLine, LineTotal() - 1), 0);
    int nColumn = (point.x - MarginWidth()) / CharWidth() + m_nFirstColumn;
    nColumn = std::max(nColumn, 0);

    const std::string_view text = LineView(nLine);
    const char* p = text.data();
    const char* pEnd = p + text.size();
    int nCol = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const SChar c = DecodeAt(p + i, pEnd);
        nCol = AdvanceColumn(nCol, c, m_nTabWidth);
        // This stops at the character whose right edge lies beyond the column, so a point anywhere
        // on a tab or wide character gives its start. CharAtColumn may step over the character
        // instead.
        if (nCol > nColumn)
            return {int(i), nLine};
        i += std::size_t(c.nBytes);
    }
    return {int(text.size()), nLine};
}

CPoint CCrystalTextView::ClientPointOfChar(CPoint pos)
{
    // For column 12 with first column 10, 8-pixel cells and a 32-pixel margin, x is 2 * 8 + 32 =
    // 48. A position scrolled out to the left lands on the margin or beyond it, which is why the
    // callers that place a caret compare columns first.
    return {(ColumnOfChar(pos.y, pos.x) - m_nFirstColumn) * CharWidth() + MarginWidth(),
            (pos.y - m_nFirstLine) * LineHeight()};
}

CPoint CCrystalTextView::ClampToText(CPoint pos) const
{
    // The line is limited first because the range of x depends on which line it is.
    pos.y = std::max(std::min(pos.y, LineTotal() - 1), 0);
    const std::string_view text = LineView(pos.y);
    pos.x = std::max(std::min(pos.x, int(text.size())), 0);
    // An offset inside a multibyte character moves back to its start, so that later edits cannot
    // split the character.
    pos.x = int(BoundaryAtOrBefore(text, std::size_t(pos.x)));
    return pos;
}

// ---------------------------------------------------------------------------------------
// Scrolling

void CCrystalTextView::ScrollToFirstLine(int nLine, bool bUpdateScrollBar)
{
    // The line is taken as given. Callers keep it between 0 and LineTotal() - 1.
    if (nLine == m_nFirstLine)
        return;
    const int nOld = m_nFirstLine;
    m_nFirstLine = nLine;
    if (!m_pWnd)
        return;
    // Lines outside the new window are no longer on screen, so their painted states are dropped.
    // The first line is already updated at this point, because the repaint forced by UpdateWindow
    // has to map rows with the new value.
    KeepPaintedStatesIn(nLine, nLine + RowsShown());
    m_pWnd->ScrollWindow(0, LineHeight() * (nOld - nLine), nullptr);
    m_pWnd->UpdateWindow();
    if (bUpdateScrollBar)
        UpdateVScrollBar(true);
}

void CCrystalTextView::ScrollToFirstColumn(int nColumn, bool bUpdateScrollBar)
{
    if (nColumn == m_nFirstColumn)
        return;
    // The caret is left to the callers, which call RefreshCaret after a sideways scroll: whether
    // it shows at all depends on the first column.
    const int nOld = m_nFirstColumn;
    m_nFirstColumn = nColumn;
    if (!m_pWnd)
        return;
    // The margin stays where it is, so line numbers do not move sideways.
    CRect rc = m_pWnd->GetClientRect();
    rc.left = MarginWidth();
    m_pWnd->ScrollWindow(CharWidth() * (nOld - nColumn), 0, &rc);
    m_pWnd->UpdateWindow();
    if (bUpdateScrollBar)
        UpdateHScrollBar(true);
}

void CCrystalTextView::UpdateVScrollBar(bool bPositionOnly)
{
    if (!m_pWnd)
        return;
    SScrollInfo si;
    if (!bPositionOnly) {
        const int nVisible = VisibleLineCount();
        const int nTotal = LineTotal();
        // When the whole text fits, a leftover scroll offset would hide its first lines, so the
        // view returns to the top. Every line then changes its row, hence the forgotten states and
        // the full repaint.
        if (nVisible >= nTotal && m_nFirstLine > 0) {
            m_nFirstLine = 0;
            KeepPaintedStatesIn(0, 0);
            m_pWnd->InvalidateRect(nullptr, true);
            RefreshCaret();
        }
        // SIF_DISABLENOSCROLL greys out a bar that is not needed instead of removing it, so the
        // client area keeps its size. The range includes nMax, hence the total minus one.
        si.fMask = SIF_DISABLENOSCROLL | SIF_PAGE | SIF_POS | SIF_RANGE;
        si.nMin = 0;
        si.nMax = nTotal - 1;
        si.nPage = unsigned(nVisible);
    } else {
        si.fMask = SIF_POS;
    }
    si.nPos = m_nFirstLine;
    m_pWnd->SetScrollInfo(SB_VERT, si, true);
}

void CCrystalTextView::UpdateHScrollBar(bool bPositionOnly)
{
    if (!m_pWnd)
        return;
    SScrollInfo si;
    if (!bPositionOnly) {
        const int nVisible = VisibleColumnCount();
        const int nWidest = WidestLineColumns();
        if (nVisible >= nWidest && m_nFirstColumn > 0) {
            // A sideways move leaves each line on its row, so unlike in UpdateVScrollBar the
            // painted states stay valid.
            m_nFirstColumn = 0;
            m_pWnd->InvalidateRect(nullptr, true);
            RefreshCaret();
        }
        si.fMask = SIF_DISABLENOSCROLL | SIF_PAGE | SIF_POS | SIF_RANGE;
        si.nMin = 0;
        si.nMax = nWidest - 1;
        si.nPage = unsigned(nVisible);
        m_nHScrollWidest = nWidest;
    } else {
        si.fMask = SIF_POS;
    }
    si.nPos = m_nFirstColumn;
    m_pWnd->SetScrollInfo(SB_HORZ, si, true);
}

void CCrystalTextView::OnVScroll(int nSBCode, int nPos)
{
    if (!m_pWnd)
        return;
    SScrollInfo si;
    si.fMask = SIF_ALL;
    m_pWnd->GetScrollInfo(SB_VERT, si);
    const int nPage = int(si.nPage);
    int nNew = 0;
    switch (nSBCode) {
    case SB_LINEUP: nNew = m_nFirstLine - 1; break;
    case SB_LINEDOWN: nNew = m_nFirstLine + 1; break;
    case SB_PAGEUP: nNew = m_nFirstLine - nPage + 1; break;
    case SB_PAGEDOWN: nNew = m_nFirstLine + nPage - 1; break;
    case SB_THUMBPOSITION:
    // The track position comes from the scroll bar itself, as the one carried by a scroll message
    // has only 16 bits.
    case SB_THUMBTRACK: nNew = si.nTrackPos; break;
    case SB_TOP: nNew = 0; break;
    case SB_BOTTOM: nNew = LineTotal() - VisibleLineCount() + 1; break;
    default: return;
    }
    nNew = std::max(nNew, 0);
    nNew = std::min(nNew, LineTotal() - 1);
    ScrollToFirstLine(nNew, true);
}

void CCrystalTextView::OnHScroll(int nSBCode, int nPos)
{
    if (!m_pWnd)
        return;
    SScrollInfo si;
    si.fMask = SIF_ALL;
    m_pWnd->GetScrollInfo(SB_HORZ, si);
    const int nPage = int(si.nPage);
    int nNew = 0;
    switch (nSBCode) {
    case SB_LINELEFT: nNew = m_nFirstColumn - 1; break;
    case SB_LINERIGHT: nNew = m_nFirstColumn + 1; break;
    case SB_PAGELEFT: nNew = m_nFirstColumn - nPage + 1; break;
    case SB_PAGERIGHT: nNew = m_nFirstColumn + nPage - 1; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nNew = si.nTrackPos; break;
    case SB_LEFT: nNew = 0; break;
    case SB_RIGHT: nNew = WidestLineColumns() - VisibleColumnCount() + 1; break;
    default: return;
    }
    // The lower limit comes last here: a widest line of 0 columns would make the upper limit -1,
    // and the first column must not go below 0.
    nNew = std::min(nNew, WidestLineColumns() - 1);
    nNew = std::max(nNew, 0);
    if (nNew != m_nFirstColumn)
        ScrollToFirstColumn(nNew, true);
    RefreshCaret();
}

void CCrystalTextView::ScrollIntoView(CPoint pos)
{
    int nFirst = m_nFirstLine;
    const int nVisibleLines = VisibleLineCount();
    if (pos.y >= nFirst + nVisibleLines)
        nFirst = pos.y - nVisibleLines + 1;
    // This test has to follow the one above. With 0 visible lines that one yields pos.y + 1, one
    // line too far, and this one brings it back to pos.y.
    if (pos.y < nFirst)
        nFirst = pos.y;
    nFirst = std::max(nFirst, 0);
    nFirst = std::min(nFirst, LineTotal() - 1);
    if (nFirst != m_nFirstLine)
        ScrollToFirstLine(nFirst, true);

    const int c = ColumnOfChar(pos.y, pos.x);
    const int nVisibleColumns = VisibleColumnCount();
    int nColumn = m_nFirstColumn;
    // Here the comparison is ">" and not ">=", so a caret exactly at the right edge does not
    // scroll. With 80 columns from 0, column 80 stays put and column 95 gives 15.
    if (c > nColumn + nVisibleColumns)
        nColumn = c - nVisibleColumns;
    if (c < nColumn)
        nColumn = c;
    nColumn = std::min(nColumn, WidestLineColumns() - 1);
    nColumn = std::max(nColumn, 0);
    if (nColumn != m_nFirstColumn) {
        ScrollToFirstColumn(nColumn, true);
        RefreshCaret();
    }
}

void CCrystalTextView::ScrollOneLineUp()
{
    if (m_nFirstLine > 0)
        ScrollToFirstLine(m_nFirstLine - 1, true);
}

void CCrystalTextView::ScrollOneLineDown()
{
    // The limit is the last line, not the last full page, so the text can scroll up until only its
    // last line shows.
    if (m_nFirstLine < LineTotal() - 1)
        ScrollToFirstLine(m_nFirstLine + 1, true);
}

// ---------------------------------------------------------------------------------------
// Caret and stored selection

void CCrystalTextView::RefreshCaret()
{
    if (!m_pWnd)
        return;
    // A caret left of the first column would be drawn over the margin, so it is hidden.
    // m_bCaretSuppressed hides it as well, for instance while ShowDropCaret displays a drop caret
    // in its place.
    if (m_bHasFocus && !m_bCaretSuppressed &&
        ColumnOfChar(m_ptCaret.y, m_ptCaret.x) >= m_nFirstColumn) {
        // A block over the character the next key replaces, as editors show overwriting.
        int nCaretWidth = 2;
        if (UsesBlockCaret() && m_strComposition.empty()) {
            const std::string_view line = LineView(m_ptCaret.y);
            // At the end of the line and on a tab the block is one cell wide. A character of 2
            // cells gets a block of 2 * CharWidth().
            int nCells = 1;
            if (std::size_t(m_ptCaret.x) < line.size() && line[std::size_t(m_ptCaret.x)] != '\t')
                nCells = utf8cells::DecodeAt(line, std::size_t(m_ptCaret.x)).nCells;
            nCaretWidth = nCells * CharWidth();
        }
        m_pWnd->CreateSolidCaret(nCaretWidth, LineHeight());
        CPoint pt = ClientPointOfChar(m_ptCaret);
        // While composing, the caret sits inside the composed text.
        if (!m_strComposition.empty())
            pt.x += utf8cells::ColumnsOf(m_strComposition, m_nTabWidth, std::size_t(m_nCompositionCursor)) * CharWidth();
        m_pWnd->SetCaretPos(pt);
        m_pWnd->ShowCaret();
    } else {
        m_pWnd->HideCaret();
    }
}

void CCrystalTextView::SetComposition(std::string_view text, int nCursorBytes,
                                      std::vector<std::pair<int, int>> highlights)
{
    if (text == m_strComposition && nCursorBytes == m_nCompositionCursor && highlights == m_compositionHighlights)
        return;
    m_compositionHighlights = std::move(highlights);
    // The notice goes out only when composing begins or ends, and before the new text is stored.
    // CCrystalEditView may erase the selection in it, which can move the caret, so everything
    // below reads m_ptCaret afterwards.
    if (m_strComposition.empty() != text.empty())
        OnCompositionStateChange(!text.empty());
    m_strComposition.assign(text);
    m_nCompositionCursor = std::clamp(nCursorBytes, 0, int(text.size()));
    RepaintLines(m_ptCaret.y, m_ptCaret.y);
    if (!m_strComposition.empty()) {
        // Keep the end of what is being typed in view, however long it grows.
        const int nEnd = ColumnOfChar(m_ptCaret.y, m_ptCaret.x) +
                         utf8cells::ColumnsOf(m_strComposition, m_nTabWidth);
        // At least one column is assumed, so the sum below stays meaningful in a very narrow
        // window. With 80 columns from 0 and an end at column 85, the first column becomes 85 - 80
        // + 1 = 6, which leaves a cell for the caret.
        const int nVisible = std::max(1, VisibleColumnCount());
        if (nEnd >= m_nFirstColumn + nVisible)
            ScrollToFirstColumn(nEnd - nVisible + 1, true);
        else if (ColumnOfChar(m_ptCaret.y, m_ptCaret.x) < m_nFirstColumn)
            ScrollToFirstColumn(ColumnOfChar(m_ptCaret.y, m_ptCaret.x), true);
    }
    RefreshCaret();
}

void CCrystalTextView::PlaceCaret(CPoint pos)
{
    // Neither the selection nor its pivot changes here, and the position is not limited to the
    // text, so callers pass a valid one. The wanted column restarts from the new place.
    m_ptCaret = pos;
    m_nWantedColumn = ColumnOfChar(pos.y, pos.x);
    RefreshCaret();
}

// m_ptSelFrom and m_ptSelTo may stand in either order, since a selection can be extended
// backwards. The sorted copy is kept apart so that the original direction is not lost.
void CCrystalTextView::OrderSelection()
{
    if (PointBefore(m_ptSelTo, m_ptSelFrom)) {
        m_ptOrderedSelStart = m_ptSelTo;
        m_ptOrderedSelEnd = m_ptSelFrom;
    } else {
        m_ptOrderedSelStart = m_ptSelFrom;
        m_ptOrderedSelEnd = m_ptSelTo;
    }
}

void CCrystalTextView::GetOrderedSelection(CPoint& ptFirst, CPoint& ptLast)
{
    OrderSelection();
    ptFirst = m_ptOrderedSelStart;
    ptLast = m_ptOrderedSelEnd;
}

// This reads the sorted ends, so OrderSelection must have run since the selection last changed.
// The end itself is outside, which means an empty selection contains no point.
bool CCrystalTextView::PointInSelection(CPoint pos) const
{
    const CPoint s = m_ptOrderedSelStart;
    const CPoint e = m_ptOrderedSelEnd;
    if (pos.y < s.y || pos.y > e.y)
        return false;
    if (s.y < pos.y && pos.y < e.y)
        return true;
    if (s.y < e.y) {
        if (pos.y == e.y)
            return pos.x < e.x;
        return pos.x >= s.x;
    }
    return s.x <= pos.x && pos.x < e.x;
}

bool CCrystalTextView::SelectionEmpty()
{
    OrderSelection();
    return m_ptOrderedSelStart == m_ptOrderedSelEnd;
}

void CCrystalTextView::SelectRange(CPoint ptFrom, CPoint ptTo)
{
    if (ptFrom == m_ptSelFrom) {
        if (ptTo != m_ptSelTo)
            RepaintLines(ptTo.y, m_ptSelTo.y);
    } else {
        RepaintLines(ptFrom.y, ptTo.y);
        RepaintLines(m_ptSelFrom.y, m_ptSelTo.y);
    }
    m_ptSelFrom = ptFrom;
    m_ptSelTo = ptTo;
}

void CCrystalTextView::RepaintLines(int nFirst, int nLast)
{
    if (!m_pWnd)
        return;
    const CRect rcClient = m_pWnd->GetClientRect();
    CRect rc = rcClient;
    const int cy = LineHeight();
    if (nLast == -1) {
        rc.top = (nFirst - m_nFirstLine) * cy;
    } else {
        rc.top = (std::min(nFirst, nLast) - m_nFirstLine) * cy;
        rc.bottom = (std::max(nFirst, nLast) - m_nFirstLine + 1) * cy;
    }
    // Lines scrolled out of the window leave an empty rectangle, and nothing is invalidated for
    // them.
    rc = rc.Intersect(rcClient);
    if (!rc.IsRectEmpty())
        m_pWnd->InvalidateRect(&rc, false);
}

// ---------------------------------------------------------------------------------------
// Repainting after edits

void CCrystalTextView::RememberPaintedState(int nLine, std::uint32_t dwState)
{
    // Room for every row on screen, and the partly shown one at the bottom.
    const std::size_t nRows = std::size_t(std::max(VisibleLineCount(), 0)) + 2;
    if (m_paintedStates.size() < nRows)
        m_paintedStates.assign(nRows * 2, SStateCursor());
    m_paintedStates[std::size_t(nLine) % m_paintedStates.size()] = {nLine, dwState};
}

bool CCrystalTextView::PaintedState(int nLine, std::uint32_t& dwState) const
{
    if (m_paintedStates.empty() || nLine < 0)
        return false;
    const SStateCursor& s = m_paintedStates[std::size_t(nLine) % m_paintedStates.size()];
    // Lines a whole store size apart share a slot, so the number kept in it decides whether the
    // state belongs to this line.
    if (s.nLine != nLine)
        return false;
    dwState = s.dwState;
    return true;
}

void CCrystalTextView::KeepPaintedStatesIn(int nFirst, int nEnd)
{
    // The end is exclusive, so a call with (0, 0) forgets every state.
    for (SStateCursor& s : m_paintedStates)
        if (s.nLine < nFirst || s.nLine >= nEnd)
            s = SStateCursor();
}

int CCrystalTextView::RowsShown()
{
    if (!m_pWnd)
        return 0;
    const int cy = LineHeight();
    return (m_pWnd->GetClientRect().Height() + cy - 1) / cy;
}

bool CCrystalTextView::RowsBelowStayRight(std::uint32_t dwFlags, int nLine)
{
    // Only a change confined to one known line can leave the rows below as they are; added or
    // removed lines move them.
    if ((dwFlags & UPD_LINE_COUNT) || !(dwFlags & UPD_ONE_LINE) || nLine < 0)
        return false;
    if (dwFlags & UPD_FLAGS_ONLY)
        return true;  // no text changed
    const int nNext = nLine + 1;
    if (nNext >= LineTotal() || nNext >= m_nFirstLine + RowsShown())
        return true;  // below it only empty rows, or nothing on screen
    std::uint32_t dwPainted = 0;
    // Without a record of how the next row was painted there is nothing to compare with, so the
    // caller repaints it.
    if (!PaintedState(nNext, dwPainted))
        return false;
    // The line's start state is remembered for the paint of its row that follows.
    int nUnused = 0;
    // Colouring hands a state from the end of one line to the start of the next. If the edited
    // line still ends in the state its successor was painted in, the rows below keep their
    // colours; if not, the difference may run on down the window.
    return ColorizeLine(LineStartState(nLine), nLine, nullptr, nUnused) == dwPainted;
}

// ---------------------------------------------------------------------------------------
// Buffer binding and notifications

void CCrystalTextView::BindBuffer()
{
    // The old buffer lets go of the view first, so later changes to it cannot shift points that
    // belong to the new text.
    if (m_pBuffer)
        m_pBuffer->DetachView(this);
    m_pBuffer = FindTextBuffer();
    if (m_pBuffer)
        m_pBuffer->AttachView(this);
    // The reset comes before the scroll bars because they are computed from the positions and
    // cached sizes it clears.
    ResetViewState();
    UpdateVScrollBar(false);
    UpdateHScrollBar(false);
    ScheduleIdleWork();
}

void CCrystalTextView::ResetViewState()
{
    m_nFirstLine = m_nFirstColumn = 0;
    m_cyLine = m_cxChar = -1;
    // The width returns to 4 on each reset, so a different one has to be set again after
    // BindBuffer or a UPD_EVERYTHING notice. The base font in m_lfText is kept, and the cached
    // variants are rebuilt from it.
    m_nTabWidth = 4;
    m_nWidestLine = m_nVisibleLines = m_nVisibleColumns = -1;
    m_nWantedColumn = -1;
    m_ptSelPivot = CPoint();
    for (auto& f : m_apFontCache)
        f.reset();
    ForgetCheckpoints();
    m_paintedStates.clear();
    m_nBatchFirst = m_nBatchLast = -1;
    // The idle timer was started for the old state. Callers that still have a text to work on
    // schedule it again after the reset.
    if (m_bIdleTimer && m_pWnd)
        m_pWnd->KillTimer(TIMER_IDLE_PASS);
    m_bIdleTimer = false;
    m_ptCaret = m_ptSelFrom = m_ptSelTo = CPoint();
    m_ptOrderedSelStart = m_ptOrderedSelEnd = CPoint();
    m_bMouseSelecting = false;
    m_bFreezeHScroll = false;
    if (m_pWnd)
        RefreshCaret();
    m_bSearchRemembered = false;
    m_bKeepSelectionShown = false;
    m_bMarksPresent = false;
    m_bHeaderOn = false;
    m_bFooterOn = true;
}

void CCrystalTextView::OnBufferChange(CBufferView* pSource, CUpdateContext* pContext,
                                      std::uint32_t dwFlags, int nLineIndex)
{
    if (dwFlags & UPD_EVERYTHING) {
        ResetViewState();
        UpdateVScrollBar(false);
        // This has to precede the horizontal bar: a new margin width makes the visible column
        // count unknown, and UpdateHScrollBar then works it out afresh.
        FollowMarginWidth();
        UpdateHScrollBar(false);
        ScheduleIdleWork();
        return;
    }

    const int nLine = std::max(nLineIndex, 0);

    // Only the checkpoints of the changed chunk change; a new flag changes no text.
    if (!(dwFlags & UPD_FLAGS_ONLY))
        FollowTextChange(nLineIndex);

    // One line of many: the window is brought up to date once, by the closing notice.
    const bool bBatch = (dwFlags & UPD_BATCH) != 0;

    // Rows of lines after an added or removed one show other lines now.
    if (dwFlags & UPD_LINE_COUNT)
        KeepPaintedStatesIn(0, nLine + 1);

    // The edited row repaints; the rows below it too unless they show what they should:
    // their text did not move and the state they start in is the one they were painted in.
    if (bBatch) {
        m_nBatchFirst = m_nBatchFirst < 0 ? nLine : std::min(m_nBatchFirst, nLine);
        m_nBatchLast = std::max(m_nBatchLast, nLine);
    } else {
        // A batch that changed only this line is a change of this line.
        const bool bOthers =
            m_nBatchFirst >= 0 && (m_nBatchFirst != nLine || m_nBatchLast != nLine);
        const int nFirst = bOthers ? std::min(nLine, m_nBatchFirst) : nLine;
        m_nBatchFirst = m_nBatchLast = -1;
        if (m_pWnd) {
            if (!bOthers && RowsBelowStayRight(dwFlags, nLine))
                RepaintLines(nLine, nLine);
            else
                RepaintLines(nFirst, -1);
        }
    }

    // The points are moved on batch notices too, because each context describes one edit and
    // skipping one would leave them wrong for the next.
    if (pContext) {
        pContext->AdjustPoint(m_ptCaret);
        pContext->AdjustPoint(m_ptSelFrom);
        pContext->AdjustPoint(m_ptSelTo);
        pContext->AdjustPoint(m_ptSelPivot);
        if (m_bDragSourceActive) {
            pContext->AdjustPoint(m_ptDragFrom);
            pContext->AdjustPoint(m_ptDragTo);
        }
        // The top line is moved like any other point, so an edit above the window changes its
        // number and the same text stays in view.
        CPoint ptTop(0, m_nFirstLine);
        pContext->AdjustPoint(ptTop);
        m_nFirstLine = ptTop.y;
        if (!bBatch)
            RefreshCaret();
    }

    // Scroll bars, margin and idle work wait for the closing notice, so a batch of many lines pays
    // for them once.
    if (bBatch)
        return;
    if (dwFlags & UPD_LINE_COUNT) {
        UpdateVScrollBar(false);
        FollowMarginWidth();
    }
    if (dwFlags & UPD_LENGTHS) {
        m_nWidestLine = -1;
        // While the bar is frozen the widest line is still marked unknown, so the next query
        // measures it again; only the bar keeps its old range.
        if (!m_bFreezeHScroll)
            UpdateHScrollBar(false);
    }
    ScheduleIdleWork();
}

// ---------------------------------------------------------------------------------------
// Window life cycle

int CCrystalTextView::OnCreate(CViewWindow* pWnd)
{
    // A nonzero result means creation failed. CCrystalEditView::OnCreate checks it before it
    // registers a drop target.
    if (!pWnd)
        return -1;
    m_pWnd = pWnd;
    m_lfText = SLogFont();
    m_lfText.lfFaceName = "FixedSys";
    m_lfText.lfHeight = 0;
    m_lfText.lfWeight = FW_NORMAL;
    m_lfText.lfItalic = false;
    m_lfText.lfCharSet = DEFAULT_CHARSET;
    m_lfText.lfPitchAndFamily = 0;
    m_cxChar = m_cyLine = -1;
    m_nVisibleLines = m_nVisibleColumns = -1;
    m_hEditorAccel = &EditorAccelerators();
    return 0;
}

void CCrystalTextView::OnInitialUpdate()
{
    BindBuffer();
}

bool CCrystalTextView::PreTranslateKey(unsigned vk, unsigned mods)
{
    if (!m_hEditorAccel)
        return false;
    // A key without a command returns false, so it can go on to be handled as ordinary input.
    const std::optional<UINT> cmd = m_hEditorAccel->Translate(vk, mods);
    if (!cmd)
        return false;
    RunCommand(*cmd);
    return true;
}

void CCrystalTextView::RunCommand(UINT nId)
{
    // A sink, when set, receives the command instead of the view, so it has to pass on what the
    // view should carry out.
    if (m_commandSink)
        m_commandSink(nId);
    else
        OnCommand(nId);
}

void CCrystalTextView::OnSize(int cx, int cy)
{
    // The font cell does not depend on the window's size, so only the two counts are dropped.
    m_nVisibleLines = m_nVisibleColumns = -1;
    KeepPaintedStatesIn(0, 0);
    UpdateVScrollBar(false);
    UpdateHScrollBar(false);
}

void CCrystalTextView::OnSetFocus()
{
    // The flag is set before RefreshCaret, which shows no caret without it.
    m_bHasFocus = true;
    if (m_ptSelFrom != m_ptSelTo)
        RepaintLines(m_ptSelFrom.y, m_ptSelTo.y);
    RefreshCaret();
}

void CCrystalTextView::OnKillFocus()
{
    m_bHasFocus = false;
    RefreshCaret();
    if (m_ptSelFrom != m_ptSelTo)
        RepaintLines(m_ptSelFrom.y, m_ptSelTo.y);
    // A mouse selection cannot go on without the focus: the capture and the autoscroll timer would
    // otherwise outlive it. The default timer id stands in when none was stored.
    if (m_bMouseSelecting) {
        if (m_pWnd) {
            m_pWnd->ReleaseCapture();
            m_pWnd->KillTimer(m_nScrollTimer ? m_nScrollTimer : TIMER_AUTOSCROLL);
        }
        m_bMouseSelecting = false;
    }
}

bool CCrystalTextView::OnSetCursor()
{
    if (!m_pWnd)
        return false;
    const CPoint pt = m_pWnd->GetCursorPos();
    if (pt.x < MarginWidth()) {
        m_pWnd->SetCursor(EViewCursor::Margin);
        return true;
    }
    const CPoint pos = CharAtClientPoint(pt);
    OrderSelection();
    if (PointInSelection(pos)) {
        if (!m_bNoDragDrop)
            m_pWnd->SetCursor(EViewCursor::Arrow);
    } else {
        m_pWnd->SetCursor(EViewCursor::IBeam);
    }
    return true;
}

void CCrystalTextView::OnDestroy()
{
    if (m_pBuffer) {
        m_pBuffer->DetachView(this);
        // Clearing the pointer keeps the destructor from detaching a second time, and makes the
        // reset below work with an empty text.
        m_pBuffer = nullptr;
        ResetViewState();
    }
    m_hEditorAccel = nullptr;
    for (auto& f : m_apFontCache)
        f.reset();
    // ResetViewState has already stopped the timer if there was a buffer; this covers a view
    // without one. The window pointer is cleared last because these steps need it, and for the
    // same reason CCrystalEditView revokes its drop target before calling this method.
    if (m_bIdleTimer && m_pWnd)
        m_pWnd->KillTimer(TIMER_IDLE_PASS);
    m_bIdleTimer = false;
    m_pWnd = nullptr;
}

void CCrystalTextView::OnSysColorChange()
{
    if (m_pWnd)
        m_pWnd->InvalidateRect(nullptr, true);
}
