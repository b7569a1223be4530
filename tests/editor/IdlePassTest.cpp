// Colour states at checkpoints and the idle pass that completes states and widths after the
// first frame: whatever order the work is done in, and whatever edits come between, what
// the view answers must be what a from-scratch computation over the whole text gives.
#include "ViewTestSupport.h"

#include "platform/Utf8Cells.h"
#include "support/TempFolder.h"
#include "syntax/ColorizeCLine.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace {

constexpr int kChunk = CCrystalTextView::CHECKPOINT_LINES;
constexpr std::chrono::microseconds kOneChunk{0};  // a slice of one chunk

std::uint32_t CColour(std::uint32_t s, std::string_view line, SColorRun* p, int& n)
{
    return ColorizeCLine(s, line, p, n);
}

// Every line's end state, walked from the first line.
std::vector<std::uint32_t> StatesFromScratch(const CCrystalTextBuffer& buf)
{
    std::vector<std::uint32_t> states;
    std::uint32_t s = 0;
    for (int i = 0; i < buf.LineCount(); ++i)
        states.push_back(s = ColorizeCLineState(s, buf.LineView(i)));
    return states;
}

int WidestFromScratch(const CCrystalTextBuffer& buf)
{
    int w = 0;
    for (int i = 0; i < buf.LineCount(); ++i)
        w = std::max(w, utf8cells::ColumnsOf(buf.LineView(i), 4));
    return w;
}

std::string Lines(int n, std::string_view line)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::string(i ? "\n" : "") + std::string(line);
    return text;
}

class IdlePassTest : public ViewTest {
protected:
    // Runs the idle timer's handler as the window would, until the view stops it.
    int FinishIdlePass()
    {
        int nSlices = 0;
        while (wnd.timers.count(CCrystalTextView::TIMER_IDLE_PASS)) {
            view.OnTimer(CCrystalTextView::TIMER_IDLE_PASS);
            ++nSlices;
        }
        return nSlices;
    }
};

} // namespace

// Random edits, with queries at random lines and slices of the idle pass between them:
// states, the widest line and the horizontal range always match a from-scratch computation
// once the pass is done, and the states match at every moment.
TEST_F(IdlePassTest, CheckpointedStatesAndWidthsMatchAFullComputationAfterRandomEdits)
{
    view.colorize = CColour;
    std::mt19937 rng(2024);
    const char* kLines[] = {"int x = 1;", "\"str \\", "// note \\", "#define A \\",
                            "\tchar c = '\\'';", "", "中文 // 注释 z"};
    std::string text;
    for (int i = 0; i < 6 * kChunk; ++i) {
        // Comments that open and close rarely, so that a change of state runs across
        // checkpoints.
        const char* pszLine = rng() % 2000 ? kLines[rng() % std::size(kLines)]
                                          : (rng() % 2 ? "/* open" : "close */ y");
        text += std::string(i ? "\n" : "") + pszLine;
    }
    Open(text);
    const char* kPieces[] = {"/*", "*/", "\"", "\n", "x\ny\nz", "\\", "#", "//", "\t\t\t\t", "/*", "*/"};
    for (int step = 0; step < 200; ++step) {
        const int nLines = buf.LineCount();
        const int nLine = int(rng() % unsigned(nLines));
        switch (rng() % 6) {
        case 0: {  // a removal that may take checkpoints with it
            const int nLast = std::min(nLine + int(rng() % unsigned(3 * kChunk)), nLines - 1);
            Delete({0, nLine}, {0, nLast});
            break;
        }
        case 1:  // a paste that splits chunks
            Insert({0, nLine}, Lines(int(rng() % unsigned(3 * kChunk)), "w p"));
            break;
        default: {
            const int nAt = int(utf8cells::BoundaryAtOrBefore(
                buf.LineView(nLine), rng() % unsigned(buf.LineLength(nLine) + 1)));
            Insert({nAt, nLine}, kPieces[rng() % std::size(kPieces)]);
        }
        }
        for (int i = int(rng() % 3); i > 0; --i)
            view.OnTimer(CCrystalTextView::TIMER_IDLE_PASS);
        const std::vector<std::uint32_t> expected = StatesFromScratch(buf);
        for (int i = 0; i < 4; ++i) {
            const int nAsk = int(rng() % unsigned(buf.LineCount()));
            ASSERT_EQ(view.GetLineEndState(nAsk), expected[std::size_t(nAsk)])
                << "step " << step << " line " << nAsk;
        }
        if (step % 20 == 0) {
            FinishIdlePass();
            for (int i = 0; i < buf.LineCount(); ++i)
                ASSERT_EQ(view.GetLineEndState(i), expected[std::size_t(i)])
                    << "step " << step << " line " << i;
            ASSERT_EQ(view.WidestLineColumns(), WidestFromScratch(buf)) << "step " << step;
            ASSERT_EQ(wnd.bars[SB_HORZ].nMax, WidestFromScratch(buf) - 1) << "step " << step;
        }
    }
}

// Nothing of the whole text is done before the first frame; the pass then runs in slices
// from the idle timer, the horizontal range only growing until it settles.
TEST_F(IdlePassTest, ThePassRunsInSlicesAfterBindAndTheRangeOnlyGrowsUntilItSettles)
{
    view.colorize = CColour;
    std::string text = Lines(8 * kChunk, "short");
    text += "\n" + std::string(300, 'w');  // the widest line, far below the first screen
    Open(text);
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    EXPECT_LE(view.nColorizeCalls, 25);    // the rows on screen
    EXPECT_EQ(wnd.bars[SB_HORZ].nMax, 4);  // the first screen's lines
    ASSERT_EQ(wnd.timers.count(CCrystalTextView::TIMER_IDLE_PASS), 1u);
    EXPECT_EQ(wnd.timerPeriod, 0u);

    int nLastMax = wnd.bars[SB_HORZ].nMax;
    int nSlices = 0;
    while (view.RunIdleSlice(kOneChunk)) {
        EXPECT_GE(wnd.bars[SB_HORZ].nMax, nLastMax);
        nLastMax = wnd.bars[SB_HORZ].nMax;
        ++nSlices;
    }
    EXPECT_GE(nSlices, 8);  // a chunk a slice
    EXPECT_EQ(wnd.bars[SB_HORZ].nMax, 299);
    view.OnTimer(CCrystalTextView::TIMER_IDLE_PASS);
    EXPECT_EQ(wnd.timers.count(CCrystalTextView::TIMER_IDLE_PASS), 0u);

    // Once measured, the range follows edits exactly; when many chunks are new it is an
    // estimate again, which does not shrink with the widest line, and settles when the pass
    // is done.
    Insert({0, 3 * kChunk}, "\n\n");
    Delete({0, buf.LineCount() - 1}, {250, buf.LineCount() - 1});
    EXPECT_EQ(view.WidestLineColumns(), 50);  // one chunk to measure: measured at once
    Insert({0, 0}, Lines(20 * kChunk, "x"));  // many unmeasured chunks: estimating again
    Delete({0, buf.LineCount() - 1}, {40, buf.LineCount() - 1});
    EXPECT_EQ(wnd.bars[SB_HORZ].nMax, 49);
    FinishIdlePass();
    EXPECT_EQ(wnd.bars[SB_HORZ].nMax, 9);
    EXPECT_EQ(view.WidestLineColumns(), WidestFromScratch(buf));
}

// An edit invalidates only from its chunk on, and recolouring stops at the first checkpoint
// whose state agrees again: the work after it is kept, line count changes included.
TEST_F(IdlePassTest, RecolouringAfterAnEditStopsWhereTheStatesAgreeAgain)
{
    view.colorize = CColour;
    Open(Lines(40 * kChunk, "int a; // c"));
    const int nLast = buf.LineCount() - 1;
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"typing", [&] { Insert({0, 1}, "x"); }},
        {"line split", [&] { Insert({3, 1}, "\n"); }},
        {"lines joined", [&] { Delete({0, 1}, {0, 3}); }},
        {"a paste of many lines", [&] { Insert({0, 1}, Lines(3 * kChunk, "q")); }},
        {"a removal of many lines", [&] { Delete({0, 1}, {0, 4 * kChunk}); }},
        {"a comment closed where it opens", [&] { Insert({0, 5}, "/* */"); }},
    };
    FinishIdlePass();
    for (const Case& c : cases) {
        c.edit();
        view.nColorizeCalls = 0;
        const std::uint32_t s = view.GetLineEndState(buf.LineCount() - 1);
        EXPECT_EQ(s, StatesFromScratch(buf).back()) << c.name;
        EXPECT_LT(view.nColorizeCalls, 6 * kChunk) << c.name;
        FinishIdlePass();
    }
    // A comment opened near the top (below the one closed above) reaches the end; the
    // jump there walks the states.
    Insert({0, 6}, "/*");
    EXPECT_EQ(view.GetLineEndState(nLast / 2), LS_BLOCK_COMMENT);
    EXPECT_EQ(view.GetLineEndState(buf.LineCount() - 1), LS_BLOCK_COMMENT);
}

// A view whose window goes away stops its timer; an edit, and a reload of the file with
// another encoding, start the pass over.
TEST_F(IdlePassTest, TheTimerStopsWithTheWindowAndRestartsWithANewText)
{
    view.colorize = CColour;
    Open(Lines(3 * kChunk, "a"));
    ASSERT_EQ(wnd.timers.count(CCrystalTextView::TIMER_IDLE_PASS), 1u);
    FinishIdlePass();
    Insert({0, 0}, Lines(2 * kChunk, "b"));
    EXPECT_EQ(wnd.timers.count(CCrystalTextView::TIMER_IDLE_PASS), 1u);
    FinishIdlePass();

    // The file on disk has another text now, its widest line and a comment far below the
    // first screen; reopening it as GB18030 replaces the whole text.
    CTempFolder folder;
    const std::string path = folder.Path("reloaded.c");
    std::ofstream(path, std::ios::binary) << WithCrLf(Lines(4 * kChunk, "/* c") + "\n" + std::string(200, 'w'));
    ASSERT_TRUE(buf.LoadTextFile(path, ENC_GB18030));
    ASSERT_EQ(buf.Encoding(), ENC_GB18030);
    EXPECT_EQ(wnd.timers.count(CCrystalTextView::TIMER_IDLE_PASS), 1u);
    FinishIdlePass();
    EXPECT_EQ(view.WidestLineColumns(), 200);
    EXPECT_EQ(wnd.bars[SB_HORZ].nMax, 199);
    const std::vector<std::uint32_t> expected = StatesFromScratch(buf);
    for (int i = 0; i < buf.LineCount(); i += kChunk / 2)
        ASSERT_EQ(view.GetLineEndState(i), expected[std::size_t(i)]) << "line " << i;

    view.OnDestroy();
    EXPECT_TRUE(wnd.timers.empty());
}
