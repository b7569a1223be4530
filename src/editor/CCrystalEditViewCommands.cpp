// Tab and Shift+Tab (caret and block forms), Cut, Paste, Undo and Redo in CCrystalEditView.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "platform/Utf8Cells.h"

using namespace utf8cells;

void CCrystalEditView::SelectBlockLines(int& nFirst, int& nLast)
{
    CPoint ptStart, ptEnd;
    GetOrderedSelection(ptStart, ptEnd);
    nFirst = ptStart.y;
    const CPoint ptNewStart(0, ptStart.y);
    CPoint ptNewEnd;
    if (ptEnd.x > 0) {
        nLast = ptEnd.y;
        ptNewEnd = ptEnd.y < LineTotal() - 1 ? CPoint(0, ptEnd.y + 1)
                                               : CPoint(LineLengthAt(ptEnd.y), ptEnd.y);
    } else {
        nLast = ptEnd.y - 1;
        ptNewEnd = CPoint(0, ptEnd.y);
    }
    SelectRange(ptNewStart, ptNewEnd);
    // Shift with a movement key then grows the block from its first line.
    m_ptSelPivot = ptNewStart;
    m_ptCaret = ptNewEnd;
    m_nWantedColumn = ColumnOfChar(ptNewEnd.y, ptNewEnd.x);
    RefreshCaret();
    ScrollIntoView(ptNewEnd);
}

// Changes every line of the selected block as one undo group, with one scroll-bar update at
// the end instead of one per line.
void CCrystalEditView::ChangeBlockLines(const std::function<void(int)>& changeLine)
{
    m_pBuffer->OpenGroup(false);
    int nFirst = 0, nLast = 0;
    SelectBlockLines(nFirst, nLast);
    m_bFreezeHScroll = true;
    for (int nLine = nFirst; nLine <= nLast; ++nLine)
        changeLine(nLine);
    m_bFreezeHScroll = false;
    UpdateHScrollBar(false);
    m_pBuffer->CloseGroup(this);
}

void CCrystalEditView::OnEditTab()
{
    if (!CanEditText())
        return;
    CPoint ptStart, ptEnd;
    GetOrderedSelection(ptStart, ptEnd);

    if (ptStart.y != ptEnd.y) {
        ChangeBlockLines([this](int nLine) {
            int nEndLine = 0, nEndChar = 0;
            m_pBuffer->EditInsert(this, nLine, 0, "\t", nEndLine, nEndChar, ACT_INDENT);
        });
        return;
    }

    const std::string_view line = LineView(m_ptCaret.y);
    if (m_bOverwrite && m_ptCaret.x < int(line.size())) {
        // Overwrite mode steps to the next tab stop over the text instead of inserting.
        const int nColumns = m_nTabWidth - ColumnOfChar(m_ptCaret.y, m_ptCaret.x) % m_nTabWidth;
        std::size_t i = std::size_t(m_ptCaret.x);
        int nStepped = 0;
        while (i < line.size()) {
            const SChar c = DecodeAt(line, i);
            i += std::size_t(c.nBytes);
            if (!c.bInvalid && c.ch == U'\t')
                break;
            nStepped += c.nCells;
            if (nStepped >= nColumns)
                break;
        }
        MoveCaretTo(CPoint(int(i), m_ptCaret.y));
        return;
    }

    m_pBuffer->OpenGroup(false);
    EraseSelection();
    int nEndLine = 0, nEndChar = 0;
    if (m_pBuffer->EditInsert(this, m_ptCaret.y, m_ptCaret.x, "\t", nEndLine, nEndChar,
                              ACT_TYPING))
        MoveCaretTo(CPoint(nEndChar, nEndLine));
    m_pBuffer->CloseGroup(this);
}

void CCrystalEditView::OnEditUntab()
{
    if (!CanEditText())
        return;
    CPoint ptStart, ptEnd;
    GetOrderedSelection(ptStart, ptEnd);

    if (ptStart.y != ptEnd.y) {
        ChangeBlockLines([this](int nLine) {
            const std::string_view text = LineView(nLine);
            // Up to one tab stop of spaces, or fewer spaces and the tab that ends the stop.
            int n = 0;
            while (n < int(text.size()) && n < m_nTabWidth && text[std::size_t(n)] == ' ')
                ++n;
            if (n < int(text.size()) && n < m_nTabWidth && text[std::size_t(n)] == '\t')
                ++n;
            if (n > 0)
                m_pBuffer->EditDelete(this, nLine, 0, nLine, n, ACT_INDENT);
        });
        return;
    }

    if (m_ptCaret.x == 0)
        return;
    // Back to the tab stop strictly before the caret.
    const int nColumn = ColumnOfChar(m_ptCaret.y, m_ptCaret.x);
    int nTarget = m_nTabWidth * (nColumn / m_nTabWidth);
    if (nTarget == nColumn && nTarget > 0)
        nTarget -= m_nTabWidth;
    const std::string_view line = LineView(m_ptCaret.y);
    // A wide character across the stop stays right of the caret: the caret never moves
    // forward or into a character.
    std::size_t i = 0;
    int nPassed = 0;
    while (nPassed < nTarget && i < line.size()) {
        const SChar c = DecodeAt(line, i);
        const int nNext = AdvanceColumn(nPassed, c, m_nTabWidth);
        if (nNext > nTarget)
            break;
        nPassed = nNext;
        i += std::size_t(c.nBytes);
    }
    MoveCaretTo(CPoint(int(i), m_ptCaret.y));
}

void CCrystalEditView::OnEditCut()
{
    if (!CanEditText() || m_ptSelFrom == m_ptSelTo)
        return;
    CPoint ptStart, ptEnd;
    GetOrderedSelection(ptStart, ptEnd);
    // The text goes whether or not the clipboard took it, as the user asked.
    CopyRangeToClipboard(ptStart, ptEnd);
    MoveCaretTo(ptStart);
    m_pBuffer->EditDelete(this, ptStart.y, ptStart.x, ptEnd.y, ptEnd.x, ACT_CUT);
}

void CCrystalEditView::OnEditPaste()
{
    if (!CanEditText())
        return;
    m_pBuffer->OpenGroup(false);
    EraseSelection();
    SPasteText paste;
    if (ReadPasteText(paste) && !paste.text.empty()) {
        int nEndLine = 0, nEndChar = 0;
        const bool bDone =
            paste.bExactBreaks
                ? m_pBuffer->EditInsertLines(this, m_ptCaret.y, m_ptCaret.x, paste.text,
                                             paste.lineBreaks, nEndLine, nEndChar, ACT_PASTE)
                : m_pBuffer->EditInsert(this, m_ptCaret.y, m_ptCaret.x, paste.text, nEndLine,
                                        nEndChar, ACT_PASTE);
        if (bDone)
            MoveCaretTo(CPoint(nEndChar, nEndLine));
    }
    m_pBuffer->CloseGroup(this);
}

void CCrystalEditView::OnEditUndo()
{
    if (!m_pBuffer || !m_pBuffer->HasUndo())
        return;
    CPoint pt;
    if (m_pBuffer->UndoGroup(pt))
        MoveCaretTo(pt);
}

void CCrystalEditView::OnEditRedo()
{
    if (!m_pBuffer || !m_pBuffer->HasRedo())
        return;
    CPoint pt;
    if (m_pBuffer->RedoGroup(pt))
        MoveCaretTo(pt);
}
