// The Compile list with a compiler's worth of messages: 10 000 lines of tcc output
// classified, explained and laid out in the list, as a Compile's report arrives.
#include "compile/CompilerExplanations.h"
#include "compile/CompilerMessages.h"
#include "frame/COutputList.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Measures filling a COutputList with a large compiler report. The text is built once, outside the
// timed loop; each iteration then makes a new list, gives it Annotate, and adds a heading, the
// whole text and a summary line. Annotate joins the classifier and the explainer to the list by
// turning a line into its tone, position and explanation.
QString TenThousandLines()
{
    static const char* const kinds[] = {
        "./main.c:%1: error: ';' expected (got \"return\")",
        "./main.c:%1: warning: implicit declaration of function 'prinf'",
        "./main.c:%1: error: 'count' undeclared",
        "./main.c:%1: warning: assignment makes integer from pointer without a cast",
        "In file included from ./main.c:%1:",
        "tcc: error: undefined symbol 'helper'",
        "a line that is not a message at all, %1",
    };
    QString text;
    // The seven kinds take turns and %1 becomes the line number: i = 7 gives the first kind again,
    // with number 8. The undefined symbol line has no %1 and stays as it is.
    for (int i = 0; i < 10000; ++i)
        text += QString::fromUtf8(kinds[i % 7]).replace(QStringLiteral("%1"), QString::number(i + 1)) +
                QLatin1Char('\n');
    return text;
}

SOutputLineNote Annotate(const QString& line)
{
    const SCompilerMessage message = ClassifyCompilerLine(line.toStdString());
    SOutputLineNote note;
    // Any kind but None gets the Error tone; warnings have no tone of their own here.
    note.tone = message.kind == ECompilerMessageKind::None ? EOutputTone::Plain : EOutputTone::Error;
    note.file = QString::fromStdString(message.file);
    note.line = message.line;
    note.explanation = QString::fromStdString(ExplainCompilerMessage(message));
    return note;
}

void BM_CompileListOfTenThousandLines(benchmark::State& state)
{
    const QString output = TenThousandLines();
    // The list is built and destroyed inside the loop, so both are part of the time.
    for (auto _ : state) {
        COutputList list;
        list.resize(800, 300);
        // Set before the items go in, so the annotator is in place when the lines arrive.
        list.SetAnnotator(Annotate);
        list.AddItem(QStringLiteral("编译结果："));
        list.AddItem(output);
        list.AddItem(QStringLiteral("========== 编译: 成功 0 个，失败 1 个 =========="));
        benchmark::DoNotOptimize(list.Model().rowCount());
    }
}
BENCHMARK(BM_CompileListOfTenThousandLines)->Unit(benchmark::kMillisecond);

} // namespace

// Written out by hand because the list is a widget and needs a QApplication, with its platform
// chosen beforehand.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
