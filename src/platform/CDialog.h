#pragma once

#include "platform/CommandIds.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Notification codes a control sends with its id.
inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned EN_CHANGE = 0x0300;

// What a dialog is made of, in dialog units (a quarter of the font's average character
// width across, an eighth of its height down), as the toolkit lays it out.
enum class EDialogControl { Label, Edit, CheckBox, RadioButton, GroupBox, PushButton, DefPushButton };

struct SDialogControl {
    EDialogControl kind;
    int id;  // -1 for a label or group box nobody addresses
    std::string_view text;
    int x, y, cx, cy;
    bool bGroupStart = false;  // the first radio button of a group
};

struct SDialogTemplate {
    UINT id;
    std::string_view caption;
    int x, y, cx, cy;
    std::string_view fontFace;
    int nPointSize;
    std::vector<SDialogControl> controls;
};

// The controls of a dialog on screen, as the dialog's logic reads and sets them. The toolkit
// implements it; tests use a fake.
class CDialogControls {
public:
    virtual ~CDialogControls() = default;
    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    virtual int GetCheck(int id) const = 0;  // 0 or 1, for check boxes and radio buttons
    virtual void SetCheck(int id, int nCheck) = 0;
    virtual void Enable(int id, bool bEnable) = 0;
    virtual bool IsEnabled(int id) const = 0;
    // Closes the dialog; the modal run returns nResult.
    virtual void EndDialog(int nResult) = 0;
};

// One run of the data exchange between a dialog's fields and its controls.
class CDataExchange {
public:
    CDataExchange(CDialogControls& controls, bool bSaveAndValidate)
        : m_controls(controls), m_bSaveAndValidate(bSaveAndValidate)
    {
    }

    void Text(int id, std::string& value);
    void Check(int id, bool& value);
    // value is the index of the checked button of the group, -1 when none is.
    void Radio(std::initializer_list<int> ids, int& value);

    CDialogControls& m_controls;
    const bool m_bSaveAndValidate;
};

class CDialog;

// Runs a dialog modally: shows its controls, calls OnInitDialog, delivers the controls'
// notifications through OnCommand until EndDialog, and returns the dialog's result.
class CDialogRunner {
public:
    virtual ~CDialogRunner() = default;
    virtual int DoModal(CDialog& dialog) = 0;
};

// The logic of a modal dialog, free of any toolkit: its fields, their exchange with the
// controls and what its buttons do.
class CDialog {
public:
    explicit CDialog(const SDialogTemplate& dialogTemplate) : m_template(dialogTemplate) {}
    virtual ~CDialog() = default;

    const SDialogTemplate& Template() const { return m_template; }
    int DoModal(CDialogRunner& runner) { return runner.DoModal(*this); }

    // ---- Called by the runner ---------------------------------------------------------
    // The controls now on screen, or null once they are gone.
    void AttachControls(CDialogControls* pControls) { m_pControls = pControls; }
    // Puts the fields into the controls. Returns true.
    virtual bool OnInitDialog();
    // A control's notification. IDOK and IDCANCEL clicks (also Enter on the default
    // button, Escape and closing the window) go to OnOK and OnCancel.
    virtual void OnCommand(int id, unsigned nCode);
    // The result EndDialog gave; IDCANCEL when the dialog went away without one.
    int Result() const { return m_nResult; }

    // Moves the fields into the controls, or the controls' values into the fields (true).
    bool UpdateData(bool bSaveAndValidate = true);
    void EndDialog(int nResult);
    CDialogControls* Controls() const { return m_pControls; }

protected:
    virtual void DoDataExchange(CDataExchange& dx) {}
    virtual void OnOK();
    virtual void OnCancel();
    void EnableControl(int id, bool bEnable);

private:
    const SDialogTemplate& m_template;
    CDialogControls* m_pControls = nullptr;
    int m_nResult = 2;  // IDCANCEL
};
