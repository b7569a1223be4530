/*
 * Adds the help while typing to the editor view: wavy lines under marked code, a callback after
 * input, and a replacement that undoes as one step. The editor handles a key or text first and
 * onAfterInput is called afterwards, so the listener sees the new text and caret. Marks are read
 * through a pointer that their owner must clear before they go.
 */
#include "app/CBriskView.h"

#include "buffer/CCrystalTextBuffer.h"
#include "platform/CCmdUI.h"
#include "res/AppCommandIds.h"

#include <algorithm>

namespace {

constexpr COLORREF kErrorWave = RGB(228, 32, 32);
constexpr COLORREF kWarningWave = RGB(230, 150, 0);

// A zigzag two pixels high along the row's bottom, as word processors mark a misspelling.
void DrawWave(CCanvas& dc, int x0, int x1, int bottom, const CRect& rcClip, COLORREF color)
{
    // The rise repeats every four pixels of x itself, not of the mark, so neighbouring or partly
    // repainted waves join without a jump.
    static constexpr int kRise[4] = {0, 1, 2, 1};
    for (int x = std::max(x0, rcClip.left); x < std::min(x1, rcClip.right); ++x) {
        const int y = bottom - 3 + kRise[x & 3];
        dc.FillRect(CRect(x, y, x + 1, y + 1), color);
    }
}

} // namespace

void CBriskView::PaintLine(CCanvas& dc, const CRect& rc, int nLine)
{
    CCrystalEditView::PaintLine(dc, rc, nLine);
    if (!m_pAssistMarks || nLine < 0)
        return;
    const int cx = CharWidth();
    for (const SAssistMark& mark : *m_pAssistMarks) {
        if (mark.line != nLine)
            continue;
        const int nLength = LineLengthAt(nLine);
        // Marks can reach past a line that has since become shorter: with 10 characters left, a
        // mark from 8 to 15 is drawn from 8 to 10.
        const int begin = std::clamp(mark.begin, 0, nLength);
        const int end = std::clamp(mark.end, begin, nLength);
        const int x0 = rc.left + (ColumnOfChar(nLine, begin) - m_nFirstColumn) * cx;
        // An empty mark (at the line's end) still shows one cell.
        const int x1 = end > begin ? rc.left + (ColumnOfChar(nLine, end) - m_nFirstColumn) * cx : x0 + cx;
        DrawWave(dc, x0, x1, rc.bottom, rc, mark.severity == EMarkSeverity::Error ? kErrorWave : kWarningWave);
    }
}

bool CBriskView::PreTranslateKey(unsigned vk, unsigned mods)
{
    // A key the editor did not handle is not reported here; if it produces text, OnCharText
    // reports that.
    if (!CCrystalEditView::PreTranslateKey(vk, mods))
        return false;
    if (onAfterInput)
        onAfterInput({});
    return true;
}

void CBriskView::OnCharText(std::string_view text)
{
    CCrystalEditView::OnCharText(text);
    if (onAfterInput)
        onAfterInput(text);
}

void CBriskView::OnCompositionCommit(std::string_view text)
{
    CCrystalEditView::OnCompositionCommit(text);
    if (onAfterInput)
        onAfterInput(text);
}

bool CBriskView::ReplaceAsOneStep(CPoint ptFrom, CPoint ptTo, std::string_view text, CPoint ptCaret)
{
    if (!CanEditText())
        return false;
    // The buffer breaks lines at CR LF; a lone LF would stay inside the line.
    std::string withBreaks;
    // Room for one added CR per 16 characters; more line breaks than that only make the string
    // grow.
    withBreaks.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            withBreaks += '\r';
        withBreaks += c;
    }
    // The group joins the deletion and the insertion, so one undo brings the old text back.
    m_pBuffer->OpenGroup(false);
    if (ptFrom != ptTo)
        m_pBuffer->EditDelete(this, ptFrom.y, ptFrom.x, ptTo.y, ptTo.x, ACT_REPLACE);
    int nEndLine = 0, nEndChar = 0;
    if (!withBreaks.empty())
        m_pBuffer->EditInsert(this, ptFrom.y, ptFrom.x, withBreaks, nEndLine, nEndChar, ACT_REPLACE);
    m_pBuffer->CloseGroup(this);
    // The caret is clamped after the edit, against the text as it is now.
    MoveCaretTo(ClampToText(ptCaret));
    return true;
}

void CBriskView::SetAssistCommands(std::function<void(UINT)> run)
{
    for (const UINT id : {ID_FORMAT_CODE, ID_GO_TO_DEFINITION}) {
        OnCommandId(id, [run, id] {
            if (run)
                run(id);
        });
        OnUpdateId(id, [this, run](CCmdUI& ui) { ui.Enable(run && (!GetBuffer() || !GetBuffer()->IsReadOnly())); });
    }
}
