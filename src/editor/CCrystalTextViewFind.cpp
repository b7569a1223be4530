// Search in CCrystalTextView: the search engine, Find Next and its reverse.

#include "editor/CCrystalTextView.h"

#include "editor/CFindTextDlg.h"
#include "editor/EditorStrings.h"
#include "platform/CProfile.h"
#include "platform/CPromptService.h"

#include <algorithm>

namespace {

// Searches the view's text line by line in either direction, wrapping round once, and selects what
// it finds. The Find command fills its dialog from the remembered search or else the profile, lets
// a selection within one line replace the text, and stores the outcome in the view and, except for
// the direction, in the profile. Find Next and its reverse work from that remembered search, so
// they stay disabled until the dialog has run once. They search from the caret or the selection's
// start, and a match leaves the caret at its end, where the next forward search begins.
constexpr std::string_view kFindSection = "CrystalEdit\\Find";

// A view's line as the search sees it: through the view's own line queries.
std::string_view LineOf(const CCrystalTextView& view, int nLine)
{
    const char* p = view.LineTextAt(nLine);
    const int n = view.LineLengthAt(nLine);
    // A null pointer or a length of zero or less gives an empty view, which the forward search
    // skips.
    return p && n > 0 ? std::string_view(p, std::size_t(n)) : std::string_view();
}

} // namespace

void CCrystalTextView::RegisterFindCommands()
{
    OnCommandId(ID_EDIT_FIND, [this] { OnEditFind(); });
    OnCommandId(ID_EDIT_REPEAT, [this] { OnEditRepeat(); });
    OnCommandId(ID_EDIT_REPEAT_REVERSE, [this] { OnEditRepeatReverse(); });
    const auto remembered = [this](CCmdUI& ui) { ui.Enable(m_bSearchRemembered); };
    OnUpdateId(ID_EDIT_REPEAT, remembered);
    OnUpdateId(ID_EDIT_REPEAT_REVERSE, remembered);
}

// Case always has to match here; a negative result means no match.
int CCrystalTextView::LocateSubstring(std::string_view where, std::string_view what,
                                      bool bWholeWord)
{
    return CSearchPattern(what, true, bWholeWord).FindFrom(where, 0);
}

bool CCrystalTextView::SearchRange(std::string_view text, CPoint ptStart, CPoint ptBlockBegin,
                                   CPoint ptBlockEnd, std::uint32_t dwFlags, bool bWrap,
                                   CPoint& ptFound)
{
    if (ptBlockBegin == ptBlockEnd)
        return false;
    CPoint pos = ptStart;
    // A start before the block moves up to its beginning; one past its end is left alone.
    if (PointBefore(pos, ptBlockBegin))
        pos = ptBlockBegin;
    const CSearchPattern pattern(text, (dwFlags & SRCH_MATCH_CASE) != 0,
                                 (dwFlags & SRCH_WHOLE_WORD) != 0);
    const int nTotal = LineTotal();
    if (!pattern.CanMatch() || nTotal <= 0)
        return false;

    if (dwFlags & SRCH_BACKWARD) {
        // Backwards as asked: on the starting line the last match that starts before the
        // start, then each line above from its end; once round from the last line, up to
        // the starting line again, where only what lies at or after the start is new.
        const int nStartLine = std::clamp(pos.y, 0, nTotal - 1);
        int nLine = nStartLine;
        std::size_t nBefore = std::size_t(std::max(pos.x, 0));
        bool bWrapped = false;
        for (;;) {
            const std::string_view line = LineOf(*this, nLine);
            const int x = pattern.FindLastBefore(line, nBefore);
            if (x >= 0) {
                // After the wrap this line is searched from its end, so its last match decides: if
                // even that starts before the start column, nothing new is left.
                if (bWrapped && nLine == nStartLine && x < pos.x)
                    return false;
                ptFound = CPoint(x, nLine);
                return true;
            }
            if (bWrapped && nLine == nStartLine)
                return false;
            if (--nLine < 0) {
                if (!bWrap)
                    return false;
                bWrap = false;
                bWrapped = true;
                nLine = nTotal - 1;
            }
            // Every line but the first is searched from its very end.
            nBefore = std::string_view::npos;
        }
    }

    // Forward: line by line to the block's end, where only the start of a match counts.
    // After one wrap to the block's start the search stops where the first pass began:
    // everything from there on has been examined already.
    CPoint ptEnd = ptBlockEnd;
    // An end below the text is pulled back to the end of the last line, so the loop asks only for
    // lines that exist.
    if (ptEnd.y > nTotal - 1)
        ptEnd = CPoint(LineLengthAt(nTotal - 1), nTotal - 1);
    CPoint ptLimit = ptEnd;
    int nLine = pos.y;
    int nColumn = pos.x;
    for (;;) {
        for (; nLine <= ptLimit.y; ++nLine, nColumn = 0) {
            if (nLine < 0)
                continue;
            const std::string_view line = LineOf(*this, nLine);
            // Empty lines are skipped, and so is a start at the end of its line; the loop then
            // resets the column to 0.
            if (nColumn >= int(line.size()))
                continue;
            const int x = pattern.FindFrom(line, std::size_t(std::max(nColumn, 0)));
            if (x < 0)
                continue;
            if (nLine != ptLimit.y || x < ptLimit.x) {
                ptFound = CPoint(x, nLine);
                return true;
            }
            // Later matches on the limit line lie further right still, so this pass is over.
            break;
        }
        if (!bWrap)
            return false;
        bWrap = false;
        // A start at or after the end has examined nothing, so the second pass then keeps the
        // block's end as its limit.
        if (PointBefore(pos, ptEnd))
            ptLimit = pos;
        nLine = ptBlockBegin.y;
        nColumn = ptBlockBegin.x;
    }
}

void CCrystalTextView::SelectFoundText(CPoint ptFound, int nLength)
{
    // Columns are byte offsets: a 3-byte match at column 10 puts the caret at 13.
    m_ptCaret = CPoint(ptFound.x + nLength, ptFound.y);
    m_ptSelPivot = m_ptCaret;
    SelectRange(ptFound, m_ptCaret);
    m_nWantedColumn = ColumnOfChar(m_ptCaret.y, m_ptCaret.x);
    RefreshCaret();
    ScrollIntoView(m_ptCaret);
}

void CCrystalTextView::ReportNotFound(std::string_view text)
{
    if (m_services.pPrompts)
        m_services.pPrompts->MessageBox(FormatEditorString(IDS_CANNOT_FIND, text), {}, MB_OK);
}

void CCrystalTextView::OnEditFind()
{
    if (!m_services.pDialogs)
        return;
    CFindTextDlg dlg(this);
    CProfile* pProfile = m_services.pProfile;
    // A search remembered in this view takes precedence over the profile, which holds no direction
    // and so starts forward.
    if (m_bSearchRemembered) {
        dlg.m_bCaseSensitive = (m_nSearchFlags & SRCH_MATCH_CASE) != 0;
        dlg.m_bWordsOnly = (m_nSearchFlags & SRCH_WHOLE_WORD) != 0;
        dlg.m_nSearchDir = (m_nSearchFlags & SRCH_BACKWARD) ? 0 : 1;
        if (m_pszSearchText)
            dlg.m_sFindWhat = *m_pszSearchText;
    } else if (pProfile) {
        dlg.m_bCaseSensitive = pProfile->GetProfileInt(kFindSection, "MatchCase", 0) != 0;
        dlg.m_bWordsOnly = pProfile->GetProfileInt(kFindSection, "WholeWord", 0) != 0;
        dlg.m_nSearchDir = 1;
        dlg.m_sFindWhat = pProfile->GetProfileString(kFindSection, "FindWhat", "");
    }
    if (m_ptSelFrom != m_ptSelTo) {
        OrderSelection();
        // A selection over several lines is not offered, since the search looks within one line at
        // a time.
        if (m_ptOrderedSelStart.y == m_ptOrderedSelEnd.y)
            CopyRange(m_ptOrderedSelStart, m_ptOrderedSelEnd, dlg.m_sFindWhat);
    }
    dlg.m_ptSearchFrom = m_ptCaret;

    m_bKeepSelectionShown = true;
    dlg.DoModal(*m_services.pDialogs);
    m_bKeepSelectionShown = false;

    // The dialog's fields are kept whatever way it was closed, as DoModal's result is not
    // consulted.
    m_bSearchRemembered = true;
    m_pszSearchText = dlg.m_sFindWhat;
    m_nSearchFlags = (dlg.m_bCaseSensitive ? SRCH_MATCH_CASE : 0) |
                     (dlg.m_bWordsOnly ? SRCH_WHOLE_WORD : 0) |
                     (dlg.m_nSearchDir == 0 ? SRCH_BACKWARD : 0);
    if (pProfile) {
        pProfile->WriteProfileInt(kFindSection, "MatchCase", dlg.m_bCaseSensitive ? 1 : 0);
        pProfile->WriteProfileInt(kFindSection, "WholeWord", dlg.m_bWordsOnly ? 1 : 0);
        pProfile->WriteProfileString(kFindSection, "FindWhat", dlg.m_sFindWhat);
    }
}

void CCrystalTextView::OnEditRepeat()
{
    if (!m_bSearchRemembered)
        return;
    const std::string text = m_pszSearchText.value_or(std::string());
    // Backwards, the search starts before the selection, so the match now selected is not
    // found again.
    CPoint ptStart = m_ptCaret;
    if (m_nSearchFlags & SRCH_BACKWARD) {
        OrderSelection();
        // With a match selected from column 10 to 13, starting at 13 would find it again; starting
        // at 10 leaves only matches that begin earlier.
        if (PointBefore(m_ptOrderedSelStart, ptStart))
            ptStart = m_ptOrderedSelStart;
    }
    const int nLast = LineTotal() - 1;
    CPoint ptFound;
    if (SearchRange(text, ptStart, CPoint(0, 0), CPoint(LineLengthAt(nLast), nLast),
                    m_nSearchFlags, true, ptFound))
        SelectFoundText(ptFound, int(text.size()));
    else
        ReportNotFound(text);
}

void CCrystalTextView::OnEditRepeatReverse()
{
    const std::uint32_t dwFlags = m_nSearchFlags;
    // Flipping the bit makes the reverse relative to the remembered direction: after a backward
    // search it goes forward. The flags are restored afterwards, so Find Next keeps its direction.
    m_nSearchFlags ^= SRCH_BACKWARD;
    OnEditRepeat();
    m_nSearchFlags = dwFlags;
}
