// Painting a full screen of the text view through the Qt host, offscreen: the view's rows,
// colour runs and selection on a QImage through CQtCanvas, as the widget's paint does.

#include "buffer/CCrystalTextBuffer.h"
#include "CBenchCView.h"
#include "editor/CCrystalTextView.h"
#include "host/CTextViewWidget.h"
#include "platform/qt/CQtCanvas.h"
#include "syntax/ColorizeCLine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// A C file with Chinese comments, tabs and long lines, so that both fonts, every colour
// and clipping at the right edge take part.
std::string SampleText(int nLines)
{
    static const char* const kLines[] = {
        "#include <stdio.h>",
        "/* \xE8\xAE\xA1\xE7\xAE\x97\xE6\x80\xBB\xE5\x92\x8C sum of the values */",
        "static int add(int a, int b)  // \xE4\xB8\xA4\xE6\x95\xB0\xE7\x9B\xB8\xE5\x8A\xA0",
        "{",
        "\tint total = a + b * 42 - 0x1F;\t\t/* tabbed */",
        "\tprintf(\"%d \xE4\xB8\xAA\\n\", total); if (total > 100) { return total; } else { return -1; }",
        "\treturn total;",
        "}",
    };
    std::string text;
    for (int i = 0; i < nLines; ++i) {
        text += kLines[i % 8];
        text += "\r\n";
    }
    return text;
}

void BM_PaintScreen(benchmark::State& state)
{
    CCrystalTextBuffer buf;
    buf.StartEmpty();
    int l = 0, c = 0;
    buf.RawInsert(nullptr, 0, 0, SampleText(2000), l, c);
    CBenchCView view;
    view.pBuffer = &buf;
    CTextViewWidget widget;
    const int nRows = static_cast<int>(state.range(0));
    SLogFont lf;
    lf.lfFaceName = "Courier";
    widget.AttachView(&view);
    view.SetTextFont(lf);
    widget.resize(60 + 120 * view.CharWidth() + widget.verticalScrollBar()->sizeHint().width() + 4,
                  nRows * view.LineHeight() + widget.horizontalScrollBar()->sizeHint().height() + 4);
    widget.show();
    const QSize size = widget.viewport()->size();
    view.OnSetFocus();
    view.SelectRange(CPoint(3, 10), CPoint(12, 14));
    view.ScrollToFirstLine(500, true);

    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        CQtCanvas canvas(painter, widget.Fonts(), widget.Icons());
        view.OnDraw(canvas, CRect(0, 0, size.width(), size.height()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = view.VisibleLineCount();
    state.counters["cols"] = view.VisibleColumnCount();
}
BENCHMARK(BM_PaintScreen)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The whole widget paint (backing store, caret) as Qt does it for a repaint.
void BM_WidgetRepaint(benchmark::State& state)
{
    CCrystalTextBuffer buf;
    buf.StartEmpty();
    int l = 0, c = 0;
    buf.RawInsert(nullptr, 0, 0, SampleText(2000), l, c);
    CBenchCView view;
    view.pBuffer = &buf;
    CTextViewWidget widget;
    widget.AttachView(&view);
    widget.resize(60 + 120 * view.CharWidth() + 20, 50 * view.LineHeight() + 20);
    widget.show();
    view.ScrollToFirstLine(500, true);
    QImage image(widget.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        widget.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WidgetRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
