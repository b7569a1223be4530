#pragma once

#include "platform/CPromptService.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFileDialog;
class QMessageBox;

// Message boxes and file choosers as Qt dialogs. Buttons and icon follow the MB_* style;
// an empty caption becomes the application's name, "Brisk".
class CQtPromptService : public CPromptService {
public:
    explicit CQtPromptService(QWidget* parent = nullptr) : m_parent(parent) {}

    // The window dialogs are centred on and modal to (the main frame once it exists).
    void SetParent(QWidget* parent) { m_parent = parent; }

    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override;
    std::optional<std::string> ChooseOpenFile(std::string_view title, std::string_view filter,
                                              std::string_view initialDir) override;
    std::vector<std::string> ChooseOpenFiles(std::string_view title, std::string_view filter,
                                             std::string_view initialDir) override;
    std::optional<std::string> ChooseSaveFile(std::string_view title, std::string_view filter,
                                              std::string_view suggestedPath) override;

    // The extension a save dialog appends when the user types none: "c" for "Brisk Files
    // (*.c)"; empty when the filter names no single extension.
    static QString DefaultSuffix(std::string_view filter);
    // Sizes a file chooser so that its detail view shows name, size, type and date whole.
    static void FitFileDialog(QFileDialog& dialog);

    // The message box MessageBox() runs, ready to exec(); AnswerOf() turns the button the
    // user pressed (or none, when the box was closed) into IDOK, IDYES, ...
    static std::unique_ptr<QMessageBox> CreateMessageBox(std::string_view text,
                                                         std::string_view caption,
                                                         unsigned type, QWidget* parent);
    static int AnswerOf(const QMessageBox& box, unsigned type);

private:
    QPointer<QWidget> m_parent;
};
