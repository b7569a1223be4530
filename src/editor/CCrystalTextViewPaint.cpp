// Painting and the colouring framework of CCrystalTextView.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "platform/Utf8Cells.h"

#include <algorithm>

using namespace utf8cells;

namespace {

// ColorOfIndex uses the TCLR_ value straight as the position in this table, so the order here must
// match those constants. A colour added at the end also needs the upper bound there raised.
constexpr COLORREF kColors[] = {
    RGB(37, 37, 38),    // TCLR_EMPTY_AREA
    RGB(37, 37, 38),    // TCLR_TEXT_BACKGROUND
    RGB(200, 200, 200), // TCLR_NORMAL_TEXT
    RGB(51, 51, 51),    // TCLR_MARGIN
    RGB(204, 187, 170), // TCLR_SELECTION_BACKGROUND
    RGB(255, 255, 255), // TCLR_SELECTION_TEXT
    RGB(86, 156, 214),  // TCLR_KEYWORD
    RGB(255, 127, 36),  // TCLR_COMMENT
    RGB(239, 189, 105), // TCLR_NUMBER
    RGB(245, 222, 179), // TCLR_SPARE
    RGB(250, 160, 122), // TCLR_STRING
    RGB(176, 196, 222), // TCLR_PREPROCESSOR
};

constexpr COLORREF kMarginNumberColor = RGB(200, 200, 200);

// Appends count bytes of text to out with tabs turned into spaces up to the next tab stop,
// starting at screen column nColumn; returns the number of cells appended.
int AppendExpanded(const char* p, int nCount, int nColumn, int nTabWidth, std::string& out)
{
    const std::string_view text(p, std::size_t(nCount));
    if (IsPlainAscii(text)) {
        out.append(text);
        return nCount;
    }
    const char* pEnd = p + nCount;
    int nCells = 0;
    for (const char* q = p; q < pEnd;) {
        const SChar c = DecodeAt(q, pEnd);
        if (!c.bInvalid && c.ch == U'\t') {
            // With tab width 4 and a start column of 5, a tab after one cell stands at column 6
            // and takes 4 - 2 = 2 spaces; one already on a stop takes all 4. The width must be
            // above 0.
            const int n = nTabWidth - (nColumn + nCells) % nTabWidth;
            out.append(std::size_t(n), ' ');
            nCells += n;
        } else {
            out.append(q, std::size_t(c.nBytes));
            nCells += c.nCells;
        }
        q += c.nBytes;
    }
    return nCells;
}

} // namespace

COLORREF CCrystalTextView::ColorOfIndex(int nColorIndex) const
{
    // An index outside the table is drawn in the string colour, which keeps the read inside the
    // array.
    if (nColorIndex < 0 || nColorIndex > TCLR_PREPROCESSOR)
        nColorIndex = TCLR_STRING;
    return kColors[nColorIndex];
}

void CCrystalTextView::LineColorOverride(int nLine, int& crBack, int& crText,
                                         bool& bFillToEnd) const
{
    // -1 tells PaintLine that nothing is overridden. It then uses the usual background and takes
    // the text colour from each run.
    crBack = -1;
    crText = -1;
    bFillToEnd = false;
}

std::uint32_t CCrystalTextView::ColorizeLine(std::uint32_t dwState, int nLine, SColorRun* pRuns,
                                             int& nRunCount)
{
    // This version sets no runs and leaves nRunCount alone, so PaintLine, which starts it at 0,
    // draws the whole line as normal text. The returned state is the one the next line starts
    // with.
    return 0;
}

void CCrystalTextView::ExpandTabs(int nLine, int nOffset, int nCount, std::string& result)
{
    result.clear();
    if (nCount <= 0)
        return;
    const std::string_view text = LineView(nLine);
    // The offset is capped before the count, which depends on it: offset 12 and count 5 on a line
    // of 10 bytes become 10 and 0. The offset must not be negative.
    nOffset = std::min(nOffset, int(text.size()));
    nCount = std::min(nCount, int(text.size()) - nOffset);
    AppendExpanded(text.data() + nOffset, nCount, ColumnOfChar(nLine, nOffset), m_nTabWidth,
                   result);
}

void CCrystalTextView::OnDraw(CCanvas& dc, const CRect& rcClip)
{
    if (!m_pWnd)
        return;
    const CRect rcClient = m_pWnd->GetClientRect();
    const int nTotal = LineTotal();
    const int cy = LineHeight();
    // The selection painting below reads m_ptOrderedSelStart and m_ptOrderedSelEnd, so the two are
    // put in order once, before any row is drawn.
    OrderSelection();
    const int nMargin = MarginWidth();
    m_nMarginShown = nMargin;

    int nLine = m_nFirstLine;
    for (int y = rcClient.top; y < rcClient.bottom; y += cy, ++nLine) {
        // Rows outside the area being repainted would be clipped away anyway.
        if (y + cy <= rcClip.top)
            continue;
        if (y >= rcClip.bottom)
            break;
        const int nPaint = nLine < nTotal ? nLine : -1;
        if (nPaint >= 0) {
            // Each row starts where the one above ended, remembered by the paint of that
            // row; a repaint starts at the top row's state without walking to it again.
            const std::uint32_t dwState = LineStartState(nPaint);
            // Entry 0 stays with the top row, while PaintLine sets entry 1 to the line after the
            // one it has just painted.
            if (nLine == m_nFirstLine)
                m_stateCursors[0] = {nLine, dwState};
            RememberPaintedState(nPaint, dwState);
        }
        PaintMargin(dc, CRect(rcClient.left, y, rcClient.left + nMargin, y + cy), nPaint);
        PaintLine(dc, CRect(rcClient.left + nMargin, y, rcClient.right, y + cy), nPaint);
    }
}

void CCrystalTextView::PaintMargin(CCanvas& dc, const CRect& rc, int nLine)
{
    if (!m_bShowMargin) {
        dc.FillRect(rc, ColorOfIndex(TCLR_TEXT_BACKGROUND));
        return;
    }
    const COLORREF crMargin = ColorOfIndex(TCLR_MARGIN);
    dc.FillRect(rc, crMargin);
    if (nLine < 0)
        return;

    // Numbers count from 0 here (the status bar counts from 1).
    const std::string strNumber = std::to_string(nLine);
    dc.DrawCells(rc.left, rc.top, CharWidth(), LineHeight(), strNumber, FontFor(false, false),
                 kMarginNumberColor, crMargin, rc);

    const std::uint32_t dwFlags = LineFlagsAt(nLine);
    int nIcon = -1;
    // A row shows one icon, the first that applies: bookmarks 1 to 9 from the lowest, then 0, then
    // a marked line, then a compile message. A line with bookmarks 3 and 7 shows 3.
    for (int n = 1; n <= 9 && nIcon < 0; ++n)
        if (dwFlags & LINE_BOOKMARK(n))
            nIcon = MARGIN_ICON_DIGIT1 + n - 1;
    if (nIcon < 0 && (dwFlags & LINE_BOOKMARK(0)))
        nIcon = MARGIN_ICON_DIGIT0;
    if (nIcon < 0 && (dwFlags & LINE_MARKED))
        nIcon = MARGIN_ICON_EMPTY_CIRCLE;
    if (nIcon < 0 && (dwFlags & LINE_COMPILE_MESSAGE))
        nIcon = MARGIN_ICON_STOP;
    if (nIcon >= 0)
        dc.DrawMarginIcon(nIcon, rc.left + 2, rc.top + (rc.Height() - MARGIN_ICON_SIZE) / 2, rc);
}

void CCrystalTextView::PaintLine(CCanvas& dc, const CRect& rc, int nLine)
{
    if (nLine == -1) {
        dc.FillRect(rc, ColorOfIndex(TCLR_EMPTY_AREA));
        return;
    }
    int crBackOverride = -1;
    int crTextOverride = -1;
    bool bFillToEnd = false;
    LineColorOverride(nLine, crBackOverride, crTextOverride, bFillToEnd);
    const COLORREF crBack = crBackOverride == -1 ? ColorOfIndex(TCLR_TEXT_BACKGROUND)
                                                 : COLORREF(crBackOverride);
    const COLORREF crRest = bFillToEnd ? crBack : ColorOfIndex(TCLR_EMPTY_AREA);
    const bool bShowSelection = m_bHasFocus || m_bKeepSelectionShown;
    const int cx = CharWidth();
    const std::string_view text = LineView(nLine);
    const int nLength = int(text.size());
    const bool bCompose = !m_strComposition.empty() && nLine == m_ptCaret.y;
    const int nComposeAt = bCompose ? std::clamp(m_ptCaret.x, 0, nLength) : -1;

    // An empty line has no slices to put the composition between, so it is drawn on its own.
    // PaintComposition moves ptOrigin past it, and the filling starts there.
    if (nLength == 0 && bCompose) {
        CPoint ptOrigin(rc.left - m_nFirstColumn * cx, rc.top);
        PaintComposition(dc, ptOrigin, rc);
        const CRect rcRest(std::max(ptOrigin.x, rc.left), rc.top, rc.right, rc.bottom);
        if (!rcRest.IsRectEmpty())
            dc.FillRect(rcRest, crRest);
        return;
    }
    if (nLength == 0) {
        CRect rcRest = rc;
        // The selected line break is shown as one cell; without it an empty line inside a
        // selection would look unselected. Lines with text get the same cell after their last
        // character.
        if (bShowSelection && PointInSelection(CPoint(0, nLine))) {
            dc.FillRect(CRect(rc.left, rc.top, rc.left + cx, rc.bottom).Intersect(rc),
                        ColorOfIndex(TCLR_SELECTION_BACKGROUND));
            rcRest.left += cx;
        }
        if (!rcRest.IsRectEmpty())
            dc.FillRect(rcRest, crRest);
        return;
    }

    std::uint32_t dwState = LineStartState(nLine);
    // The colouriser gets room for three runs per byte of the line, 240 for 80 bytes, and must not
    // write more. The buffer only grows here and is reused from row to row.
    if (m_runScratch.size() < std::size_t(nLength) * 3)
        m_runScratch.resize(std::size_t(nLength) * 3);
    int nRuns = 0;
    dwState = ColorizeLine(dwState, nLine, m_runScratch.data(), nRuns);
    // The next row starts where this one ended.
    m_stateCursors[1] = {nLine + 1, dwState};

    // This is the x of column 0, which lies left of rc when scrolled: by 80 pixels with 10 columns
    // hidden and cells 8 wide. PaintTextSegment measures columns from it.
    m_nPaintLeft = rc.left - m_nFirstColumn * cx;
    CPoint ptOrigin(m_nPaintLeft, rc.top);
    m_crPaintBack = crBack;
    if (crTextOverride != -1)
        m_crPaintText = COLORREF(crTextOverride);

    const char* pText = text.data();
    // Run starts come from a colouriser working on bytes; keep every slice on character
    // boundaries so no character is cut in two.
    auto start = [&](int n) {
        n = std::max(std::min(n, nLength), 0);
        return int(BoundaryAtOrBefore(text, std::size_t(n)));
    };
    // Each call moves ptOrigin past what it drew, so the pieces must come from left to right
    // without gaps.
    auto paint = [&](int nFrom, int nTo, int nColor) {
        if (nTo <= nFrom)
            return;
        if (crTextOverride == -1)
            m_crPaintText = ColorOfIndex(nColor);
        m_pPaintFont = &FontFor(IsItalicIndex(nColor), IsBoldIndex(nColor));
        PaintSegmentWithSelection(dc, ptOrigin, rc, pText, nFrom, nTo - nFrom, nLine);
    };
    // The composition goes in at the caret and pushes the rest of the line aside.
    bool bComposed = !bCompose;
    auto slice = [&](int nFrom, int nTo, int nColor) {
        // The range is half open and bComposed allows one drawing only. A caret at 3 in the slice
        // 0 to 5 gives 0 to 3, the composition, then 3 to 5.
        if (!bComposed && nFrom <= nComposeAt && nComposeAt < nTo) {
            paint(nFrom, nComposeAt, nColor);
            PaintComposition(dc, ptOrigin, rc);
            bComposed = true;
            paint(nComposeAt, nTo, nColor);
            return;
        }
        paint(nFrom, nTo, nColor);
    };
    if (nRuns > 0) {
        const SColorRun* r = m_runScratch.data();
        // A run reaches to the start of the next and the last one to the line end. Runs starting
        // at 4 and 9 on a line of 12 bytes give 0 to 4 as normal text, then 4 to 9 and 9 to 12.
        slice(0, start(r[0].nStart), TCLR_NORMAL_TEXT);
        for (int i = 0; i + 1 < nRuns; ++i)
            slice(start(r[i].nStart), start(r[i + 1].nStart), r[i].nColor);
        slice(start(r[nRuns - 1].nStart), nLength, r[nRuns - 1].nColor);
    } else {
        slice(0, nLength, TCLR_NORMAL_TEXT);
    }
    // A caret at the line end lies in none of the half-open slices, so the composition follows the
    // text here.
    if (!bComposed)
        PaintComposition(dc, ptOrigin, rc);
    if (bCompose && UsesBlockCaret() && nComposeAt < nLength) {
        // Overwriting, the commit replaces characters from the one after the pre-edit on,
        // one for each it holds: that one is framed.
        const int nCells = text[std::size_t(nComposeAt)] == '\t' ? 1 : utf8cells::DecodeAt(text, std::size_t(nComposeAt)).nCells;
        // PaintComposition has left its right edge in m_nComposeEndX, so it must have run before
        // this. A tab is framed one cell wide, however many it covers.
        const CRect frame(m_nComposeEndX, rc.top, m_nComposeEndX + nCells * cx, rc.top + LineHeight());
        const COLORREF crFrame = ColorOfIndex(TCLR_NORMAL_TEXT);
        for (const CRect& side : {CRect(frame.left, frame.top, frame.right, frame.top + 1),
                                  CRect(frame.left, frame.bottom - 1, frame.right, frame.bottom),
                                  CRect(frame.left, frame.top, frame.left + 1, frame.bottom),
                                  CRect(frame.right - 1, frame.top, frame.right, frame.bottom)})
            dc.FillRect(CRect(side).Intersect(rc), crFrame);
    }

    CRect rcRest(std::max(ptOrigin.x, rc.left), rc.top, rc.right, rc.bottom);
    if (rcRest.IsRectEmpty())
        return;
    if (bShowSelection && PointInSelection(CPoint(nLength, nLine))) {
        dc.FillRect(CRect(rcRest.left, rc.top, rcRest.left + cx, rc.bottom).Intersect(rc),
                    ColorOfIndex(TCLR_SELECTION_BACKGROUND));
        rcRest.left += cx;
    }
    if (!rcRest.IsRectEmpty())
        dc.FillRect(rcRest, crRest);
}

void CCrystalTextView::PaintComposition(CCanvas& dc, CPoint& ptOrigin, const CRect& rcClip)
{
    const int cx = CharWidth();
    const int cy = LineHeight();
    const int nCells = ColumnsOf(m_strComposition, m_nTabWidth);
    const COLORREF crText = ColorOfIndex(TCLR_NORMAL_TEXT);
    // Piece by piece: plain, then each highlighted segment in the selection's colours.
    const std::string_view text = m_strComposition;
    const auto boundary = [&](int n) { return int(BoundaryAtOrBefore(text, std::size_t(std::clamp(n, 0, int(text.size()))))); };
    int nDone = 0, x = ptOrigin.x;
    const auto draw = [&](int nTo, bool bHighlight) {
        // nDone only moves forward, so overlapping ranges are not drawn twice: 2 to 5 and 4 to 7
        // give plain 0 to 2, then highlighted 2 to 5 and 5 to 7.
        if (nTo <= nDone)
            return;
        const std::string_view piece = text.substr(std::size_t(nDone), std::size_t(nTo - nDone));
        dc.DrawCells(x, ptOrigin.y, cx, cy, piece, FontFor(false, false),
                     bHighlight ? ColorOfIndex(TCLR_SELECTION_TEXT) : crText,
                     ColorOfIndex(bHighlight ? TCLR_SELECTION_BACKGROUND : TCLR_TEXT_BACKGROUND), rcClip);
        x += ColumnsOf(piece, m_nTabWidth) * cx;
        nDone = nTo;
    };
    std::vector<std::pair<int, int>> highlights = m_compositionHighlights;
    std::sort(highlights.begin(), highlights.end());
    for (const auto& [nStart, nEnd] : highlights) {
        draw(boundary(nStart), false);
        draw(boundary(nEnd), true);
    }
    draw(int(text.size()), false);
    dc.FillRect(CRect(ptOrigin.x, ptOrigin.y + cy - 1, ptOrigin.x + nCells * cx, ptOrigin.y + cy).Intersect(rcClip),
                crText);
    ptOrigin.x += nCells * cx;
    m_nComposeEndX = ptOrigin.x;
}

void CCrystalTextView::PaintSegmentWithSelection(CCanvas& dc, CPoint& ptOrigin,
                                                 const CRect& rcClip, const char* pszText,
                                                 int nOffset, int nCount, int nLine)
{
    if (nCount <= 0)
        return;
    // This is the same test as bShowSelection in PaintLine. The two must agree, or the text and
    // the cell for the line break would differ.
    if (!m_bHasFocus && !m_bKeepSelectionShown) {
        PaintTextSegment(dc, ptOrigin, rcClip, pszText, nOffset, nCount);
        return;
    }
    const CPoint s = m_ptOrderedSelStart;
    const CPoint e = m_ptOrderedSelEnd;
    auto within = [&](const CPoint& p) {
        // This turns an end of the selection into an offset within the piece. For 5 bytes from 10
        // and a selection from 12 to 20 the results are 2 and 5, so 10 to 12 is plain and 12 to 15
        // selected. An end on an earlier line gives 0, on a later one nCount.
        const int n = p.y > nLine ? nCount : p.y < nLine ? 0 : p.x - nOffset;
        return std::max(std::min(n, nCount), 0);
    };
    const int nSelStart = within(s);
    const int nSelEnd = std::max(within(e), nSelStart);

    PaintTextSegment(dc, ptOrigin, rcClip, pszText, nOffset, nSelStart);
    if (nSelStart < nSelEnd) {
        const COLORREF crOldBack = m_crPaintBack;
        const COLORREF crOldText = m_crPaintText;
        m_crPaintBack = ColorOfIndex(TCLR_SELECTION_BACKGROUND);
        m_crPaintText = ColorOfIndex(TCLR_SELECTION_TEXT);
        PaintTextSegment(dc, ptOrigin, rcClip, pszText, nOffset + nSelStart,
                         nSelEnd - nSelStart);
        m_crPaintBack = crOldBack;
        m_crPaintText = crOldText;
    }
    PaintTextSegment(dc, ptOrigin, rcClip, pszText, nOffset + nSelEnd, nCount - nSelEnd);
}

void CCrystalTextView::PaintTextSegment(CCanvas& dc, CPoint& ptOrigin, const CRect& rcClip,
                                        const char* pszText, int nOffset, int nCount)
{
    if (nCount <= 0)
        return;
    const int cx = CharWidth();
    // The column comes from the pixels already passed, the composition included, and the tab stops
    // follow from it. With m_nPaintLeft at -80, x at 40 and cells of 8 it is 120 / 8 = 15.
    const int nStartColumn = (ptOrigin.x - m_nPaintLeft) / cx;
    m_strScratch.clear();
    const int nCells =
        AppendExpanded(pszText + nOffset, nCount, nStartColumn, m_nTabWidth, m_strScratch);

    const int nWidth = rcClip.right - ptOrigin.x;
    if (nWidth > 0 && ptOrigin.x + nCells * cx > rcClip.left) {
        // Pass only the characters that can show: none wholly left of the clip, none
        // beyond the right edge.
        const int nMaxCells = nWidth / cx + 1;
        const std::string_view shown(m_strScratch);
        const char* p = shown.data();
        const char* pEnd = p + shown.size();
        std::size_t nFirst = 0;
        std::size_t nEnd = shown.size();
        int nSkipCells = 0;
        if (nCells == int(shown.size())) {
            // One byte per cell.
            if (ptOrigin.x < rcClip.left)
                nSkipCells = (rcClip.left - ptOrigin.x) / cx;
            nFirst = std::size_t(nSkipCells);
            // Both ends count from the start of the piece, not from the first cell shown. With a
            // clip from 50 to 210, x at 10 and cells of 8, 5 cells are skipped and nMaxCells is
            // 200 / 8 + 1 = 26, so at most bytes 5 to 26 are passed on.
            nEnd = std::size_t(std::min(nCells, nMaxCells));
        } else {
            int nCell = 0;
            std::size_t i = 0;
            bool bStarted = false;
            while (i < shown.size()) {
                const SChar c = DecodeAt(p + i, pEnd);
                if (nCell >= nMaxCells)
                    break;
                if (!bStarted) {
                    // Only characters that end at or before the left edge of the clip are dropped.
                    // A wide one that straddles it is kept whole, and nSkipCells then gives the x
                    // where it really starts.
                    if (ptOrigin.x + (nCell + c.nCells) * cx <= rcClip.left) {
                        nCell += c.nCells;
                        i += std::size_t(c.nBytes);
                        nFirst = i;
                        nSkipCells = nCell;
                        continue;
                    }
                    bStarted = true;
                }
                nCell += c.nCells;
                i += std::size_t(c.nBytes);
            }
            nEnd = i;
        }
        if (nFirst < nEnd)
            dc.DrawCells(ptOrigin.x + nSkipCells * cx, ptOrigin.y, cx, LineHeight(),
                         shown.substr(nFirst, nEnd - nFirst), *m_pPaintFont, m_crPaintText,
                         m_crPaintBack, rcClip);
    }
    // The full width is added even when little or nothing was drawn, so the next piece starts in
    // the right place.
    ptOrigin.x += nCells * cx;
}
