// Text view timings on a 2.5-million-line C file: the first paint after loading, a jump
// to the last line, a line split in the middle, and repainting a 50-row screen.
// Run: build-rel/bench/view_bench

#include "../tests/editor/FakeWindow.h"

#include "CBenchCView.h"
#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "syntax/ColorizeCLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A canvas that only looks at what it is given, so the figures are the view's own work.
class CNullCanvas : public CCanvas {
public:
    std::size_t nBytes = 0;
    void FillRect(const CRect&, COLORREF) override {}
    void DrawCells(int, int, int, int, std::string_view text, const SLogFont&, COLORREF,
                   COLORREF, const CRect&) override
    {
        nBytes += text.size();
    }
    void DrawMarginIcon(int, int, int, const CRect&) override {}
};

std::string MakeSource(int nLines)
{
    static const char* const kLines[] = {
        "#include <stdio.h>",
        "/* a block comment that",
        "   runs over two lines */",
        "static int counter_%d = 0x1F;",
        "int function_%d(int a, char *b)",
        "{",
        "\tif (a > 10 && b[0] != '\\0') {",
        "\t\tprintf(\"value %%d\\n\", a * 3.5e2); // trailing note",
        "\t\treturn a + counter;",
        "\t}",
        "\twhile (--a) { b++; }",
        "\treturn 0; /* 中文注释 */",
        "}",
        "",
    };
    std::string text;
    text.reserve(std::size_t(nLines) * 32);
    char line[256];
    for (int i = 0; i < nLines; ++i) {
        std::snprintf(line, sizeof line, kLines[i % std::size(kLines)], i);
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace

int main()
{
    constexpr int kLines = 2'500'000;
    const auto path = std::filesystem::temp_directory_path() / "tarn_view_bench.c";
    {
        std::ofstream out(path, std::ios::binary);
        out << MakeSource(kLines);
    }
    CCrystalTextBuffer buf;
    auto t0 = Clock::now();
    if (!buf.LoadTextFile(path.string())) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }
    std::printf("load (buffer, not the view's): %.1f ms, %d lines\n", MsSince(t0),
                buf.LineCount());

    CFakeWindow wnd;
    wnd.client = CRect(0, 0, 60 + 120 * CFakeWindow::kCx, 50 * CFakeWindow::kCy);
    CBenchCView view;
    view.pBuffer = &buf;
    CNullCanvas dc;

    t0 = Clock::now();
    view.OnCreate(&wnd);
    view.OnInitialUpdate();
    view.OnSetFocus();
    const double bindMs = MsSince(t0);
    const auto tPaint = Clock::now();
    view.OnDraw(dc, wnd.client);
    const double paintMs = MsSince(tPaint);
    std::printf("first paint at the top after load (bind + scroll bars + paint): %.1f ms "
                "(bind %.1f, paint %.1f)\n",
                MsSince(t0), bindMs, paintMs);

    t0 = Clock::now();
    view.OnCommand(ID_CARET_TEXT_END);
    view.OnDraw(dc, wnd.client);
    std::printf("jump to the last line and paint: %.1f ms\n", MsSince(t0));

    // Line splits in the middle: the buffer change and every view update, no paint.
    std::vector<double> splits;
    const int nMid = buf.LineCount() / 2;
    view.OnCommand(ID_CARET_TEXT_START);
    for (int i = 0; i < 400; ++i) {
        const int nLine = nMid + i * 2;
        int l = 0, c = 0;
        t0 = Clock::now();
        buf.EditInsert(&view, nLine, std::min(5, buf.LineLength(nLine)), "\r\n", l, c);
        splits.push_back(MsSince(t0));
    }
    std::printf("line split mid-file (buffer + view update): median %.4f ms, max %.3f ms\n",
                Median(splits), *std::max_element(splits.begin(), splits.end()));

    // Full 50-row screens while scrolling through the text.
    std::vector<double> paints;
    view.ScrollToFirstLine(1'000'000, true);
    view.OnDraw(dc, wnd.client);
    for (int i = 0; i < 300; ++i) {
        view.ScrollToFirstLine(1'000'000 + i, true);
        t0 = Clock::now();
        view.OnDraw(dc, wnd.client);
        paints.push_back(MsSince(t0));
    }
    std::printf("paint a 50-row screen: median %.3f ms, max %.3f ms (%zu bytes drawn)\n",
                Median(paints), *std::max_element(paints.begin(), paints.end()), dc.nBytes);

    std::filesystem::remove(path);
    return 0;
}
