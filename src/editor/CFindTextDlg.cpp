/*
 * Reads the search options from the controls and looks for the text through the whole file,
 * upwards or downwards. A hit ends the dialog; a miss leaves it open for another try. The find
 * button is enabled only while there is a text to look for.
 */
#include "editor/CFindTextDlg.h"

#include "editor/CCrystalTextView.h"
#include "editor/EditorDialogs.h"
#include "platform/CPromptService.h"

CFindTextDlg::CFindTextDlg(CCrystalTextView* pTargetView)
    : CDialog(FindDialogTemplate()), m_pTargetView(pTargetView)
{
}

void CFindTextDlg::DoDataExchange(CDataExchange& dx)
{
    // The order of the buttons gives m_nSearchDir its values: up is 0 and down is 1.
    dx.Radio({IDC_EDIT_DIRECTION_UP, IDC_EDIT_DIRECTION_DOWN}, m_nSearchDir);
    dx.Check(IDC_EDIT_MATCH_CASE, m_bCaseSensitive);
    dx.Text(IDC_EDIT_TEXT, m_sFindWhat);
    dx.Check(IDC_EDIT_WHOLE_WORD, m_bWordsOnly);
}

bool CFindTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableControl(IDOK, !m_sFindWhat.empty());
    return true;
}

void CFindTextDlg::OnCommand(int id, unsigned nCode)
{
    if (id == IDC_EDIT_TEXT && nCode == EN_CHANGE) {
        if (Controls())
            EnableControl(IDOK, !Controls()->GetText(IDC_EDIT_TEXT).empty());
        return;
    }
    CDialog::OnCommand(id, nCode);
}

void CFindTextDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    std::uint32_t dwFlags = 0;
    if (m_bCaseSensitive)
        dwFlags |= SRCH_MATCH_CASE;
    if (m_bWordsOnly)
        dwFlags |= SRCH_WHOLE_WORD;
    CPoint ptStart = m_ptSearchFrom;
    if (m_nSearchDir == 0) {
        dwFlags |= SRCH_BACKWARD;
        // Up starts before the selection, so the match selected now is not found again.
        CPoint ptSelStart, ptSelEnd;
        m_pTargetView->GetOrderedSelection(ptSelStart, ptSelEnd);
        // The start is only ever moved back: if m_ptSearchFrom already lies before the selection,
        // it is kept.
        if (PointBefore(ptSelStart, ptStart))
            ptStart = ptSelStart;
    }
    const int nLast = m_pTargetView->LineTotal() - 1;
    CPoint ptFound;
    if (m_pTargetView->SearchRange(m_sFindWhat, ptStart, CPoint(0, 0),
                                   CPoint(m_pTargetView->LineLengthAt(nLast), nLast), dwFlags,
                                   true, ptFound)) {
        m_pTargetView->SelectFoundText(ptFound, int(m_sFindWhat.size()));
        EndDialog(IDOK);
        return;
    }
    m_pTargetView->ReportNotFound(m_sFindWhat);
    m_ptSearchFrom = CPoint(0, 0);
}

void CFindTextDlg::OnCancel()
{
    UpdateData(true);
    CDialog::OnCancel();
}
