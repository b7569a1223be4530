// Caret movement, selection and the mouse in CCrystalTextView.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "platform/Utf8Cells.h"

#include <algorithm>

using namespace utf8cells;

namespace {

// The index is not checked here, so each caller first makes sure it lies inside the line; the
// length itself is already one too far.
bool WordAt(std::string_view text, int i)
{
    return IsWordByte(static_cast<unsigned char>(text[std::size_t(i)]));
}
bool SpaceAt(std::string_view text, int i)
{
    return IsSpaceByte(static_cast<unsigned char>(text[std::size_t(i)]));
}
// Word characters stay ASCII for moves and searches; a double click on Chinese text still
// selects something sensible: the run of CJK characters around it.
bool CjkAt(std::string_view text, int i)
{
    // An index outside the text counts as "not CJK", so the loop in WordEndFrom can run up to the
    // end of the line and stop there without a test of its own.
    if (i < 0 || i >= int(text.size()))
        return false;
    const utf8cells::SChar c = utf8cells::DecodeAt(text, std::size_t(i));
    return !c.bInvalid && utf8cells::IsCjkWordChar(c.ch);
}
bool CjkBefore(std::string_view text, int i)
{
    return i > 0 && i <= int(text.size()) && CjkAt(text, int(utf8cells::PrevBoundary(text, std::size_t(i))));
}

} // namespace

void CCrystalTextView::FinishMove(bool bExtend)
{
    // The landing column becomes the one that later Up and Down moves aim at. MoveCaretLines must
    // not do this, so it repeats the other steps itself and does not call this method.
    m_nWantedColumn = ColumnOfChar(m_ptCaret.y, m_ptCaret.x);
    ScrollIntoView(m_ptCaret);
    RefreshCaret();
    if (!bExtend)
        m_ptSelPivot = m_ptCaret;
    // Without bExtend the pivot has just been set to the caret, so the range is empty and the old
    // selection goes. With it the selection reaches from the unmoved pivot.
    SelectRange(m_ptSelPivot, m_ptCaret);
}

void CCrystalTextView::CaretLeft(bool bExtend)
{
    // A plain Left with a selection only drops it and lands on its start, without a further step.
    if (!SelectionEmpty() && !bExtend) {
        m_ptCaret = m_ptOrderedSelStart;
    } else if (m_ptCaret.x > 0) {
        m_ptCaret.x = int(PrevBoundary(LineView(m_ptCaret.y), std::size_t(m_ptCaret.x)));
    } else if (m_ptCaret.y > 0) {
        --m_ptCaret.y;
        m_ptCaret.x = LineLengthAt(m_ptCaret.y);
    }
    FinishMove(bExtend);
}

void CCrystalTextView::CaretRight(bool bExtend)
{
    if (!SelectionEmpty() && !bExtend) {
        m_ptCaret = m_ptOrderedSelEnd;
    } else if (m_ptCaret.x < LineLengthAt(m_ptCaret.y)) {
        m_ptCaret.x = int(NextBoundary(LineView(m_ptCaret.y), std::size_t(m_ptCaret.x)));
    } else if (m_ptCaret.y < LineTotal() - 1) {
        ++m_ptCaret.y;
        m_ptCaret.x = 0;
    }
    FinishMove(bExtend);
}

void CCrystalTextView::CaretWordLeft(bool bExtend)
{
    if (!SelectionEmpty() && !bExtend) {
        CaretLeft(false);
        return;
    }
    if (m_ptCaret.x == 0) {
        if (m_ptCaret.y == 0)
            return;
        // At the line start the search goes on from the end of the line above, so one press can
        // cross the break and a word: below "foo bar" it starts at 7 and stops at 4.
        --m_ptCaret.y;
        m_ptCaret.x = LineLengthAt(m_ptCaret.y);
    }
    // Only ASCII bytes are words or white space, so every stop falls after an ASCII byte
    // or at the line start: always a character boundary.
    const std::string_view text = LineView(m_ptCaret.y);
    int p = m_ptCaret.x;
    // White space goes first, then one run of a single kind. In "ab, cd" a caret at 6 stops at 4;
    // the next press passes the space at 3 and stops at 2, since the comma is a run of its own.
    while (p > 0 && SpaceAt(text, p - 1))
        --p;
    if (p > 0) {
        if (WordAt(text, p - 1)) {
            while (p > 0 && WordAt(text, p - 1))
                --p;
        } else {
            while (p > 0 && !WordAt(text, p - 1) && !SpaceAt(text, p - 1))
                --p;
        }
    }
    m_ptCaret.x = p;
    FinishMove(bExtend);
}

void CCrystalTextView::CaretWordRight(bool bExtend)
{
    if (!SelectionEmpty() && !bExtend) {
        CaretRight(false);
        return;
    }
    if (m_ptCaret.x == LineLengthAt(m_ptCaret.y)) {
        if (m_ptCaret.y == LineTotal() - 1)
            return;
        ++m_ptCaret.y;
        m_ptCaret.x = 0;
    }
    const std::string_view text = LineView(m_ptCaret.y);
    const int nLength = int(text.size());
    // WordAt must not be asked for index 0 of an empty line. CaretRight moves on instead, so with
    // lines "a", "", "b" a press at the end of the first lands on the third.
    if (nLength == 0) {
        CaretRight(bExtend);
        return;
    }
    int i = m_ptCaret.x;
    if (WordAt(text, i)) {
        while (i < nLength && WordAt(text, i))
            ++i;
    } else {
        while (i < nLength && !WordAt(text, i) && !SpaceAt(text, i))
            ++i;
    }
    while (i < nLength && SpaceAt(text, i))
        ++i;
    m_ptCaret.x = i;
    FinishMove(bExtend);
}

void CCrystalTextView::CaretUp(bool bExtend) { MoveCaretLines(-1, bExtend); }

void CCrystalTextView::CaretDown(bool bExtend) { MoveCaretLines(+1, bExtend); }

// Up and Down aim at the wanted column, which they keep, rather than at the column they
// land on, so a caret passing a short line returns to its column afterwards.
void CCrystalTextView::MoveCaretLines(int nDelta, bool bExtend)
{
    if (!SelectionEmpty() && !bExtend)
        m_ptCaret = nDelta < 0 ? m_ptOrderedSelStart : m_ptOrderedSelEnd;
    const int nTarget = m_ptCaret.y + nDelta;
    if (nTarget >= 0 && nTarget < LineTotal()) {
        // -1 means no column is remembered. It has to be worked out before m_ptCaret.y changes,
        // because it belongs to the line the caret is leaving.
        if (m_nWantedColumn == -1)
            m_nWantedColumn = ColumnOfChar(m_ptCaret.y, m_ptCaret.x);
        m_ptCaret.y = nTarget;
        m_ptCaret.x = std::min(CharAtColumn(m_ptCaret.y, m_nWantedColumn),
                               LineLengthAt(m_ptCaret.y));
    }
    ScrollIntoView(m_ptCaret);
    RefreshCaret();
    if (!bExtend)
        m_ptSelPivot = m_ptCaret;
    SelectRange(m_ptSelPivot, m_ptCaret);
}

void CCrystalTextView::CaretPageUp(bool bExtend)
{
    // A window shorter than two rows still pages by one line.
    const int nStep = std::max(VisibleLineCount() - 1, 1);
    // The step is one less than the rows on show: 30 rows give 29. Window and caret are held at 0
    // separately, so the caret can still go up when the window cannot.
    const int nNewFirst = std::max(m_nFirstLine - nStep, 0);
    if (nNewFirst != m_nFirstLine)
        ScrollToFirstLine(nNewFirst, true);
    // The character index is kept, but a caret never stops inside a character.
    m_ptCaret = ClampToText(CPoint(m_ptCaret.x, std::max(m_ptCaret.y - nStep, 0)));
    FinishMove(bExtend);
}

void CCrystalTextView::CaretPageDown(bool bExtend)
{
    const int nStep = std::max(VisibleLineCount() - 1, 1);
    const int nLast = LineTotal() - 1;
    const int nNewFirst = std::min(m_nFirstLine + nStep, nLast);
    if (nNewFirst != m_nFirstLine)
        ScrollToFirstLine(nNewFirst, true);
    m_ptCaret = ClampToText(CPoint(m_ptCaret.x, std::min(m_ptCaret.y + nStep, nLast)));
    FinishMove(bExtend);
}

void CCrystalTextView::CaretHome(bool bExtend)
{
    const std::string_view text = LineView(m_ptCaret.y);
    int i = 0;
    while (i < int(text.size()) && SpaceAt(text, i))
        ++i;
    // Home switches between the first character that is not white space and the line start. With
    // four leading spaces a caret at 9 goes to 4, then to 0, then to 4 again.
    m_ptCaret.x = (i == int(text.size()) || m_ptCaret.x == i) ? 0 : i;
    FinishMove(bExtend);
}

void CCrystalTextView::CaretLineEnd(bool bExtend)
{
    m_ptCaret.x = LineLengthAt(m_ptCaret.y);
    FinishMove(bExtend);
}

void CCrystalTextView::CaretTextStart(bool bExtend)
{
    m_ptCaret = CPoint(0, 0);
    FinishMove(bExtend);
}

void CCrystalTextView::CaretTextEnd(bool bExtend)
{
    const int nLast = LineTotal() - 1;
    m_ptCaret = CPoint(LineLengthAt(nLast), nLast);
    FinishMove(bExtend);
}

void CCrystalTextView::SelectWholeText()
{
    const int nLast = LineTotal() - 1;
    m_ptCaret = CPoint(LineLengthAt(nLast), nLast);
    SelectRange(CPoint(0, 0), m_ptCaret);
    RefreshCaret();
}

void CCrystalTextView::SelectWholeLine(int nLine)
{
    nLine = std::clamp(nLine, 0, LineTotal() - 1);
    const CPoint ptEnd(LineLengthAt(nLine), nLine);
    const CPoint ptStart(0, nLine);
    // The selection is made backwards: the pivot sits at the line end and the caret at the start,
    // so extending it by keyboard afterwards grows from the end.
    m_ptSelPivot = ptEnd;
    SelectRange(ptEnd, ptStart);
    ScrollIntoView(ptStart);
    PlaceCaret(ptStart);
}

CPoint CCrystalTextView::WordStartFrom(CPoint pos)
{
    const std::string_view text = LineView(pos.y);
    // The character before pos decides which kind of run is walked; if it is of neither kind, pos
    // comes back unchanged. In "ab中文", with three bytes to each Chinese character, 8 goes back to
    // 2.
    if (CjkBefore(text, pos.x)) {
        while (CjkBefore(text, pos.x))
            pos.x = int(utf8cells::PrevBoundary(text, std::size_t(pos.x)));
        return pos;
    }
    while (pos.x > 0 && pos.x <= int(text.size()) && WordAt(text, pos.x - 1))
        --pos.x;
    return pos;
}

CPoint CCrystalTextView::WordEndFrom(CPoint pos)
{
    const std::string_view text = LineView(pos.y);
    if (CjkAt(text, pos.x)) {
        while (CjkAt(text, pos.x))
            pos.x = int(utf8cells::NextBoundary(text, std::size_t(pos.x)));
        return pos;
    }
    while (pos.x >= 0 && pos.x < int(text.size()) && WordAt(text, pos.x))
        ++pos.x;
    return pos;
}

// ---------------------------------------------------------------------------------------
// Mouse

CPoint CCrystalTextView::LineEndForMouse(int nLine) const
{
    // The end of a line is given as the start of the next, so a selected line takes its break with
    // it. The last line has no break to take.
    if (nLine < LineTotal() - 1)
        return CPoint(0, nLine + 1);
    return CPoint(LineLengthAt(nLine), nLine);
}

// With cells 8 wide, a point 3 into a cell becomes 7 and gives the boundary before it, while 5
// becomes 9 and gives the one after.
CPoint CCrystalTextView::BoundaryAtPoint(CPoint point)
{
    // Half a cell to the right turns "the cell under the point" into "the nearest
    // character boundary".
    return CharAtClientPoint(CPoint(point.x + CharWidth() / 2, point.y));
}

void CCrystalTextView::StartMouseSelecting(bool bWords, bool bLines)
{
    unsigned nTimer = 0;
    if (m_pWnd) {
        // Capture keeps mouse moves and the release coming when the pointer leaves the window. The
        // timer lets scrolling go on while the mouse is held still out there.
        m_pWnd->SetCapture();
        nTimer = m_pWnd->SetTimer(TIMER_AUTOSCROLL, 100);
    }
    m_bSelectingWords = bWords;
    m_bSelectingLines = bLines;
    m_bMouseSelecting = true;
    m_nScrollTimer = nTimer;
}

void CCrystalTextView::OnLButtonDown(unsigned nFlags, CPoint point)
{
    const bool bShift = m_pWnd && m_pWnd->IsKeyDown(VK_SHIFT);
    const bool bCtrl = m_pWnd && m_pWnd->IsKeyDown(VK_CONTROL);

    if (point.x < MarginWidth()) {
        if (bCtrl) {
            SelectWholeText();
            return;
        }
        m_ptCaret = CPoint(0, BoundaryAtPoint(point).y);
        if (!bShift)
            m_ptSelPivot = m_ptCaret;
        RefreshCaret();
        ScrollIntoView(m_ptCaret);
        SelectRange(LineEndForMouse(m_ptSelPivot.y), m_ptCaret);
        StartMouseSelecting(false, true);
        return;
    }

    OrderSelection();
    if (PointInSelection(CharAtClientPoint(point)) && !m_bNoDragDrop) {
        // Pressing on selected text changes nothing yet. The next mouse move turns it into a text
        // drag; a release without one is handled as a click in OnLButtonUp.
        m_bDragPending = true;
        return;
    }
    m_ptCaret = BoundaryAtPoint(point);
    if (!bShift)
        m_ptSelPivot = m_ptCaret;
    CPoint ptStart = m_ptSelPivot;
    CPoint ptEnd = m_ptCaret;
    if (bCtrl)
        WholeWordsBetween(m_ptSelPivot, m_ptCaret, ptStart, ptEnd);
    m_ptCaret = ptEnd;
    RefreshCaret();
    ScrollIntoView(m_ptCaret);
    SelectRange(ptStart, ptEnd);
    StartMouseSelecting(bCtrl, false);
}

// The whole words from one point to another, in text order: a word selection grows from
// the word at its pivot to the word under the mouse, in either direction.
void CCrystalTextView::WholeWordsBetween(CPoint ptPivot, CPoint ptTo, CPoint& ptStart,
                                         CPoint& ptEnd)
{
    // In "one two three" a pivot at 5 and a mouse at 9 give 4 to 13; a mouse at 1 gives 0 to 7.
    // The pivot's word stays whole both ways.
    if (!PointBefore(ptTo, ptPivot)) {
        ptStart = WordStartFrom(ptPivot);
        ptEnd = WordEndFrom(ptTo);
    } else {
        ptStart = WordStartFrom(ptTo);
        ptEnd = WordEndFrom(ptPivot);
    }
}

void CCrystalTextView::OnMouseMove(unsigned nFlags, CPoint point)
{
    if (m_bMouseSelecting) {
        const bool bInMargin = point.x < MarginWidth();
        const CPoint b = BoundaryAtPoint(point);
        const bool bForward = !PointBefore(b, m_ptSelPivot);
        if (m_bSelectingLines) {
            if (bInMargin) {
                if (bForward)
                    SelectRange(LineEndForMouse(b.y), CPoint(0, m_ptSelPivot.y));
                else
                    SelectRange(CPoint(0, b.y), LineEndForMouse(m_ptSelPivot.y));
                m_ptCaret = CPoint(0, b.y);
                RefreshCaret();
                return;
            }
            // Leaving the margin turns the line selection into a character selection for
            // the rest of the drag.
            if (m_pWnd)
                m_pWnd->SetCursor(EViewCursor::IBeam);
            m_bSelectingLines = false;
            m_bSelectingWords = false;
        }
        CPoint ptStart = m_ptSelPivot;
        CPoint ptEnd = b;
        if (m_bSelectingWords)
            WholeWordsBetween(m_ptSelPivot, b, ptStart, ptEnd);
        m_ptCaret = ptEnd;
        RefreshCaret();
        SelectRange(ptStart, ptEnd);
    }
    if (m_bDragPending) {
        m_bDragPending = false;
        BeginTextDrag();
    }
}

void CCrystalTextView::OnTimer(unsigned nIDEvent)
{
    if (nIDEvent == TIMER_IDLE_PASS) {
        RunIdleSlice(IDLE_SLICE_BUDGET);
        ScheduleIdleWork();
        return;
    }
    if (nIDEvent != TIMER_AUTOSCROLL || !m_pWnd)
        return;
    const CPoint pt = m_pWnd->GetCursorPos();
    const CRect rc = m_pWnd->GetClientRect();
    const int cy = LineHeight();

    int nNewFirst = m_nFirstLine;
    // The slow zone is one line height deep on both sides. Above, the distance starts at 1; below,
    // at 0, because rc.bottom is already outside, hence > in one test and >= in the other. With
    // lines of 18, 10 above moves one line and 30 moves three.
    if (pt.y < rc.top)
        nNewFirst -= (rc.top - pt.y > cy) ? 3 : 1;
    else if (pt.y >= rc.bottom)
        nNewFirst += (pt.y - rc.bottom >= cy) ? 3 : 1;
    nNewFirst = std::max(std::min(nNewFirst, LineTotal() - 1), 0);
    const bool bVChanged = nNewFirst != m_nFirstLine;
    if (bVChanged)
        ScrollToFirstLine(nNewFirst, true);

    int nNewColumn = m_nFirstColumn;
    if (pt.x < rc.left)
        --nNewColumn;
    else if (pt.x >= rc.right)
        ++nNewColumn;
    nNewColumn = std::min(nNewColumn, WidestLineColumns() - 1);
    nNewColumn = std::max(nNewColumn, 0);
    const bool bHChanged = nNewColumn != m_nFirstColumn;
    if (bHChanged) {
        ScrollToFirstColumn(nNewColumn, true);
        RefreshCaret();
    }

    if (!bVChanged && !bHChanged)
        return;
    // The scroll has put other text under a pointer that may not have moved, so the boundary is
    // looked up only now.
    const CPoint b = BoundaryAtPoint(pt);
    if (b != m_ptCaret) {
        m_ptCaret = b;
        RefreshCaret();
    }
    SelectRange(m_ptSelPivot, m_ptCaret);
}

void CCrystalTextView::OnLButtonUp(unsigned nFlags, CPoint point)
{
    if (m_bMouseSelecting) {
        const CPoint b = BoundaryAtPoint(point);
        const bool bForward = !PointBefore(b, m_ptSelPivot);
        if (m_bSelectingLines) {
            CPoint ptStart, ptEnd;
            if (bForward) {
                ptStart = CPoint(0, m_ptSelPivot.y);
                ptEnd = LineEndForMouse(b.y);
                // While dragging in the margin, the caret stays at the start of the line under the
                // mouse; on release it goes to the outer end of the selection.
                m_ptCaret = ptEnd;
            } else {
                ptStart = CPoint(0, b.y);
                ptEnd = LineEndForMouse(m_ptSelPivot.y);
                m_ptCaret = ptStart;
            }
            ScrollIntoView(m_ptCaret);
            RefreshCaret();
            if (bForward)
                SelectRange(ptEnd, ptStart);
            else
                SelectRange(ptStart, ptEnd);
        } else if (m_bSelectingWords) {
            CPoint ptStart, ptEnd;
            WholeWordsBetween(m_ptSelPivot, b, ptStart, ptEnd);
            m_ptCaret = ptEnd;
            ScrollIntoView(m_ptCaret);
            RefreshCaret();
            SelectRange(ptStart, ptEnd);
        } else {
            ScrollIntoView(m_ptCaret);
            RefreshCaret();
            SelectRange(m_ptSelPivot, m_ptCaret);
        }
        if (m_pWnd) {
            m_pWnd->ReleaseCapture();
            // A stored id of 0 means SetTimer gave none, so the id that was asked for is used
            // instead.
            m_pWnd->KillTimer(m_nScrollTimer ? m_nScrollTimer : TIMER_AUTOSCROLL);
        }
        m_bMouseSelecting = false;
    }
    if (m_bDragPending) {
        m_bDragPending = false;
        m_ptCaret = BoundaryAtPoint(point);
        ScrollIntoView(m_ptCaret);
        RefreshCaret();
        SelectRange(m_ptCaret, m_ptCaret);
    }
}

void CCrystalTextView::OnLButtonDblClk(unsigned nFlags, CPoint point)
{
    if (m_bMouseSelecting)
        return;
    const CPoint b = BoundaryAtPoint(point);
    // The pivot stays at the clicked boundary, not the word start; WholeWordsBetween finds the
    // word again from there as the drag goes on.
    m_ptCaret = m_ptSelPivot = b;
    CPoint ptStart = WordStartFrom(b);
    CPoint ptEnd = WordEndFrom(b);
    // Between "ab" and Chinese the word is the one under the pointer, not both scripts.
    const std::string_view text = LineView(b.y);
    // Only a boundary with a run on both sides, one of them CJK, is split. In "ab中文" the runs meet
    // at 2 and together cover 0 to 8; a pointer on the Chinese gives 2 to 8, one on the "b" 0 to
    // 2.
    if (ptStart != b && ptEnd != b && CjkAt(text, b.x) != CjkBefore(text, b.x)) {
        if (CharAtClientPoint(point).x >= b.x)
            ptStart = b;
        else
            ptEnd = b;
    }
    m_ptCaret = ptEnd;
    RefreshCaret();
    ScrollIntoView(m_ptCaret);
    SelectRange(ptStart, ptEnd);
    StartMouseSelecting(true, false);
}

void CCrystalTextView::OnRButtonDown(unsigned nFlags, CPoint point)
{
    const CPoint b = BoundaryAtPoint(point);
    OrderSelection();
    if (!PointInSelection(b)) {
        m_ptCaret = m_ptSelPivot = b;
        SelectRange(b, b);
        ScrollIntoView(b);
        RefreshCaret();
    }
}
