// Keystroke cost in the edit view, in files of growing size, measured two ways. Prints
// median, 99th percentile and worst time per keystroke.
//
//   core:   from the typed text to the repaint request, with no colouring, a window that only
//           counts requests and every line the same: the view's own work (the figure this
//           benchmark always gave, kept for comparison);
//   window: a C editor view (colouring on) in the real Qt window, offscreen, over varied
//           real-looking C: from the key event to the changed pixels in the window's
//           backing store, the paint included.
//
//   edit_bench [keystrokes per size]

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "host/CTextViewWidget.h"

#include "CBenchCView.h"
#include "CNullWindow.h"
#include "SampleSource.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CBenchView : public CCrystalEditView {
public:
    CCrystalTextBuffer* pBuffer = nullptr;
    CCrystalTextBuffer* FindTextBuffer() override { return pBuffer; }
};

struct SFigures {
    double median, p99, worst, first;
};

double Micros(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

SFigures Measure(std::vector<double>& samples, double first)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100], samples.back(),
            first};
}

// Typing, line breaks and backspaces of one run. The first line break of a session also
// sizes the view's per-line caches for the lines to come; it is shown apart from the rest.
void Report(const char* pszWay, int nDecimals, int nLines, std::vector<double>& typing, double first,
            std::vector<double>& enter, std::vector<double>& backspace)
{
    const double firstEnter = enter.front();
    enter.erase(enter.begin());
    const SFigures f = Measure(typing, first);
    const SFigures e = Measure(enter, firstEnter);
    const SFigures b = Measure(backspace, 0);
    const int d = nDecimals;
    std::printf("%-6s %9d lines  typing: median %6.*f us  p99 %7.*f us  worst %8.*f us  (first %8.1f us)\n",
                pszWay, nLines, d, f.median, d, f.p99, d, f.worst, f.first);
    std::printf("       %9s         enter: median %6.*f us  p99 %7.*f us  worst %8.*f us  (first %8.1f us)\n",
                "", d, e.median, d, e.p99, d, e.worst, e.first);
    std::printf("       %9s     backspace: median %6.*f us  p99 %7.*f us  worst %8.*f us\n", "", d, b.median, d,
                b.p99, d, b.worst);
}

void RunCore(int nLines, int nKeys)
{
    CCrystalTextBuffer buf;
    buf.StartEmpty();
    std::string text;
    text.reserve(std::size_t(nLines) * 40);
    for (int i = 0; i < nLines; ++i)
        text += "    total = total + values[i] * 3;\r\n";
    int l = 0, c = 0;
    buf.RawInsert(nullptr, 0, 0, text, l, c);
    text.clear();
    text.shrink_to_fit();

    CNullWindow wnd;
    CBenchView view;
    view.pBuffer = &buf;
    view.OnCreate(&wnd);
    view.OnInitialUpdate();
    view.OnSetFocus();
    view.OnSize(1000, 800);

    // Caret in the middle of the file, as a user editing there would have it.
    const CPoint at(4, nLines / 2);
    view.m_ptCaret = view.m_ptSelPivot = at;
    view.SelectRange(at, at);
    view.ScrollIntoView(at);

    static const char kTyped[] = "int x = y + 1; ";
    using clock = std::chrono::steady_clock;
    std::vector<double> typing, enter, backspace;
    typing.reserve(std::size_t(nKeys));

    auto t0 = clock::now();
    view.OnCharText("a");
    const double first = Micros(clock::now() - t0);

    for (int i = 0; i < nKeys; ++i) {
        const char ch[2] = {kTyped[i % (sizeof kTyped - 1)], 0};
        const int nBefore = wnd.nInvalidates;
        t0 = clock::now();
        view.OnCharText(ch);
        typing.push_back(Micros(clock::now() - t0));
        if (wnd.nInvalidates == nBefore) {
            std::fprintf(stderr, "a keystroke asked for no repaint\n");
            std::exit(1);
        }
        if (i % 40 == 39) {
            t0 = clock::now();
            view.OnCharText("\r");
            enter.push_back(Micros(clock::now() - t0));
            t0 = clock::now();
            view.OnCommand(ID_EDIT_DEL_PREV);
            backspace.push_back(Micros(clock::now() - t0));
        }
    }
    Report("core", 2, nLines, typing, first, enter, backspace);
    view.OnDestroy();
}

// Counts the paints of the window's text area: each keystroke must reach the pixels.
class CPaintCounter : public QObject {
public:
    int nPaints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++nPaints;
        return false;
    }
};

void RunWindow(int nLines, int nKeys)
{
    CCrystalTextBuffer buf;
    buf.StartEmpty();
    {
        std::string text;
        text.reserve(std::size_t(nLines) * 44);
        for (int i = 0; i < nLines; ++i) {
            text += samplesource::Line(std::size_t(i));
            text += "\r\n";
        }
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, text, l, c);
    }

    CBenchCEditView view;
    view.pBuffer = &buf;
    CTextViewWidget widget;
    widget.AttachView(&view);
    widget.resize(1000, 800);
    widget.show();
    widget.setFocus();
    CPaintCounter paints;
    widget.viewport()->installEventFilter(&paints);
    QApplication::processEvents();

    // Caret in the middle of the file, inside a line of code.
    view.GoToLineStart(nLines / 2 + 8);
    view.OnCharText("\t"); // a first edit, as a user would have made before typing on
    QApplication::processEvents();

    using clock = std::chrono::steady_clock;
    const auto press = [&](int key, const QString& text) {
        const int nBefore = paints.nPaints;
        const auto t0 = clock::now();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &down);
        while (paints.nPaints == nBefore) {
            QApplication::processEvents();
            if (clock::now() - t0 > std::chrono::seconds(5)) {
                std::fprintf(stderr, "a keystroke changed no pixels\n");
                std::exit(1);
            }
        }
        const double us = Micros(clock::now() - t0);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &up);
        return us;
    };

    static const char kTyped[] = "int x = y + 1; ";
    std::vector<double> typing, enter, backspace;
    const double first = press(Qt::Key_A, QStringLiteral("a"));
    for (int i = 0; i < nKeys; ++i) {
        const char ch = kTyped[i % (sizeof kTyped - 1)];
        typing.push_back(press(ch == ' ' ? Qt::Key_Space : Qt::Key_A, QString(QChar(ch))));
        if (i % 40 == 39) {
            enter.push_back(press(Qt::Key_Return, QStringLiteral("\r")));
            backspace.push_back(press(Qt::Key_Backspace, QString()));
        }
    }
    Report("window", 1, nLines, typing, first, enter, backspace);
    widget.DetachView();
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int nKeys = argc > 1 ? std::max(std::atoi(argv[1]), 100) : 4000;
    for (int nLines : {10'000, 250'000, 2'500'000})
        RunCore(nLines, nKeys);
    for (int nLines : {10'000, 250'000, 2'500'000})
        RunWindow(nLines, nKeys);
    return 0;
}
