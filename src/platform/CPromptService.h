#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Message box styles and answers, with the platform's values.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Every modal question the program asks goes through here, so that tests script the answer
// instead of blocking on a dialog.
class CPromptService {
public:
    virtual ~CPromptService() = default;

    // Shows a message box; returns the button pressed (IDOK, IDYES, ...).
    virtual int MessageBox(std::string_view text, std::string_view caption, unsigned type) = 0;

    // File choosers; nullopt when the user cancels. filter is "Name (*.ext)" text.
    virtual std::optional<std::string> ChooseOpenFile(std::string_view title,
                                                      std::string_view filter,
                                                      std::string_view initialDir) = 0;
    // Several existing files at once; none when the user cancels. By default one.
    virtual std::vector<std::string> ChooseOpenFiles(std::string_view title, std::string_view filter,
                                                     std::string_view initialDir)
    {
        auto path = ChooseOpenFile(title, filter, initialDir);
        return path && !path->empty() ? std::vector<std::string>{*path} : std::vector<std::string>{};
    }
    virtual std::optional<std::string> ChooseSaveFile(std::string_view title,
                                                      std::string_view filter,
                                                      std::string_view suggestedPath) = 0;
};
