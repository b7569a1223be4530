#pragma once

// The print preview window: the toolkit's controls and texts (fit width or page, zoom,
// portrait or landscape, first, previous, next and last page with a page number field,
// page setup, print) over pages that are drawn only when they come into sight, so a long
// document shows its first page as soon as it is paginated.

#include <QDialog>

#include <functional>
#include <memory>

class CPrintableView;
class CQtPreviewArea;
class CQtPreviewPages;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QIntValidator;
class QPrinter;

class CQtPrintPreviewDialog final : public QDialog {
public:
    // Runs the dialogs the preview opens (print, page setup); true when accepted.
    using FExec = std::function<bool(QDialog&)>;
    // Opens the print dialog and prints the view (the preview's job is ended first); true
    // when something was printed.
    using FPrint = std::function<bool()>;

    CQtPrintPreviewDialog(CPrintableView& view, QPrinter& printer, FExec exec, FPrint print, QWidget* pParent = nullptr);
    ~CQtPrintPreviewDialog() override;

    enum EAction {
        ACT_FIT_WIDTH,
        ACT_FIT_PAGE,
        ACT_ZOOM_IN,
        ACT_ZOOM_OUT,
        ACT_PORTRAIT,
        ACT_LANDSCAPE,
        ACT_FIRST,
        ACT_PREVIOUS,
        ACT_NEXT,
        ACT_LAST,
        ACT_PAGE_SETUP,
        ACT_PRINT,
        ACT_COUNT
    };
    QAction* Action(EAction action) const { return m_actions[action]; }
    QLineEdit* PageField() const { return m_pPageField; }
    QComboBox* ZoomBox() const { return m_pZoomBox; }
    CQtPreviewArea& Area() const { return *m_pArea; }
    CQtPreviewPages& Pages() const { return *m_pPages; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void Relayout();
    void Refresh();
    void ZoomEntered();

    QPrinter& m_printer;
    FExec m_exec;
    FPrint m_print;
    std::unique_ptr<CQtPreviewPages> m_pPages;
    CQtPreviewArea* m_pArea = nullptr;
    QAction* m_actions[ACT_COUNT] = {};
    QLineEdit* m_pPageField = nullptr;
    QIntValidator* m_pPageValidator = nullptr;
    QLabel* m_pPageTotal = nullptr;
    QComboBox* m_pZoomBox = nullptr;
    bool m_bLaidOut = false;
};
