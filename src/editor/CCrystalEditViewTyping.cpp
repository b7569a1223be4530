// Typing, Enter with auto-indent, overwrite mode, Delete and Backspace in CCrystalEditView.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "platform/Utf8Cells.h"

using namespace utf8cells;

namespace {

bool IsControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

int CountChars(std::string_view text)
{
    int n = 0;
    for (std::size_t i = 0; i < text.size(); i = NextBoundary(text, i))
        ++n;
    return n;
}

} // namespace

void CCrystalEditView::OnCharText(std::string_view text)
{
    // Characters that arrive while a mouse button is held would land wherever the
    // selection happens to be at that moment.
    if (m_pWnd && (m_pWnd->IsKeyDown(VK_LBUTTON) || m_pWnd->IsKeyDown(VK_RBUTTON)))
        return;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            TypeEnter();
            ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
            continue;
        }
        // Tab, Backspace and the like come as commands, or not at all.
        if (IsControlByte(c)) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && !IsControlByte(static_cast<unsigned char>(text[j])))
            ++j;
        TypeRun(text.substr(i, j - i));
        i = j;
    }
}

void CCrystalEditView::OnCompositionStateChange(bool bComposing)
{
    m_bCompositionErased = false;
    CPoint ptFirst, ptLast;
    GetOrderedSelection(ptFirst, ptLast);
    if (!bComposing || ptFirst == ptLast || !CanEditText())
        return;
    m_pBuffer->OpenGroup(false);
    m_bCompositionErased = EraseSelection();
    m_pBuffer->CloseGroup(this);
}

void CCrystalEditView::OnCompositionCommit(std::string_view text)
{
    const bool bJoinsErase = m_bCompositionErased;
    SetComposition({}, 0);
    m_bCommitStartsGroup = !bJoinsErase;
    OnCharText(text);
    m_bCommitStartsGroup = false;
}

void CCrystalEditView::TypeRun(std::string_view run)
{
    if (!CanEditText())
        return;
    // A typed space starts a new undo group; anything else joins the newest one, so a word
    // and the change right before it undo together.
    m_pBuffer->OpenGroup(run.front() != ' ' && !m_bCommitStartsGroup);
    m_bCommitStartsGroup = false;

    CPoint ptFirst, ptLast;
    GetOrderedSelection(ptFirst, ptLast);
    CPoint ptAt = m_ptCaret;
    if (ptFirst != ptLast) {
        ptAt = ptFirst;
        EraseSelection();
    } else if (m_bOverwrite) {
        // One whole character gives way for each one typed, never past the line's end.
        const std::string_view line = LineView(ptAt.y);
        std::size_t nEnd = std::size_t(ptAt.x);
        for (int n = CountChars(run); n > 0 && nEnd < line.size(); --n)
            nEnd = NextBoundary(line, nEnd);
        if (nEnd > std::size_t(ptAt.x))
            m_pBuffer->EditDelete(this, ptAt.y, ptAt.x, ptAt.y, int(nEnd), ACT_TYPING);
    }

    int nEndLine = 0, nEndChar = 0;
    if (m_pBuffer->EditInsert(this, ptAt.y, ptAt.x, run, nEndLine, nEndChar, ACT_TYPING))
        MoveCaretTo(CPoint(nEndChar, nEndLine));
    m_pBuffer->CloseGroup(this);
}

void CCrystalEditView::TypeEnter()
{
    // Overwrite mode walks down the lines instead of breaking them, except on the last.
    if (m_bOverwrite && m_ptCaret.y < LineTotal() - 1) {
        MoveCaretTo(CPoint(0, m_ptCaret.y + 1));
        return;
    }
    if (!m_pBuffer)
        return;
    m_pBuffer->OpenGroup(false);
    bool bInserted = false;
    if (CanEditText()) {
        EraseSelection();
        int nEndLine = 0, nEndChar = 0;
        bInserted = m_pBuffer->EditInsert(this, m_ptCaret.y, m_ptCaret.x, "\r\n", nEndLine,
                                          nEndChar, ACT_TYPING);
        if (bInserted)
            MoveCaretTo(CPoint(nEndChar, nEndLine));
    }
    m_bEnterClosing = bInserted;
    m_pBuffer->CloseGroup(this);
    m_bEnterClosing = false;
}

void CCrystalEditView::AfterEdit(int nAction, std::string_view text)
{
    if (!m_bEnterClosing || !m_bAutoIndentOn || nAction != ACT_TYPING || text != "\r\n" ||
        m_bOverwrite || !m_pBuffer)
        return;
    m_bEnterClosing = false;
    const CPoint ptCaret = m_ptCaret;
    if (ptCaret.y < 1)
        return;
    const std::string_view above = LineView(ptCaret.y - 1);
    std::size_t n = 0;
    while (n < above.size() && IsSpaceByte(static_cast<unsigned char>(above[n])))
        ++n;
    if (n == 0)
        return;
    // A copy: the insertion may move the line above in memory.
    const std::string indent(above.substr(0, n));
    // No source view and the group still open: the indentation starts a group of its own
    // ("Auto Indent"), and no second AfterEdit follows it.
    int nEndLine = 0, nEndChar = 0;
    if (!m_pBuffer->EditInsert(nullptr, ptCaret.y, ptCaret.x, indent, nEndLine, nEndChar,
                               ACT_AUTO_INDENT))
        return;
    const CPoint ptEnd(nEndChar, nEndLine);
    PlaceCaret(ptEnd);
    SelectRange(ptEnd, ptEnd);
    m_ptSelPivot = ptEnd;
    ScrollIntoView(ptEnd);
}

void CCrystalEditView::OnEditDelete()
{
    if (!CanEditText())
        return;
    CPoint ptStart, ptEnd;
    GetOrderedSelection(ptStart, ptEnd);
    if (ptStart == ptEnd) {
        const std::string_view line = LineView(ptStart.y);
        if (ptStart.x >= int(line.size())) {
            if (ptStart.y >= LineTotal() - 1)
                return;
            ptEnd = CPoint(0, ptStart.y + 1);
        } else {
            ptEnd.x = int(NextBoundary(line, std::size_t(ptStart.x)));
        }
    }
    MoveCaretTo(ptStart);
    m_pBuffer->EditDelete(this, ptStart.y, ptStart.x, ptEnd.y, ptEnd.x, ACT_DELETE);
}

void CCrystalEditView::OnEditDeleteBack()
{
    if (m_ptSelFrom != m_ptSelTo) {
        OnEditDelete();
        return;
    }
    if (!CanEditText())
        return;
    const CPoint ptOld = m_ptCaret;
    CPoint ptTarget = ptOld;
    if (ptOld.x > 0)
        ptTarget.x = int(PrevBoundary(LineView(ptOld.y), std::size_t(ptOld.x)));
    else if (ptOld.y > 0)
        ptTarget = CPoint(LineLengthAt(ptOld.y - 1), ptOld.y - 1);
    MoveCaretTo(ptTarget);
    if (ptTarget != ptOld)
        m_pBuffer->EditDelete(this, ptTarget.y, ptTarget.x, ptOld.y, ptOld.x, ACT_BACKSPACE);
}

void CCrystalEditView::OnEditSwitchOverwrite()
{
    m_bOverwrite = !m_bOverwrite;
    RefreshCaret();
}
