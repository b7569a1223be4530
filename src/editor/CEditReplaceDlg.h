#pragma once

#include "platform/CDialog.h"
#include "platform/CPoint.h"

#include <cstdint>
#include <string>
#include <vector>

class CCrystalEditView;

// The Replace dialog: finds a text in the whole file or in the selection the dialog was
// opened with, selects each match in the view, and replaces the selected match or all that
// follow it.
class CEditReplaceDlg : public CDialog {
public:
    explicit CEditReplaceDlg(CCrystalEditView* pTargetView);

    bool OnInitDialog() override;
    void OnCommand(int id, unsigned nCode) override;

    CCrystalEditView* m_pTargetView;
    bool m_bMatchSelected = false;
    CPoint m_ptMatch;
    bool m_bScopeSelectable = true;
    CPoint m_ptSearchFrom;
    CPoint m_ptBlockFrom;
    CPoint m_ptBlockTo;
    bool m_bCaseSensitive = false;
    bool m_bWordsOnly = false;
    std::string m_sFindWhat;
    std::string m_sReplaceWith;
    int m_nScope = -1;  // 0 selection, 1 whole file

    // Buttons.
    void OnEditSkip();
    void OnEditReplace();
    void OnEditReplaceAll();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnCancel() override;
    // Searches on from m_ptMatch in the scope without wrapping; selects a match, or tells
    // that there is none and starts the next search over from the scope's start.
    bool HighlightNextMatch();

private:
    std::uint32_t SearchFlags() const;
    CPoint ScopeBegin() const;
    CPoint ScopeEnd() const;
    bool FindFrom(CPoint ptStart, CPoint& ptFound) const;
    bool CanMatch() const;
    // Replaces the selected match; the search goes on after the new text.
    bool ReplaceMatch(int nDeleteAction);
    void MoveBlockAfterReplace(CPoint ptStart, CPoint ptOldEnd, CPoint ptNewEnd);
    // Replace All as one change of the buffer, when every match is replaced by one line of
    // text; false when it does not apply.
    bool ReplaceAllAtOnce();
    void ReplaceAllOneByOne();
};
