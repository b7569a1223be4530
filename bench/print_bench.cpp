// Printing a 100 000-line C file: the preview window until its first page is shown (and
// its last page after that), the toolkit's preview widget that draws every page first (for
// comparison), and printing to a PDF file.

#include "buffer/CCrystalTextBuffer.h"
#include "CBenchCView.h"
#include "platform/qt/CQtPreviewArea.h"
#include "platform/qt/CQtPrintDC.h"
#include "platform/qt/CQtPrintPreviewDialog.h"
#include "platform/qt/CQtPrintService.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

std::string SampleText(int nLines)
{
    static const char* const kLines[] = {
        "#include <stdio.h>",
        "/* \xE8\xAE\xA1\xE7\xAE\x97\xE6\x80\xBB\xE5\x92\x8C sum of the values */",
        "static int add(int a, int b)  // \xE4\xB8\xA4\xE6\x95\xB0\xE7\x9B\xB8\xE5\x8A\xA0",
        "{",
        "\tint total = a + b * 42 - 0x1F;\t\t/* tabbed */",
        "\tprintf(\"%d \xE4\xB8\xAA\\n\", total); if (total > 100) { return total; } else { return -1; } /* a line that wraps */",
        "",
        "}",
    };
    std::string text;
    for (int i = 0; i < nLines; ++i) {
        text += kLines[i % 8];
        text += "\r\n";
    }
    return text;
}

struct SDoc {
    CCrystalTextBuffer buf;
    CBenchCView view;
    SDoc()
    {
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, SampleText(100000), l, c);
        view.pBuffer = &buf;
        view.BindBuffer();
    }
};

// Opening the preview window: pagination, the first page drawn and painted on the window;
// with the session's printer made too, as for the first preview of a session.
void BM_PreviewFirstPage(benchmark::State& state)
{
    SDoc doc;
    int nPages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        CQtPrintPreviewDialog preview(doc.view, printer, {}, {});
        preview.show();
        QApplication::processEvents();
        nPages = preview.Area().PageCount();
        benchmark::DoNotOptimize(nPages);
        preview.hide();
    }
    state.counters["pages"] = nPages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Going to the last page of an open preview.
void BM_PreviewLastPage(benchmark::State& state)
{
    SDoc doc;
    QPrinter printer(QPrinter::HighResolution);
    CQtPrintPreviewDialog preview(doc.view, printer, {}, {});
    preview.show();
    QApplication::processEvents();
    for (auto _ : state) {
        preview.Action(CQtPrintPreviewDialog::ACT_FIRST)->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        preview.Area().SetZoom(preview.Area().Zoom() * (state.iterations() % 2 ? 1.01 : 0.99));  // forget drawn pages
        QApplication::processEvents();
        state.ResumeTiming();
        preview.Action(CQtPrintPreviewDialog::ACT_LAST)->trigger();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PreviewLastPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// The toolkit's preview widget: every page recorded before the first is shown.
void BM_PreviewAllPages(benchmark::State& state)
{
    SDoc doc;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* p) { CQtPrintService::PrintView(doc.view, *p, true); });
    for (auto _ : state) {
        preview.updatePreview();
        benchmark::DoNotOptimize(preview.pageCount());
    }
    state.counters["pages"] = preview.pageCount();
}
BENCHMARK(BM_PreviewAllPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintToPdf(benchmark::State& state)
{
    SDoc doc;
    QTemporaryDir dir;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        CQtPrintService::PrintView(doc.view, printer);
    }
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// The layout alone: what the first page waits for before anything is drawn.
void BM_Paginate(benchmark::State& state)
{
    SDoc doc;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("layout.pdf"));
    QPainter painter(&printer);
    CQtPrintDC dc(painter, printer);
    CPrintInfo info;
    const QRect rcPaint = printer.pageLayout().paintRectPixels(printer.resolution());
    info.m_rectDraw = CRect(0, 0, rcPaint.width(), rcPaint.height());
    doc.view.OnBeginPrinting(dc, info);
    for (auto _ : state) {
        doc.view.PaginateForPrint(dc, info);
        benchmark::DoNotOptimize(doc.view.m_nPageCount);
    }
    doc.view.OnEndPrinting(dc, info);
}
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
