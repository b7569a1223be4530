// Replace in CCrystalEditView: the Replace command and the replacements the dialog asks for.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "editor/CEditReplaceDlg.h"
#include "platform/CProfile.h"

namespace {
constexpr std::string_view kReplaceSection = "CrystalEdit\\Replace";
} // namespace

void CCrystalEditView::OnEditReplace()
{
    if (!CanEditText() || !m_services.pDialogs)
        return;
    CEditReplaceDlg dlg(this);
    CProfile* pProfile = m_services.pProfile;
    if (pProfile) {
        dlg.m_bCaseSensitive = pProfile->GetProfileInt(kReplaceSection, "MatchCase", 0) != 0;
        dlg.m_bWordsOnly = pProfile->GetProfileInt(kReplaceSection, "WholeWord", 0) != 0;
        dlg.m_sFindWhat = pProfile->GetProfileString(kReplaceSection, "FindWhat", "");
        dlg.m_sReplaceWith = pProfile->GetProfileString(kReplaceSection, "ReplaceWith", "");
    }
    if (m_ptSelFrom == m_ptSelTo) {
        dlg.m_ptSearchFrom = m_ptCaret;
        dlg.m_nScope = 1;
        dlg.m_bScopeSelectable = false;
    } else {
        GetOrderedSelection(m_ptHeldSelFrom, m_ptHeldSelTo);
        m_bSelectionHeld = true;
        dlg.m_ptSearchFrom = dlg.m_ptBlockFrom = m_ptHeldSelFrom;
        dlg.m_ptBlockTo = m_ptHeldSelTo;
        dlg.m_nScope = 0;
        dlg.m_bScopeSelectable = true;
    }

    m_bKeepSelectionShown = true;
    dlg.DoModal(*m_services.pDialogs);
    m_bKeepSelectionShown = false;

    if (m_bSelectionHeld) {
        // The held ends followed every change, so this is the same text with its
        // replacements. Caret and pivot go to its ends, so the selection can be extended.
        SelectRange(m_ptHeldSelFrom, m_ptHeldSelTo);
        m_ptSelPivot = m_ptHeldSelFrom;
        PlaceCaret(m_ptHeldSelTo);
        m_bSelectionHeld = false;
    }
    if (pProfile) {
        pProfile->WriteProfileInt(kReplaceSection, "MatchCase", dlg.m_bCaseSensitive ? 1 : 0);
        pProfile->WriteProfileInt(kReplaceSection, "WholeWord", dlg.m_bWordsOnly ? 1 : 0);
        pProfile->WriteProfileString(kReplaceSection, "FindWhat", dlg.m_sFindWhat);
        pProfile->WriteProfileString(kReplaceSection, "ReplaceWith", dlg.m_sReplaceWith);
    }
}

bool CCrystalEditView::ReplaceSelectionWith(std::string_view text)
{
    return ReplaceSelection(text, ACT_DELETE_SELECTION);
}

bool CCrystalEditView::ReplaceSelection(std::string_view text, int nDeleteAction)
{
    if (!CanEditText() || m_ptSelFrom == m_ptSelTo)
        return false;
    CPoint ptStart, ptEnd;
    GetOrderedSelection(ptStart, ptEnd);
    // The removal alone would leave a held end that lay inside or at the end of the
    // selection in front of the new text; it belongs behind it.
    const auto inside = [&](CPoint pt) { return PointBefore(ptStart, pt) && !PointBefore(ptEnd, pt); };
    const bool bFromInside = m_bSelectionHeld && inside(m_ptHeldSelFrom);
    const bool bToInside = m_bSelectionHeld && inside(m_ptHeldSelTo);

    EraseSelection(nDeleteAction);
    int nEndLine = 0, nEndChar = 0;
    m_pBuffer->EditInsert(this, m_ptCaret.y, m_ptCaret.x, text, nEndLine, nEndChar, ACT_REPLACE);
    const CPoint ptNewEnd(nEndChar, nEndLine);
    if (bFromInside)
        m_ptHeldSelFrom = ptNewEnd;
    if (bToInside)
        m_ptHeldSelTo = ptNewEnd;

    m_ptSelPivot = ptNewEnd;
    SelectRange(ptStart, ptNewEnd);
    PlaceCaret(ptNewEnd);
    ScrollIntoView(ptNewEnd);
    return true;
}

bool CCrystalEditView::ReplaceSpans(const std::vector<CPoint>& starts, int nOldLength,
                                    std::string_view text, CPoint& ptLastEnd)
{
    if (!CanEditText() || !m_pBuffer->ReplaceSpans(this, starts, nOldLength, text, ACT_REPLACE,
                                                   ptLastEnd))
        return false;
    SelectFoundText(CPoint(ptLastEnd.x - int(text.size()), ptLastEnd.y), int(text.size()));
    return true;
}
