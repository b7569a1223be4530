#pragma once

#include "platform/CDialog.h"
#include "platform/CPromptService.h"

#include <functional>
#include <map>
#include <string>

// Controls held in memory: what a dialog showed and what a scripted user changed.
class FakeDialogControls : public CDialogControls {
public:
    std::map<int, std::string> texts;
    std::map<int, int> checks;
    std::map<int, bool> enabled;  // absent: enabled
    bool bEnded = false;
    int nEndResult = 0;

    std::string GetText(int id) const override
    {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(int id, std::string_view text) override { texts[id] = std::string(text); }
    int GetCheck(int id) const override
    {
        auto it = checks.find(id);
        return it == checks.end() ? 0 : it->second;
    }
    void SetCheck(int id, int nCheck) override { checks[id] = nCheck; }
    void Enable(int id, bool bEnable) override { enabled[id] = bEnable; }
    bool IsEnabled(int id) const override
    {
        auto it = enabled.find(id);
        return it == enabled.end() || it->second;
    }
    void EndDialog(int nResult) override
    {
        bEnded = true;
        nEndResult = nResult;
    }
};

// What a user can do with a dialog on screen: type, tick, choose and press, with the
// notifications the real controls send.
class FakeDialogUser {
public:
    FakeDialogUser(CDialog& dialog, FakeDialogControls& controls) : c(controls), m_dialog(dialog) {}

    void Type(int id, std::string text)
    {
        c.texts[id] = std::move(text);
        m_dialog.OnCommand(id, EN_CHANGE);
    }
    void Tick(int id, bool bOn) { c.checks[id] = bOn ? 1 : 0; }
    // Checks a radio button and clears the others of its group.
    void Choose(int id)
    {
        const auto& controls = m_dialog.Template().controls;
        std::size_t nGroup = 0;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].kind == EDialogControl::RadioButton && controls[i].bGroupStart)
                nGroup = i;
            if (controls[i].id == id)
                break;
        }
        for (std::size_t i = nGroup; i < controls.size() &&
                                     controls[i].kind == EDialogControl::RadioButton &&
                                     (i == nGroup || !controls[i].bGroupStart);
             ++i)
            c.checks[controls[i].id] = controls[i].id == id ? 1 : 0;
    }
    // Presses a button; a disabled one, or any once the dialog is closed, does nothing.
    bool Press(int id)
    {
        if (c.bEnded || !c.IsEnabled(id))
            return false;
        m_dialog.OnCommand(id, BN_CLICKED);
        return true;
    }
    bool Open() const { return !c.bEnded; }

    FakeDialogControls& c;

private:
    CDialog& m_dialog;
};

// Runs each dialog against fake controls: the script plays the user; a dialog the script
// leaves open is closed as Escape closes it.
class FakeDialogRunner : public CDialogRunner {
public:
    std::function<void(FakeDialogUser&)> script;
    int nRuns = 0;

    int DoModal(CDialog& dialog) override
    {
        ++nRuns;
        FakeDialogControls controls;
        dialog.AttachControls(&controls);
        dialog.OnInitDialog();
        FakeDialogUser user(dialog, controls);
        if (script)
            script(user);
        if (!controls.bEnded)
            dialog.OnCommand(IDCANCEL, BN_CLICKED);
        dialog.AttachControls(nullptr);
        return dialog.Result();
    }
};
