/*
 * Drives a search and replace in the target view, one match at a time or all at once.
 * m_bMatchSelected tells whether the view's selection is a match found here: if not, a button
 * first searches from m_ptSearchFrom, and if so, it acts on that selection and goes on from
 * m_ptMatch. Replacing shifts the ends of the selection scope along with the text. Replace All
 * tries one bulk change of the buffer and falls back to single replacements in one undo group.
 */
#include "editor/CEditReplaceDlg.h"

#include "buffer/CCrystalTextBuffer.h"
#include "buffer/CReplaceContext.h"
#include "editor/CCrystalEditView.h"
#include "editor/EditorDialogs.h"
#include "platform/CProgressIndicator.h"
#include "platform/Utf8Cells.h"

#include <algorithm>

namespace {

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const utf8cells::SChar c = utf8cells::DecodeAt(text, i);
        if (c.bInvalid)
            return false;
        i += std::size_t(c.nBytes);
    }
    return true;
}

} // namespace

CEditReplaceDlg::CEditReplaceDlg(CCrystalEditView* pTargetView)
    : CDialog(ReplaceDialogTemplate()), m_pTargetView(pTargetView)
{
}

void CEditReplaceDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_EDIT_MATCH_CASE, m_bCaseSensitive);
    dx.Check(IDC_EDIT_WHOLE_WORD, m_bWordsOnly);
    dx.Text(IDC_EDIT_TEXT, m_sFindWhat);
    dx.Text(IDC_EDIT_REPLACE_WITH, m_sReplaceWith);
    // The order of the two buttons gives m_nScope its meaning: the first is 0, the selection, and
    // the second 1, the whole file.
    dx.Radio({IDC_EDIT_SCOPE_SELECTION, IDC_EDIT_SCOPE_WHOLE_FILE}, m_nScope);
}

bool CEditReplaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableControl(IDC_EDIT_SKIP, !m_sFindWhat.empty());
    EnableControl(IDC_EDIT_SCOPE_SELECTION, m_bScopeSelectable);
    // No match has been found in this session yet, so the first Replace only searches and selects.
    m_bMatchSelected = false;
    return true;
}

void CEditReplaceDlg::OnCommand(int id, unsigned nCode)
{
    if (id == IDC_EDIT_TEXT && nCode == EN_CHANGE) {
        if (Controls())
            EnableControl(IDC_EDIT_SKIP, !Controls()->GetText(IDC_EDIT_TEXT).empty());
        return;
    }
    if (nCode == BN_CLICKED) {
        switch (id) {
        case IDC_EDIT_SKIP: OnEditSkip(); return;
        case IDC_EDIT_REPLACE: OnEditReplace(); return;
        case IDC_EDIT_REPLACE_ALL: OnEditReplaceAll(); return;
        default: break;
        }
    }
    CDialog::OnCommand(id, nCode);
}

void CEditReplaceDlg::OnCancel()
{
    // Takes the controls' values first, so that what was typed is remembered.
    UpdateData(true);
    CDialog::OnCancel();
}

std::uint32_t CEditReplaceDlg::SearchFlags() const
{
    return (m_bCaseSensitive ? SRCH_MATCH_CASE : 0) | (m_bWordsOnly ? SRCH_WHOLE_WORD : 0);
}

CPoint CEditReplaceDlg::ScopeBegin() const
{
    return m_nScope == 0 ? m_ptBlockFrom : CPoint(0, 0);
}

CPoint CEditReplaceDlg::ScopeEnd() const
{
    if (m_nScope == 0)
        return m_ptBlockTo;
    // The end of the text is the column behind the last character of the last line.
    const int nLast = m_pTargetView->LineTotal() - 1;
    return CPoint(m_pTargetView->LineLengthAt(nLast), nLast);
}

bool CEditReplaceDlg::FindFrom(CPoint ptStart, CPoint& ptFound) const
{
    return m_pTargetView->SearchRange(m_sFindWhat, ptStart, ScopeBegin(), ScopeEnd(),
                                      SearchFlags(), false, ptFound);
}

// Tells whether the text could match at all. It may have been edited since the match was selected,
// and the replace buttons must not then overwrite that old selection.
bool CEditReplaceDlg::CanMatch() const
{
    return CSearchPattern(m_sFindWhat, true, false).CanMatch();
}

bool CEditReplaceDlg::HighlightNextMatch()
{
    // The start is passed by value, so m_ptMatch can serve as both the start and the result.
    if (FindFrom(m_ptMatch, m_ptMatch)) {
        m_pTargetView->SelectFoundText(m_ptMatch, int(m_sFindWhat.size()));
        return true;
    }
    m_pTargetView->ReportNotFound(m_sFindWhat);
    m_ptSearchFrom = ScopeBegin();
    return false;
}

void CEditReplaceDlg::OnEditSkip()
{
    if (!UpdateData(true))
        return;
    if (!m_bMatchSelected)
        m_ptMatch = m_ptSearchFrom;
    else
        m_ptMatch.x += 1;
    m_bMatchSelected = HighlightNextMatch();
}

// Keeps the selection scope on the same text when a replacement changes its length. This is done
// even while the whole file is searched, because the user can switch back to the selection.
void CEditReplaceDlg::MoveBlockAfterReplace(CPoint ptStart, CPoint ptOldEnd, CPoint ptNewEnd)
{
    if (!m_bScopeSelectable)
        return;
    m_ptBlockFrom = MovedByReplace(m_ptBlockFrom, ptStart, ptOldEnd, ptNewEnd);
    m_ptBlockTo = MovedByReplace(m_ptBlockTo, ptStart, ptOldEnd, ptNewEnd);
}

bool CEditReplaceDlg::ReplaceMatch(int nDeleteAction)
{
    CPoint ptStart, ptOldEnd;
    // The old ends must be read before the replacement, which changes the selection; the caret
    // afterwards marks the end of the new text.
    m_pTargetView->GetOrderedSelection(ptStart, ptOldEnd);
    if (!m_pTargetView->ReplaceSelection(m_sReplaceWith, nDeleteAction))
        return false;
    const CPoint ptNewEnd = m_pTargetView->Caret();
    MoveBlockAfterReplace(ptStart, ptOldEnd, ptNewEnd);
    // Resume after the new text, so a replacement holding the searched text is not found in
    // it again.
    m_ptMatch = ptNewEnd;
    return true;
}

void CEditReplaceDlg::OnEditReplace()
{
    if (!UpdateData(true))
        return;
    if (!CanMatch())
        m_bMatchSelected = false;  // told as not found; nothing changes
    if (!m_bMatchSelected) {
        m_ptMatch = m_ptSearchFrom;
        m_bMatchSelected = HighlightNextMatch();
        return;
    }
    // On failure the match stays selected and m_ptMatch unmoved, so the button can be pressed
    // again.
    if (!ReplaceMatch(ACT_DELETE_SELECTION))
        return;
    m_bMatchSelected = HighlightNextMatch();
}

void CEditReplaceDlg::OnEditReplaceAll()
{
    if (!UpdateData(true))
        return;
    if (!CanMatch())
        m_bMatchSelected = false;
    // Starts at the selected match, or at the next one from m_ptSearchFrom, so matches passed over
    // with Skip stay as they are.
    if (!m_bMatchSelected) {
        m_ptMatch = m_ptSearchFrom;
        m_bMatchSelected = HighlightNextMatch();
        if (!m_bMatchSelected)
            return;
    }
    if (!m_pTargetView->CanEditText())
        return;
    if (!ReplaceAllAtOnce())
        ReplaceAllOneByOne();
    // Nothing is left to find: this tells so and starts the next search over.
    m_bMatchSelected = HighlightNextMatch();
}

// Collects all matches in the unchanged text, then replaces them in one call. False means that
// nothing was touched and ReplaceAllOneByOne has to do the work.
bool CEditReplaceDlg::ReplaceAllAtOnce()
{
    CPoint ptStart, ptEnd;
    m_pTargetView->GetOrderedSelection(ptStart, ptEnd);
    const int nLength = int(m_sFindWhat.size());
    // Every match must be as long as the one selected, and the new text one line of whole
    // characters, for the matches to be found in the text as it is now.
    if (ptStart.y != ptEnd.y || ptEnd.x - ptStart.x != nLength ||
        m_sReplaceWith.find_first_of("\r\n") != std::string::npos ||
        m_sReplaceWith.find('\0') != std::string::npos || !IsValidUtf8(m_sReplaceWith))
        return false;

    CProgressIndicator* pProgress = m_pTargetView->Services().pProgress;
    const long long nLines = m_pTargetView->LineTotal();
    if (pProgress)
        pProgress->Begin("Replacing...");
    // The starts are in ascending order, since each search begins behind the previous match; the
    // binary searches below rely on it. With a match of length 2 at column 4, the next search
    // begins at column 6.
    std::vector<CPoint> starts{ptStart};
    CPoint ptFound;
    // The search after each replacement starts behind the new text, which is where the old
    // match ended.
    while (FindFrom(CPoint(starts.back().x + nLength, starts.back().y), ptFound)) {
        starts.push_back(ptFound);
        if (pProgress && starts.size() % 4096 == 0)
            pProgress->Step(ptFound.y, nLines);
    }
    const CPoint ptBlockFrom = m_ptBlockFrom, ptBlockTo = m_ptBlockTo;
    CPoint ptLastEnd;
    const bool bDone = m_pTargetView->ReplaceSpans(starts, nLength, m_sReplaceWith, ptLastEnd);
    if (pProgress)
        pProgress->End();
    // A change the view did not carry out also counts as handled, so it is not tried again one by
    // one.
    if (!bDone)
        return true;
    if (m_bScopeSelectable) {
        // The scope's ends move with the spans on their lines.
        const auto moved = [&](CPoint pt) {
            // Picks the matches on the point's own line, from column 0 up to the start of the next
            // line. No others can move the point, as the new text holds no line break and line
            // numbers stay the same.
            const auto lo = std::lower_bound(starts.begin(), starts.end(), CPoint(0, pt.y),
                                             PointBefore);
            const auto hi = std::lower_bound(lo, starts.end(), CPoint(0, pt.y + 1), PointBefore);
            std::vector<int> columns;
            for (auto it = lo; it != hi; ++it)
                columns.push_back(it->x);
            CReplaceContext(pt.y, columns.data(), columns.size(), nLength,
                            int(m_sReplaceWith.size()))
                .AdjustPoint(pt);
            return pt;
        };
        m_ptBlockFrom = moved(ptBlockFrom);
        m_ptBlockTo = moved(ptBlockTo);
    }
    m_ptMatch = ptLastEnd;
    return true;
}

// Needs a match selected in the view, since ReplaceMatch works on the selection; each further
// match is selected for that reason. Both ways out of the loop lead to CloseGroup, so the undo
// group does not stay open.
void CEditReplaceDlg::ReplaceAllOneByOne()
{
    CCrystalTextBuffer* pBuffer = m_pTargetView->GetBuffer();
    // One group: a single Undo takes the whole Replace All back.
    pBuffer->OpenGroup(false);
    while (ReplaceMatch(ACT_REPLACE)) {
        CPoint ptFound;
        if (!FindFrom(m_ptMatch, ptFound))
            break;
        m_ptMatch = ptFound;
        m_pTargetView->SelectFoundText(ptFound, int(m_sFindWhat.size()));
    }
    pBuffer->CloseGroup(m_pTargetView);
}
