#pragma once

#include "platform/CommandIds.h"

#include <optional>
#include <string>

// An update request for one command: handlers enable, check, radio-mark or retitle it; the
// requester (menu, toolbar, key) then applies what was set. Only a request from a menu item
// carries text changes to a visible place, which is why handlers may ask IsFromMenu().
class CCmdUI {
public:
    explicit CCmdUI(UINT id, bool fromMenu = false) : m_nID(id), m_bFromMenu(fromMenu) {}

    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_check = check; }
    void SetRadio(bool on = true) { m_radio = on; }
    void SetText(std::string text) { m_text = std::move(text); }

    UINT m_nID;
    bool IsFromMenu() const { return m_bFromMenu; }

    // What the handlers set; unset means "leave as it is".
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<std::string> m_text;

private:
    bool m_bFromMenu;
};
