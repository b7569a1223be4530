/*
 * Carries values between a dialog's fields and its on-screen controls, and turns button clicks
 * into a result. UpdateData builds a CDataExchange and hands it to DoDataExchange, so one list of
 * exchange calls serves both directions. The controls exist only while a runner has them attached;
 * without them the transfers do nothing.
 */
#include "platform/CDialog.h"

#include "platform/CPromptService.h"

void CDataExchange::Text(int id, std::string& value)
{
    if (m_bSaveAndValidate)
        value = m_controls.GetText(id);
    else
        m_controls.SetText(id, value);
}

void CDataExchange::Check(int id, bool& value)
{
    if (m_bSaveAndValidate)
        value = m_controls.GetCheck(id) != 0;
    else
        m_controls.SetCheck(id, value ? 1 : 0);
}

void CDataExchange::Radio(std::initializer_list<int> ids, int& value)
{
    int nIndex = 0;
    if (m_bSaveAndValidate) {
        // -1 stays when no button is checked; if several are, the last one in ids wins.
        value = -1;
        for (int id : ids) {
            if (m_controls.GetCheck(id))
                value = nIndex;
            ++nIndex;
        }
        return;
    }
    // With three ids and value 1 the buttons get 0, 1, 0; a value of -1 clears the whole group.
    for (int id : ids)
        m_controls.SetCheck(id, nIndex++ == value ? 1 : 0);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnCommand(int id, unsigned nCode)
{
    if (nCode != BN_CLICKED)
        return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

bool CDialog::UpdateData(bool bSaveAndValidate)
{
    if (!m_pControls)
        return false;
    CDataExchange dx(*m_pControls, bSaveAndValidate);
    DoDataExchange(dx);
    return true;
}

void CDialog::EndDialog(int nResult)
{
    // Stored before the controls are told, so Result() has it even when none are attached.
    m_nResult = nResult;
    if (m_pControls)
        m_pControls->EndDialog(nResult);
}

void CDialog::OnOK()
{
    // A failed transfer leaves the dialog open.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EnableControl(int id, bool bEnable)
{
    if (m_pControls)
        m_pControls->Enable(id, bEnable);
}
