// Find and Replace on big texts, through the view and the Replace dialog's logic, as the
// commands run them (a window that only counts repaints stands in for the screen).
//
//   find_bench [folder for the generated files, default /tmp]
//
// - Find Next without a match in a 100 MB C file of 2.5 million lines (the whole text is
//   walked): case-sensitive, case-insensitive, whole word, backwards.
// - Replace All of 100 000 occurrences in a 5.8 MB file, its Undo and its Redo, and the
//   memory its history takes against the bytes it changed.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "editor/CEditReplaceDlg.h"
#include "editor/EditorDialogs.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// Every answer is fixed: a client area of 1000 by 800 and characters of 8 by 16, so 125 columns
// and 50 rows fit. The drawing, caret and capture calls do nothing, which keeps the cost of
// painting out of the times measured.
class CNullWindow : public CViewWindow {
public:
    CRect GetClientRect() const override { return {0, 0, 1000, 800}; }
    CSize MeasureFont(const SLogFont&) override { return {8, 16}; }
    void InvalidateRect(const CRect*, bool) override {}
    void ScrollWindow(int, int, const CRect*) override {}
    void UpdateWindow() override {}
    bool GetScrollInfo(int, SScrollInfo& info) override
    {
        // Clears whatever the caller passed and reports success, so the view reads default scroll
        // values here. What it sets through SetScrollInfo is not kept.
        info = SScrollInfo();
        return true;
    }
    void SetScrollInfo(int, const SScrollInfo&, bool) override {}
    void CreateSolidCaret(int, int) override {}
    void SetCaretPos(CPoint) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    // Hands back the requested id as if the timer ran. No timer event comes from this window, so
    // nothing interrupts a measurement.
    unsigned SetTimer(unsigned nId, unsigned) override { return nId; }
    void KillTimer(unsigned) override {}
    void SetCursor(EViewCursor) override {}
    CPoint GetCursorPos() const override { return {}; }
    bool IsKeyDown(unsigned) const override { return false; }
};

// A buffer that tells what its history holds.
class CBenchBuffer : public CCrystalTextBuffer {
public:
    std::size_t HistoryBytes() const
    {
        // Adds up the records and the heap blocks of their texts. Spare capacity of the container
        // that holds the records is not counted.
        std::size_t n = 0;
        for (const SUndoRecord& r : m_history)
            n += sizeof(SUndoRecord) + (r.recordText.capacity() > 15 ? r.recordText.capacity() : 0);
        // A text with a capacity of at most 15 is taken to lie inside the string object, as
        // libstdc++ keeps short strings, so sizeof has already counted it. A 5-byte "count"
        // therefore adds nothing beyond its record, while a text with a capacity of 30 adds 30.
        return n;
    }
};

class CBenchView : public CCrystalEditView {
public:
    // Not owned. Both benchmarks set it before OnCreate and declare the buffer ahead of the view,
    // so the buffer outlives the view.
    CCrystalTextBuffer* pBuffer = nullptr;
    CCrystalTextBuffer* FindTextBuffer() override { return pBuffer; }
};

// Controls that hold what the dialog puts in them.
class CBenchControls : public CDialogControls {
public:
    std::map<int, std::string> texts;
    std::map<int, int> checks;
    std::string GetText(int id) const override
    {
        // Looks the id up with find because operator[] would insert an entry, which a const method
        // cannot do. A control that was never set reads as empty text, and in GetCheck as 0.
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(int id, std::string_view t) override { texts[id] = std::string(t); }
    int GetCheck(int id) const override
    {
        auto it = checks.find(id);
        return it == checks.end() ? 0 : it->second;
    }
    void SetCheck(int id, int n) override { checks[id] = n; }
    void Enable(int, bool) override {}
    bool IsEnabled(int) const override { return true; }
    void EndDialog(int) override {}
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's own processor time: on a shared machine the wall clock also counts the
// time other programs had the processor.
double CpuSeconds()
{
    // Differences of this clock cover the processor time of all threads of the process, so with
    // several threads at work it can exceed the wall time.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string WriteFile(const std::string& path, int nLines, const char* const* lines, int nKinds)
{
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    for (int i = 0; i < nLines; ++i) {
        chunk += lines[i % nKinds];
        chunk += "\r\n";
        // Lines are gathered and written about 1 MiB at a time, so a 100 MB file neither sits in
        // memory whole nor costs a stream call per line.
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    // The remainder that never passed the limit. For the 5.8 MB file this is the tail after the
    // last full chunk; without it the file would end early.
    out << chunk;
    return path;
}

void FindNextBench(const std::string& folder)
{
    // About 40 bytes a line, like ordinary C.
    const char* const lines[] = {
        "static int compute_total(int *values);",
        "    for (int i = 0; i < count; ++i) {  ",
        "        total += values[i] * factor;   ",
        "    } /* 合计：每一项都要加上去 */     ",
        "    return total + offset_value;       ",
        "    // a comment line in the function  ",
        "#include <stdio.h>   // standard io   ",
        "struct point { int x; int y; };       ",
    };
    // 2 500 000 lines of 40 bytes, CR LF included, make 100 MB; each of the eight texts occurs 312
    // 500 times. None of them may contain a text searched for below, or the search would stop
    // early and no longer walk the whole file.
    const std::string path =
        WriteFile(folder + "/find_bench_100mb.c", 2'500'000, lines, int(std::size(lines)));
    CBenchBuffer buf;
    auto t0 = std::chrono::steady_clock::now();
    if (!buf.LoadTextFile(path)) {
        std::printf("cannot load %s\n", path.c_str());
        return;
    }
    std::size_t nBytes = 0;
    // The 2 stands for the CR LF that WriteFile put after each line.
    for (int i = 0; i < buf.LineCount(); ++i)
        nBytes += std::size_t(buf.LineLength(i)) + 2;
    std::printf("loaded %d lines, %.1f MB, in %.3f s\n", buf.LineCount(), nBytes / 1e6, Seconds(t0));
    CNullWindow wnd;
    CBenchView view;
    view.pBuffer = &buf;
    view.OnCreate(&wnd);
    view.OnInitialUpdate();

    struct SCase {
        const char* name;
        const char* text;
        std::uint32_t flags;
    } cases[] = {
        {"match case", "no_such_name", SRCH_MATCH_CASE},
        {"any case", "no_such_name", 0},
        {"whole word, any case", "total_", SRCH_WHOLE_WORD},
        {"backwards, any case", "no_such_name", SRCH_BACKWARD},
        {"Chinese, match case", "总计", SRCH_MATCH_CASE},
    };
    for (const SCase& c : cases) {
        // Filling in the remembered search directly lets OnEditRepeat run as Find Next does after
        // an earlier search, with no dialog involved.
        view.m_bSearchRemembered = true;
        view.m_pszSearchText = c.text;
        view.m_nSearchFlags = c.flags;
        // Both start far above any real run, so the first run replaces them. The two minima are
        // kept apart and may come from different runs.
        double best = 1e9, bestCpu = 1e9;
        for (int run = 0; run < 5; ++run) {
            t0 = std::chrono::steady_clock::now();
            const double c0 = CpuSeconds();
            view.OnEditRepeat();
            best = std::min(best, Seconds(t0));
            bestCpu = std::min(bestCpu, CpuSeconds() - c0);
        }
        std::printf("Find Next, no match, %-22s %.3f s (processor %.3f s)\n", c.name, best, bestCpu);
    }
    view.OnDestroy();
    std::remove(path.c_str());
}

void ReplaceAllBench(const std::string& folder)
{
    // 58 bytes a line with its CR LF, one "count" in each: 100 000 lines, 5.8 MB.
    const char* const lines[] = {
        "    result = compute(count, alpha_value, beta_value);   ",
        "    if (count > limit_value) { handle_error(code); }    ",
    };
    // The two texts alternate, 50 000 lines of each. Neither contains "total_n", which the
    // counting after the replacement relies on.
    const std::string path = WriteFile(folder + "/replace_bench.c", 100'000, lines, 2);
    CBenchBuffer buf;
    buf.LoadTextFile(path);
    std::size_t nBytes = 0;
    for (int i = 0; i < buf.LineCount(); ++i)
        nBytes += std::size_t(buf.LineLength(i)) + 2;
    CNullWindow wnd;
    CBenchView view;
    view.pBuffer = &buf;
    view.OnCreate(&wnd);
    view.OnInitialUpdate();
    view.OnSetFocus();

    CEditReplaceDlg dlg(&view);
    CBenchControls controls;
    // The controls and the search fields are in place before OnInitDialog, which sets the dialog
    // up from them.
    dlg.AttachControls(&controls);
    dlg.m_sFindWhat = "count";
    dlg.m_sReplaceWith = "total_n";
    dlg.m_nScope = 1;
    dlg.m_bScopeSelectable = false;
    dlg.OnInitDialog();

    // Taken before the replacement, so that the difference below holds only what Replace All added
    // to the history.
    const std::size_t nHistoryBefore = buf.HistoryBytes();
    auto t0 = std::chrono::steady_clock::now();
    double c0 = CpuSeconds();
    dlg.OnEditReplaceAll();
    const double replace = Seconds(t0), replaceCpu = CpuSeconds() - c0;
    const std::size_t nHistory = buf.HistoryBytes() - nHistoryBefore;
    int nCount = 0;
    // Counts lines that contain the new text, not occurrences. The two agree because each line
    // held exactly one "count"; a sample line with two of them would make this number too low.
    for (int i = 0; i < buf.LineCount(); ++i)
        nCount += buf.LineView(i).find("total_n") != std::string_view::npos;
    // Each replacement takes out the 5 bytes of "count" and puts in the 7 of "total_n": 100 000 of
    // them change 1 200 000 bytes. A history of 2 400 000 bytes would then print as 2.00x.
    // Changing either word means changing these lengths.
    const std::size_t nChanged = std::size_t(nCount) * (5 + 7);
    std::printf("Replace All of %d occurrences in %.1f MB: %.3f s (processor %.3f s)\n", nCount,
                nBytes / 1e6, replace, replaceCpu);
    std::printf("  history %zu bytes for %zu changed bytes (%.2fx)\n", nHistory, nChanged,
                double(nHistory) / double(nChanged));
    t0 = std::chrono::steady_clock::now();
    c0 = CpuSeconds();
    view.OnEditUndo();
    // Looks only at the last generated line, index 99 999. After Replace All it has no "count"
    // left, so finding one there shows that Undo reached the end of the file.
    std::printf("  Undo: %.3f s (processor %.3f s), text back: %s\n", Seconds(t0), CpuSeconds() - c0,
                buf.LineView(99'999).find("count") != std::string_view::npos ? "yes" : "no");
    t0 = std::chrono::steady_clock::now();
    c0 = CpuSeconds();
    view.OnEditRedo();
    std::printf("  Redo: %.3f s (processor %.3f s)\n", Seconds(t0), CpuSeconds() - c0);
    // The controls are declared after the dialog and so are destroyed before it; detaching them
    // keeps the dialog from holding a pointer to a dead object.
    dlg.AttachControls(nullptr);
    view.OnDestroy();
    std::remove(path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    FindNextBench(folder);
    ReplaceAllBench(folder);
    return 0;
}
