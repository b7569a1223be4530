// CCrystalEditView: the receiving side of drag and drop.

#include "editor/CCrystalEditView.h"

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CEditDropTargetImpl.h"
#include "platform/CDropTarget.h"

#include <string>
#include <vector>

namespace {

constexpr int kScrollBand = 5;

// The dragged text with every line end (CR LF, CR or LF: other programs use any of them) as
// a CR LF pair whose offset is in breaks. Every other byte, zero bytes too, stays text.
std::string SplitDroppedLines(const std::string& text, std::vector<std::size_t>& breaks)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        breaks.push_back(out.size());
        out += "\r\n";
    }
    return out;
}

} // namespace

int CCrystalEditView::OnCreate(CViewWindow* pWnd)
{
    const int nResult = CCrystalTextView::OnCreate(pWnd);
    if (nResult != 0 || !m_pWnd)
        return nResult;
    m_pDropHandler = std::make_unique<CEditDropTargetImpl>(this);
    // A window that takes no drops leaves the view without a drop target.
    if (!m_pWnd->RegisterDropTarget(m_pDropHandler.get()))
        m_pDropHandler.reset();
    return 0;
}

void CCrystalEditView::OnDestroy()
{
    if (m_pDropHandler) {
        HideDropCaret();
        if (m_pWnd)
            m_pWnd->RevokeDropTarget();
        m_pDropHandler.reset();
    }
    CCrystalTextView::OnDestroy();
}

void CCrystalEditView::ShowDropCaret(CPoint point)
{
    if (!m_pWnd)
        return;
    if (!m_bDropCaretShown) {
        m_bCaretSuppressed = true;
        RefreshCaret();
        m_ptCaretBeforeDrop = m_ptCaret;
        m_bDropCaretShown = true;
        if (m_cyLine == -1)
            MeasureFont();
        m_pWnd->CreateGrayCaret(2, m_cyLine);
    }
    m_ptDropPoint = CharAtClientPoint(point);
    if (ColumnOfChar(m_ptDropPoint.y, m_ptDropPoint.x) < m_nFirstColumn) {
        m_pWnd->HideCaret();
    } else {
        m_pWnd->SetCaretPos(ClientPointOfChar(m_ptDropPoint));
        m_pWnd->ShowCaret();
    }
}

void CCrystalEditView::HideDropCaret()
{
    if (!m_bDropCaretShown)
        return;
    // The text may have changed under the drag (a drop into another view of this buffer).
    m_ptCaret = ClampToText(m_ptCaretBeforeDrop);
    m_nWantedColumn = ColumnOfChar(m_ptCaret.y, m_ptCaret.x);
    RefreshCaret();
    m_bCaretSuppressed = false;
    RefreshCaret();
    m_bDropCaretShown = false;
}

void CCrystalEditView::ScrollForDrop(CPoint point)
{
    if (!m_pWnd)
        return;
    const CRect r = m_pWnd->GetClientRect();
    if (point.y < r.top + kScrollBand) {
        HideDropCaret();
        if (m_nFirstLine > 0)
            ScrollToFirstLine(m_nFirstLine - 1, true);
    } else if (point.y >= r.bottom - kScrollBand) {
        HideDropCaret();
        if (m_nFirstLine < LineTotal() - 1)
            ScrollToFirstLine(m_nFirstLine + 1, true);
    } else if (point.x < r.left + kScrollBand + MarginWidth()) {
        HideDropCaret();
        if (m_nFirstColumn > 0) {
            ScrollToFirstColumn(m_nFirstColumn - 1, true);
            RefreshCaret();
        }
    } else if (point.x >= r.right - kScrollBand) {
        HideDropCaret();
        if (m_nFirstColumn < WidestLineColumns() - 1) {
            ScrollToFirstColumn(m_nFirstColumn + 1, true);
            RefreshCaret();
        }
    } else {
        return;
    }
    m_pWnd->UpdateWindow();
    ShowDropCaret(point);
}

bool CCrystalEditView::InsertDroppedText(const CDataObject& data, CPoint point)
{
    std::string text;
    if (!m_pBuffer || !data.GetText(text))
        return false;
    const CPoint p = CharAtClientPoint(point);
    if (m_bDragSourceActive) {
        OrderSelection();
        if (PointInSelection(p)) {
            // Into the text being dragged: nothing moves, and the source deletes nothing.
            MoveCaretTo(p);
            return false;
        }
    }
    std::vector<std::size_t> breaks;
    const std::string lines = SplitDroppedLines(text, breaks);
    if (lines.empty())
        return false;
    int nEndLine = 0, nEndChar = 0;
    if (!m_pBuffer->EditInsertLines(this, p.y, p.x, lines, breaks, nEndLine, nEndChar,
                                    ACT_DRAG_DROP))
        return false;
    const CPoint e(nEndChar, nEndLine);
    m_ptSelPivot = p;
    SelectRange(p, e);
    PlaceCaret(e);
    ScrollIntoView(e);
    return true;
}
