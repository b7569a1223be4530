#pragma once

#include "frame/CContextMenuManager.h"
#include "platform/CCmdTarget.h"
#include "platform/CProfile.h"
#include "platform/CPromptService.h"

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

// The application object as the frame windows see it: its settings, its prompts, the look,
// and the document operations the main window offers (dropped files, the recently-used
// list, closing with modified documents). The program's own application derives from it.
class CWinAppEx : public CCmdTarget {
public:
    CWinAppEx(CProfile& profile, CPromptService& prompts) : m_profile(profile), m_prompts(prompts) {}

    // The command id (205 to 219) of the current look; read and written by the main frame.
    UINT m_nLookId = 0;
    // Set once at construction: the frame and panes use their high-colour pictures.
    bool m_bHighColourIcons = false;

    CContextMenuManager& GetContextMenuManager() { return m_contextMenus; }
    CProfile& GetProfile() { return m_profile; }
    CPromptService& GetPrompts() { return m_prompts; }

    // Workspace values (the look, window placement), in the section kWorkspace.
    static constexpr std::string_view kWorkspace = "Workspace";
    int GetInt(std::string_view entry, int def) { return m_profile.GetProfileInt(kWorkspace, entry, def); }
    void WriteInt(std::string_view entry, int value) { m_profile.WriteProfileInt(kWorkspace, entry, value); }
    std::string GetString(std::string_view entry) { return m_profile.GetProfileString(kWorkspace, entry); }
    void WriteString(std::string_view entry, std::string_view value)
    {
        m_profile.WriteProfileString(kWorkspace, entry, value);
    }

    // Opens a file as a document (dropped files, the recently-used list); false when it
    // could not be opened (the user was told).
    virtual bool OpenDocumentFile(const std::string& path) = 0;
    // Asks about every modified document; false when the user cancelled.
    virtual bool SaveAllModified() = 0;
    // Closes every document without asking.
    virtual void CloseAllDocuments() = 0;
    // The recently-used list's menu texts, newest first (at most 4).
    virtual std::vector<std::string> RecentFileMenuTexts() const = 0;
    // Runs a modal dialog; the application may script the answer instead (tests).
    virtual int RunModalDialog(QDialog& dialog) { return dialog.exec(); }

private:
    CContextMenuManager m_contextMenus;
    CProfile& m_profile;
    CPromptService& m_prompts;
};
