#pragma once

// The platform's printing on Qt: the print dialog, the print loop that drives a view page
// by page on a QPrinter, and the print preview window. One printer holds the user's choices
// (printer, file, paper) for the whole session, as Print Setup left them.

#include "platform/CPrintDC.h"

#include <functional>
#include <memory>

class CPromptService;
class QDialog;
class QPrinter;
class QWidget;

class CQtPrintService final : public CPrintService {
public:
    CQtPrintService();
    ~CQtPrintService() override;
    CQtPrintService(const CQtPrintService&) = delete;
    CQtPrintService& operator=(const CQtPrintService&) = delete;

    // The session's printer, made on first use.
    QPrinter& Printer();
    // The window the dialogs belong to, how they are run (tests answer instead of
    // blocking), and where failures are told.
    void SetParent(QWidget* pParent) { m_pParent = pParent; }
    void SetExec(std::function<int(QDialog&)> exec) { m_exec = std::move(exec); }
    void SetPrompts(CPromptService* pPrompts, std::string caption);

    void OnFilePrint(CPrintableView& view, bool bShowDialog) override;
    void OnFilePrintPreview(CPrintableView& view) override;

    // Prints view on printer: the pages of the printer's range, or all of them. False when
    // the printer cannot start (nothing was asked of the view then).
    static bool PrintView(CPrintableView& view, QPrinter& printer, bool bPreview = false);

private:
    // True when something was printed.
    bool Print(CPrintableView& view, bool bShowDialog);
    void Tell(const char* text);

    std::unique_ptr<QPrinter> m_printer;
    QWidget* m_pParent = nullptr;
    std::function<int(QDialog&)> m_exec;
    CPromptService* m_pPrompts = nullptr;
    std::string m_caption;
};
