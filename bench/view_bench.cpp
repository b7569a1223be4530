// Text view timings on a 100 MB, 2.5-million-line C file (bench/SampleSource.h), each
// ending in a real paint of the screen (about 50 rows of 120 columns through the Qt canvas
// onto an image, with the fonts of the real window): the first paint after loading, jumps
// to the last line before and after the idle pass, "/*" typed at the start of the first
// line (which comments out the whole rest of the file), the slices of the idle pass, a line
// split in the middle and screens while scrolling.
//
// What is excluded: the window system (no X server: the image is not shown), and Qt's own
// event handling around a paint. The widget gives the view its size and font measures and
// is shown offscreen, but the event loop never runs, so nothing paints but the calls timed
// here; the idle pass is driven by hand, as the window's idle timer would run it, so the
// jumps "before the pass" see none of it done.
//
// The same source builds against older views without an idle pass; its figures then say so.
// Run: build/release/bench/view_bench

#include "CBenchCView.h"
#include "SampleSource.h"
#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "host/CTextViewWidget.h"
#include "platform/qt/CQtCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall time and this thread's CPU time: on a busy machine the wall time includes the time
// others ran, the CPU time is the work itself.
struct STimer {
    Clock::time_point t0 = Clock::now();
    double cpu0 = ThreadCpuMs();
    double Wall() const { return MsSince(t0); }
    double Cpu() const { return ThreadCpuMs() - cpu0; }
    std::string Text() const
    {
        char sz[64];
        std::snprintf(sz, sizeof sz, "%.2f ms (cpu %.2f ms)", Wall(), Cpu());
        return sz;
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One slice of the idle pass, as the window's idle timer runs it; false when the view has
// no idle pass or nothing is left.
template <class View>
bool IdleSlice(View& view)
{
    if constexpr (requires { view.RunIdleSlice(View::IDLE_SLICE_BUDGET); })
        return view.RunIdleSlice(View::IDLE_SLICE_BUDGET);
    else
        return false;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    // 100 MB of C, about 2.5 million lines. No "*/" anywhere: "/*" on line 1 turns every
    // later line into a comment, the largest recolouring an edit can cause.
    const auto path = std::filesystem::temp_directory_path() / "tarn_view_bench.c";
    {
        std::ofstream out(path, std::ios::binary);
        out << samplesource::Text(std::size_t(100) << 20);
    }
    CCrystalTextBuffer buf;
    auto t0 = Clock::now();
    if (!buf.LoadTextFile(path.string())) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }
    std::printf("load (buffer, not the view's): %.1f ms, %d lines, %.1f MB\n", MsSince(t0),
                buf.LineCount(), double(std::filesystem::file_size(path)) / 1e6);

    CBenchCView view;
    view.pBuffer = &buf;
    CTextViewWidget widget;
    QImage image;
    CRect rcClient;
    // A real paint of the whole screen, as the widget's paint does it.
    auto paint = [&] {
        QPainter painter(&image);
        CQtCanvas canvas(painter, widget.Fonts(), widget.Icons());
        view.OnDraw(canvas, rcClient);
    };

    // Fonts are found and loaded once per process, on the first measure and the first
    // text drawn: a view on a small text takes that cost before anything is timed.
    {
        CCrystalTextBuffer small;
        small.StartEmpty();
        int l = 0, c = 0;
        small.RawInsert(nullptr, 0, 0, "int main(void) { return 0; } // 中文", l, c);
        CBenchCView warm;
        warm.pBuffer = &small;
        CTextViewWidget warmWidget;
        warmWidget.resize(400, 200);
        warmWidget.show();
        warmWidget.AttachView(&warm);
        QImage img(400, 200, QImage::Format_RGB32);
        QPainter painter(&img);
        CQtCanvas canvas(painter, warmWidget.Fonts(), warmWidget.Icons());
        warm.OnDraw(canvas, warmWidget.GetClientRect());
        painter.end();
        warmWidget.DetachView();
    }

    // About 120 columns by 50 rows in the usual fonts. Shown offscreen, so that the window
    // has its size; nothing paints without the event loop, which never runs here.
    widget.resize(1100, 860);
    widget.show();
    STimer tBind;
    widget.AttachView(&view);  // OnCreate, OnInitialUpdate (binds the buffer), OnSize
    const std::string bind = tBind.Text();
    rcClient = widget.GetClientRect();
    image = QImage(rcClient.Width(), rcClient.Height(), QImage::Format_RGB32);
    view.OnSetFocus();
    STimer tPaint;
    paint();
    const std::string painted = tPaint.Text();
    std::printf("first paint after load: bind %s, then paint %s; %d x %d cells\n", bind.c_str(),
                painted.c_str(), view.VisibleColumnCount(), view.VisibleLineCount());

    auto jump = [&](UINT nCommand) {
        STimer t;
        view.OnCommand(nCommand);
        paint();
        return t.Text();
    };
    std::printf("jump to the last line and paint, before the idle pass: %s\n",
                jump(ID_CARET_TEXT_END).c_str());
    std::printf("jump back to the first line and paint: %s\n", jump(ID_CARET_TEXT_START).c_str());

    {
        STimer t;
        int l = 0, c = 0;
        buf.EditInsert(&view, 0, 0, "/*", l, c);
        paint();
        std::printf("\"/*\" typed at the start of line 1, to the repainted screen: %s\n",
                    t.Text().c_str());
    }
    const std::string jumpCommented = jump(ID_CARET_TEXT_END);
    const std::uint32_t dwEnd = view.GetLineEndState(buf.LineCount() - 2);
    std::printf("jump to the last line after it, before the idle pass: %s (end state %u: %s)\n",
                jumpCommented.c_str(), dwEnd, dwEnd == LS_BLOCK_COMMENT ? "commented" : "WRONG");
    jump(ID_CARET_TEXT_START);

    // The idle pass, a slice at a time, as the window's idle timer would run it.
    std::vector<double> slices;
    std::vector<double> sliceCpu;
    const STimer tPass;
    for (;;) {
        const STimer t;
        const bool bMore = IdleSlice(view);
        slices.push_back(t.Wall());
        sliceCpu.push_back(t.Cpu());
        if (!bMore)
            break;
    }
    if (slices.size() > 1)
        std::printf("idle pass: %zu slices, %s in all; slice median %.2f ms, max %.2f ms "
                    "(cpu max %.2f ms)\n",
                    slices.size(), tPass.Text().c_str(), Median(slices),
                    *std::max_element(slices.begin(), slices.end()),
                    *std::max_element(sliceCpu.begin(), sliceCpu.end()));
    else
        std::printf("idle pass: none in this view\n");
    std::printf("jump to the last line and paint, after the idle pass: %s\n",
                jump(ID_CARET_TEXT_END).c_str());
    for (int nTo : {buf.LineCount() / 2 + 517, buf.LineCount() / 3 + 1000, 1'234'567}) {
        STimer t;
        view.ScrollToFirstLine(nTo, true);
        paint();
        std::printf("jump to line %d by the scroll bar and paint: %s\n", nTo, t.Text().c_str());
    }

    // Line splits in the middle: the buffer change and every view update, no paint.
    std::vector<double> splits;
    const int nMid = buf.LineCount() / 2;
    std::vector<double> splitCpu;
    view.OnCommand(ID_CARET_TEXT_START);
    for (int i = 0; i < 400; ++i) {
        const int nLine = nMid + i * 2;
        const STimer t;
        int l = 0, c = 0;
        buf.EditInsert(&view, nLine, std::min(5, buf.LineLength(nLine)), "\r\n", l, c);
        splits.push_back(t.Wall());
        splitCpu.push_back(t.Cpu());
    }
    std::printf("line split mid-file (buffer + view update): median %.4f ms, max %.3f ms "
                "(cpu max %.3f ms)\n",
                Median(splits), *std::max_element(splits.begin(), splits.end()),
                *std::max_element(splitCpu.begin(), splitCpu.end()));

    // Full 50-row screens while scrolling through the text.
    std::vector<double> paints;
    view.ScrollToFirstLine(1'000'000, true);
    paint();
    for (int i = 0; i < 300; ++i) {
        view.ScrollToFirstLine(1'000'000 + i, true);
        t0 = Clock::now();
        paint();
        paints.push_back(MsSince(t0));
    }
    std::printf("paint a 50-row screen: median %.3f ms, max %.3f ms\n", Median(paints),
                *std::max_element(paints.begin(), paints.end()));

    widget.DetachView();
    std::filesystem::remove(path);
    return 0;
}
