// Keystroke cost in the edit view: from the typed text to the repaint request, in files of
// growing size. Prints median, 99th percentile and worst time per keystroke.
//
//   edit_bench [keystrokes per size]

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"

#include "CNullWindow.h"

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

void Run(int nLines, int nKeys)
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
    // The first line break of a session also sizes the view's per-line caches for the
    // lines to come; it is shown apart from the rest.
    const double firstEnter = enter.front();
    enter.erase(enter.begin());
    const SFigures f = Measure(typing, first);
    const SFigures e = Measure(enter, firstEnter);
    const SFigures b = Measure(backspace, 0);
    std::printf("%9d lines  typing: median %6.2f us  p99 %7.2f us  worst %8.2f us  (first %8.1f us)\n",
                nLines, f.median, f.p99, f.worst, f.first);
    std::printf("%9s         enter: median %6.2f us  p99 %7.2f us  worst %8.2f us  (first %8.1f us)\n",
                "", e.median, e.p99, e.worst, e.first);
    std::printf("%9s     backspace: median %6.2f us  p99 %7.2f us  worst %8.2f us\n", "",
                b.median, b.p99, b.worst);
    view.OnDestroy();
}

} // namespace

int main(int argc, char** argv)
{
    const int nKeys = argc > 1 ? std::max(std::atoi(argv[1]), 100) : 4000;
    for (int nLines : {10'000, 250'000, 2'500'000})
        Run(nLines, nKeys);
    return 0;
}
