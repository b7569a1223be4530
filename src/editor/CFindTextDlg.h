#pragma once

#include "platform/CDialog.h"
#include "platform/CPoint.h"

#include <string>

class CCrystalTextView;

// The Find dialog: a text, whole word, match case and a direction. "Find Next" searches the
// view from m_ptSearchFrom with one wrap; a match is selected in the view and closes the
// dialog, a miss is told and the next try starts at the top.
class CFindTextDlg : public CDialog {
public:
    explicit CFindTextDlg(CCrystalTextView* pTargetView);

    bool OnInitDialog() override;
    void OnCommand(int id, unsigned nCode) override;

    CCrystalTextView* m_pTargetView;
    CPoint m_ptSearchFrom;
    int m_nSearchDir = 1;  // 0 up, 1 down
    bool m_bCaseSensitive = false;
    std::string m_sFindWhat;
    bool m_bWordsOnly = false;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    // Takes the controls' values first, so that what was typed is remembered.
    void OnCancel() override;
};
