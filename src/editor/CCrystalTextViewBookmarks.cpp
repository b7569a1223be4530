// CCrystalTextView: numbered bookmarks and unnamed marks. The view keeps no positions of its
// own: the bits live in the buffer's line records, so they follow edits and every view of
// the buffer sees the same ones.

#include "editor/CCrystalTextView.h"

#include "buffer/CCrystalTextBuffer.h"

#include <vector>

void CCrystalTextView::RegisterBookmarkCommands()
{
    OnCommandRange(ID_EDIT_BM_TOGGLE_0, ID_EDIT_BM_TOGGLE_9, [this](UINT id) { OnToggleBookmark(id); });
    OnCommandRange(ID_EDIT_BM_JUMP_0, ID_EDIT_BM_JUMP_9, [this](UINT id) { OnGoBookmark(id); });
    OnCommandId(ID_EDIT_BM_CLEAR_NUMBERED, [this] { OnClearBookmarks(); });
    OnCommandId(ID_EDIT_MARK_TOGGLE, [this] { OnToggleMark(); });
    OnCommandId(ID_EDIT_MARK_NEXT, [this] { OnNextMark(); });
    OnCommandId(ID_EDIT_MARK_PREV, [this] { OnPrevMark(); });
    OnCommandId(ID_EDIT_MARK_CLEAR, [this] { OnClearAllMarks(); });
    // Only this view's own last toggle counts: another view's marks do not enable these.
    OnUpdateRange(ID_EDIT_MARK_NEXT, ID_EDIT_MARK_CLEAR, [this](CCmdUI& ui) { ui.Enable(m_bMarksPresent); });
}

void CCrystalTextView::GoToLineStart(int nLine)
{
    const CPoint pos(0, nLine);
    m_ptCaret = pos;
    m_nWantedColumn = ColumnOfChar(nLine, 0);
    RefreshCaret();
    SelectRange(pos, pos);
    m_ptSelPivot = pos;
    ScrollIntoView(pos);
}

void CCrystalTextView::OnToggleBookmark(UINT nID)
{
    if (!m_pBuffer || nID < ID_EDIT_BM_TOGGLE_0 || nID > ID_EDIT_BM_TOGGLE_9)
        return;
    const std::uint32_t dwBit = LINE_BOOKMARK(int(nID - ID_EDIT_BM_TOGGLE_0));
    const bool bSet = (LineFlagsAt(m_ptCaret.y) & dwBit) == 0;
    m_pBuffer->ChangeLineFlag(m_ptCaret.y, dwBit, bSet, true);
}

void CCrystalTextView::OnGoBookmark(UINT nID)
{
    if (!m_pBuffer || nID < ID_EDIT_BM_JUMP_0 || nID > ID_EDIT_BM_JUMP_9)
        return;
    const int nLine = m_pBuffer->LineWithFlag(LINE_BOOKMARK(int(nID - ID_EDIT_BM_JUMP_0)));
    if (nLine >= 0)
        GoToLineStart(nLine);
}

void CCrystalTextView::OnClearBookmarks()
{
    if (!m_pBuffer)
        return;
    for (int n = 0; n <= 9; ++n) {
        const int nLine = m_pBuffer->LineWithFlag(LINE_BOOKMARK(n));
        if (nLine >= 0)
            m_pBuffer->ChangeLineFlag(nLine, LINE_BOOKMARK(n), false, true);
    }
}

void CCrystalTextView::OnToggleMark()
{
    if (!m_pBuffer)
        return;
    const bool bSet = (LineFlagsAt(m_ptCaret.y) & LINE_MARKED) == 0;
    m_pBuffer->ChangeLineFlag(m_ptCaret.y, LINE_MARKED, bSet, false);
    m_bMarksPresent = m_pBuffer->LineWithFlag(LINE_MARKED) >= 0;
}

void CCrystalTextView::OnNextMark()
{
    if (!m_pBuffer)
        return;
    const int nLine = m_pBuffer->NextMarkedLine(m_ptCaret.y);
    if (nLine >= 0)
        GoToLineStart(nLine);
}

void CCrystalTextView::OnPrevMark()
{
    if (!m_pBuffer)
        return;
    const int nLine = m_pBuffer->PrevMarkedLine(m_ptCaret.y);
    if (nLine >= 0)
        GoToLineStart(nLine);
}

void CCrystalTextView::OnClearAllMarks()
{
    if (!m_pBuffer)
        return;
    // Collected first: clearing notifies the views, which must not run inside the walk.
    std::vector<int> marked;
    int nLine = 0;
    m_pBuffer->ForEachLine(0, m_pBuffer->LineCount(), [&](const SLineInfo& line) {
        if (line.dwLineFlags & LINE_MARKED)
            marked.push_back(nLine);
        ++nLine;
    });
    for (int n : marked)
        m_pBuffer->ChangeLineFlag(n, LINE_MARKED, false, false);
    m_bMarksPresent = false;
}
