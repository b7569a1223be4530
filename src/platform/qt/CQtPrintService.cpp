#include "platform/qt/CQtPrintService.h"

#include "platform/CPromptService.h"
#include "platform/qt/CQtPrintDC.h"
#include "platform/qt/CQtPrintPreviewDialog.h"

#include <QDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <climits>
#include <utility>

CQtPrintService::CQtPrintService() : m_exec([](QDialog& dialog) { return dialog.exec(); }) {}

CQtPrintService::~CQtPrintService() = default;

QPrinter& CQtPrintService::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CQtPrintService::SetPrompts(CPromptService* pPrompts, std::string caption)
{
    m_pPrompts = pPrompts;
    m_caption = std::move(caption);
}

void CQtPrintService::Tell(const char* text)
{
    if (m_pPrompts)
        m_pPrompts->MessageBox(text, m_caption, MB_OK | MB_ICONEXCLAMATION);
}

bool CQtPrintService::PrintView(CPrintableView& view, QPrinter& printer, bool bPreview)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    CQtPrintDC dc(painter, printer);
    CPrintInfo info;
    info.m_bPreview = bPreview;
    // The painter's origin is the corner of the area the printer can print on.
    const QRect rcPaint = printer.pageLayout().paintRectPixels(printer.resolution());
    info.m_rectDraw = CRect(0, 0, rcPaint.width(), rcPaint.height());

    const QPageRanges ranges = printer.pageRanges();
    const int nFirst = ranges.isEmpty() ? 1 : ranges.firstPage();
    const int nLast = ranges.isEmpty() ? INT_MAX : ranges.lastPage();
    view.OnBeginPrinting(dc, info);
    int nPrinted = 0;
    for (int nPage = nFirst; nPage <= nLast; ++nPage) {
        info.m_nCurPage = unsigned(nPage);
        view.OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (!ranges.isEmpty() && !ranges.contains(nPage))
            continue;
        if (nPrinted > 0 && !printer.newPage())
            break;
        view.OnPrint(dc, info);
        ++nPrinted;
    }
    view.OnEndPrinting(dc, info);
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        dc.CorrectPdfText(printer.outputFileName());
    return true;
}

void CQtPrintService::OnFilePrint(CPrintableView& view, bool bShowDialog) { Print(view, bShowDialog); }

bool CQtPrintService::Print(CPrintableView& view, bool bShowDialog)
{
    QPrinter& printer = Printer();
    // The job is named after the document; the print dialog offers "NAME.pdf" for a file
    // from it (hello.c: hello.pdf), not "print.pdf".
    printer.setDocName(QString::fromStdString(view.PrintJobName()));
    if (bShowDialog) {
        QPrintDialog dialog(&printer, m_pParent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (m_exec(dialog) != QDialog::Accepted)
            return false;
    } else if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinters().isEmpty()) {
        Tell("没有安装打印机。\n请用“打印”命令，在打印对话框中选择打印到 PDF 文件。");
        return false;
    }
    if (!PrintView(view, printer)) {
        Tell("无法开始打印。\n请检查打印机，或所选的输出文件能否写入。");
        return false;
    }
    return true;
}

void CQtPrintService::OnFilePrintPreview(CPrintableView& view)
{
    // Our own window rather than the toolkit's, which draws every page before it shows the
    // first: this one paginates, then draws only the pages in sight.
    CQtPrintPreviewDialog dialog(
        view, Printer(), [this](QDialog& d) { return m_exec(d) == QDialog::Accepted; },
        [this, &view, &dialog] {
            // The print dialog belongs to the preview it was opened from.
            QWidget* pParent = std::exchange(m_pParent, &dialog);
            const bool bPrinted = Print(view, true);
            m_pParent = pParent;
            return bPrinted;
        },
        m_pParent);
    m_exec(dialog);
}
