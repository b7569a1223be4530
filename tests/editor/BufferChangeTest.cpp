#include "ViewTestSupport.h"

#include "platform/Utf8Cells.h"

#include <algorithm>
#include <map>
#include <random>

namespace {

std::string Numbered(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "\n" : "") + ("line " + std::to_string(i));
    return text;
}

// A colouriser whose state flips at every '#': a change on one line changes the state of
// every later line.
std::uint32_t FlipAtHash(std::uint32_t dwState, std::string_view line, SColorRun*, int&)
{
    for (char c : line)
        if (c == '#')
            dwState ^= 1;
    return dwState;
}

} // namespace

TEST_F(ViewTest, DeletingLinesAboveTheTopKeepsTheSameTextInView)
{
    Open(Numbered(100));
    view.ScrollToFirstLine(50, true);
    Place({2, 60});
    Delete({0, 10}, {0, 20});
    EXPECT_EQ(view.FirstLine(), 40);
    EXPECT_EQ(view.Caret(), CPoint(2, 50));
    EXPECT_EQ(view.SelPivot(), CPoint(2, 50));
    EXPECT_EQ(view.SelFrom(), CPoint(2, 50));
    EXPECT_EQ(wnd.bars[SB_VERT].nMax, 89);
}

TEST_F(ViewTest, ChangeAdjustsCaretSelectionAndPivot)
{
    Open("abcdef\nghijkl");
    Select({1, 0}, {4, 1});
    Insert({0, 0}, "XY\nZ");  // one line more, the old line 0 starts after "Z"
    EXPECT_EQ(view.SelFrom(), CPoint(2, 1));
    EXPECT_EQ(view.SelTo(), CPoint(4, 2));
    EXPECT_EQ(view.Caret(), CPoint(4, 2));
    EXPECT_EQ(view.SelPivot(), CPoint(2, 1));
    Delete({1, 1}, {3, 2});
    EXPECT_EQ(view.Caret(), CPoint(2, 1));    // after the range: moves with its text
    EXPECT_EQ(view.SelFrom(), CPoint(1, 1));  // inside it: collapses to its start
}

// A state that flips at every '#' and colours the line it starts: an edit that changes
// a line's end state changes the colours of every later row.
std::uint32_t ColourFlipAtHash(std::uint32_t dwState, std::string_view line, SColorRun* pRuns,
                               int& nRuns)
{
    if (pRuns) {
        pRuns[0] = {0, dwState ? TCLR_COMMENT : TCLR_NORMAL_TEXT};
        nRuns = 1;
    }
    return FlipAtHash(dwState, line, pRuns, nRuns);
}

// What a painted row shows, drawing call by drawing call.
std::string RowPicture(const CFakeCanvas& dc, int nTop)
{
    std::string out;
    for (const CFakeCanvas::SCall& c : dc.Row(nTop))
        out += std::to_string(c.kind) + "@" + std::to_string(c.x) + "," +
               std::to_string(c.rc.left) + "-" + std::to_string(c.rc.right) + " '" + c.text +
               "' " + std::to_string(c.crText) + "/" + std::to_string(c.crBack) + "; ";
    return out;
}

// After an edit the row of the edited line repaints; the rows below it only when lines came
// or went (they show other lines now) or the state at the end of the edited line changed
// (their colours may change).
TEST_F(ViewTest, AnEditRepaintsTheRowsBelowItOnlyWhenTheyChange)
{
    view.colorize = ColourFlipAtHash;
    const int nRows = 25;
    const int kBottom = -1;
    struct Case {
        const char* name;
        std::function<void()> edit;
        int nTop;               // the first row repainted; -1: none
        int nBottom;            // one past the last, in rows, or kBottom
        int nBottomUnpainted;   // the same before anything was painted
    };
    const Case cases[] = {
        {"typing, the same state after", [&] { Insert({1, 12}, "x"); }, 7, 8, kBottom},
        {"typing that flips the state", [&] { Insert({1, 12}, "#"); }, 7, kBottom, kBottom},
        {"the flip taken back", [&] { Delete({1, 12}, {2, 12}); }, 7, kBottom, kBottom},
        {"line split", [&] { Insert({1, 8}, "\n"); }, 3, kBottom, kBottom},
        {"lines joined", [&] { Delete({1, 8}, {0, 9}); }, 3, kBottom, kBottom},
        {"the last row", [&] { Insert({0, 5 + nRows - 1}, "#"); }, nRows - 1, nRows, nRows},
        {"a flag", [&] { buf.ChangeLineFlag(9, LINE_MARKED, true, false); }, 4, 5, 5},
        {"a replacement in one line", [&] {
             CPoint ptEnd;
             buf.ReplaceSpans(nullptr, {{0, 10}}, 4, "LINE", ACT_UNKNOWN, ptEnd);
         }, 5, 6, kBottom},
        {"replacements in two lines", [&] {
             CPoint ptEnd;
             buf.ReplaceSpans(nullptr, {{0, 10}, {0, 12}}, 4, "line", ACT_UNKNOWN, ptEnd);
         }, 5, kBottom, kBottom},
        {"below the window", [&] { Insert({0, 40}, "#"); }, -1, -1, -1},
        // No row on screen shows what the next line started in: everything repaints.
        {"typing above the window", [&] { Insert({0, 1}, "x"); }, 0, kBottom, kBottom},
        {"lines joined above the window", [&] { Delete({0, 1}, {0, 2}); }, 0, kBottom, kBottom},
    };
    for (const bool bPainted : {true, false}) {
        Open(Numbered(50));
        view.ScrollToFirstLine(5, true);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bPainted ? "" : ", nothing painted yet"));
            if (bPainted) {
                CFakeCanvas dc;
                view.OnDraw(dc, wnd.client);
            }
            wnd.ClearLog();
            c.edit();
            const int nBottom = bPainted ? c.nBottom : c.nBottomUnpainted;
            const CRect expected =
                c.nTop < 0 ? CRect()
                           : CRect(0, c.nTop * cy, wnd.client.right,
                                   nBottom == kBottom ? wnd.client.bottom : nBottom * cy);
            CRect all;
            for (const auto& inv : wnd.invalidated) {
                EXPECT_FALSE(inv.bErase);
                all = all.IsRectEmpty() ? inv.rc
                                        : CRect(std::min(all.left, inv.rc.left),
                                                std::min(all.top, inv.rc.top),
                                                std::max(all.right, inv.rc.right),
                                                std::max(all.bottom, inv.rc.bottom));
            }
            EXPECT_EQ(all, expected);
        }
    }
}

// Whatever the edits, painting only what they invalidated leaves the screen as a full paint
// of the text would show it.
TEST_F(ViewTest, RepaintingTheInvalidatedRowsGivesTheWholePicture)
{
    view.colorize = ColourFlipAtHash;
    Open(Numbered(60), 30, 20);
    view.ScrollToFirstLine(10, true);
    std::map<int, std::string> screen;  // by row top
    const auto paint = [&](const CRect& rc) {
        CFakeCanvas dc;
        view.OnDraw(dc, rc);
        for (int y = 0; y < wnd.client.bottom; y += cy)
            if (!dc.Row(y).empty())
                screen[y] = RowPicture(dc, y);
    };
    paint(wnd.client);
    std::mt19937 rng(35);
    const char* pieces[] = {"#", "x", "\n", "#\n#", "ab#"};
    wnd.ClearLog();
    for (int step = 0; step < 400; ++step) {
        if (rng() % 6 == 0 && wnd.invalidated.empty()) {
            // Scrolling moves the pixels with their lines; only the uncovered rows paint.
            const int nOld = view.FirstLine();
            const int nNew = std::clamp(nOld + int(rng() % 11u) - 5, 0, buf.LineCount() - 20);
            view.ScrollToFirstLine(nNew, true);
            const int dy = (nOld - nNew) * cy;
            std::map<int, std::string> moved;
            for (int y = 0; y < wnd.client.bottom; y += cy) {
                if (y - dy >= 0 && y - dy < wnd.client.bottom)
                    moved[y] = screen[y - dy];
            }
            screen = moved;
            for (int y = 0; y < wnd.client.bottom; y += cy)
                if (!screen.count(y))
                    paint(CRect(0, y, wnd.client.right, y + cy));
            wnd.ClearLog();
            continue;
        }
        const int nLine = 5 + int(rng() % 30u);
        const int nLen = buf.LineLength(nLine);
        if (rng() % 3 == 0 && nLen > 0) {
            const int nEndLine = rng() % 4 == 0 ? nLine + 1 : nLine;
            const int nEnd = nEndLine == nLine ? nLen : std::min(1, buf.LineLength(nEndLine));
            Delete({int(rng() % unsigned(nLen)), nLine}, {nEnd, nEndLine});
        } else {
            Insert({int(rng() % unsigned(nLen + 1)), nLine}, pieces[rng() % std::size(pieces)]);
        }
        if (rng() % 5 == 0)
            continue;  // the next edit comes before the paint
        for (const auto& inv : wnd.invalidated)
            paint(inv.rc);
        wnd.ClearLog();

        CFakeWindow freshWnd;
        freshWnd.client = wnd.client;
        CTestTextView fresh;
        fresh.colorize = ColourFlipAtHash;
        fresh.pTestBuffer = &buf;
        fresh.OnCreate(&freshWnd);
        fresh.OnInitialUpdate();
        fresh.OnSetFocus();
        fresh.ScrollToFirstLine(view.FirstLine(), false);
        CFakeCanvas whole;
        fresh.OnDraw(whole, freshWnd.client);
        for (int y = 0; y < wnd.client.bottom; y += cy)
            ASSERT_EQ(screen[y], RowPicture(whole, y)) << "step " << step << " row " << y / cy;
    }
}

TEST_F(ViewTest, ReloadResetsTheView)
{
    Open(Numbered(100));
    view.ScrollToFirstLine(30, true);
    Place({3, 40});
    buf.StartEmpty();
    EXPECT_EQ(view.FirstLine(), 0);
    EXPECT_EQ(view.Caret(), CPoint(0, 0));
    EXPECT_EQ(wnd.bars[SB_VERT].nMax, 0);
    EXPECT_EQ(view.WidestLineColumns(), 0);
}

// The column cache and the widest line follow edits incrementally; a view that measures
// the final text from scratch must agree with one that followed every edit.
TEST_F(ViewTest, ColumnCachesFollowEditsLikeAFreshMeasure)
{
    Open("a\tb\nlonger line here\n\n\xE4\xB8\xAD\xE6\x96\x87\nx");
    ASSERT_EQ(view.WidestLineColumns(), 16);
    std::mt19937 rng(7);
    const char* pieces[] = {"q", "\t", "\n", "\xE4\xB8\xAD", "wide wide wide wide\n", "\n\n"};
    for (int step = 0; step < 300; ++step) {
        const int nLine = int(rng() % unsigned(buf.LineCount()));
        const int nLen = buf.LineLength(nLine);
        if (rng() % 3 == 0 && buf.LineCount() > 1) {
            const int nEndLine = std::min(nLine + int(rng() % 3), buf.LineCount() - 1);
            Delete({0, nLine}, {std::min(1, buf.LineLength(nEndLine)), nEndLine});
        } else {
            const int nAt = nLen ? int(rng() % unsigned(nLen + 1)) : 0;
            // Insert only at character boundaries, as the views do.
            const int nSafe = int(utf8cells::BoundaryAtOrBefore(buf.LineView(nLine), nAt));
            Insert({nSafe, nLine}, pieces[rng() % std::size(pieces)]);
        }
        if (step % 50 == 0)
            view.LineColumnsAt(0);  // interleave queries with edits

        CFakeWindow freshWnd;
        CTestTextView fresh;
        fresh.pTestBuffer = &buf;
        fresh.OnCreate(&freshWnd);
        fresh.OnInitialUpdate();
        ASSERT_EQ(view.WidestLineColumns(), fresh.WidestLineColumns()) << "step " << step;
        if (step % 25 == 0) {
            for (int i = 0; i < buf.LineCount(); ++i)
                ASSERT_EQ(view.LineColumnsAt(i), fresh.LineColumnsAt(i))
                    << "step " << step << " line " << i;
        }
        ASSERT_EQ(wnd.bars[SB_HORZ].nMax, fresh.WidestLineColumns() - 1);
    }
}

// Lines too wide for the cache's two bytes are measured again whenever asked; the widest
// line must still be exact at bind and after edits to such a line.
TEST_F(ViewTest, TheWidestLineIsExactForLinesBeyondTheCacheRange)
{
    const std::string huge(70000, 'x');
    Open("\t\xE4\xB8\xAD\n" + huge + "\n" + huge + "yz\nshort");
    EXPECT_EQ(view.WidestLineColumns(), 70002);
    EXPECT_EQ(view.LineColumnsAt(0), 6);
    EXPECT_EQ(view.LineColumnsAt(2), 70002);
    Delete({0, 2}, {10000, 2});
    EXPECT_EQ(view.WidestLineColumns(), 70000);
    Delete({0, 1}, {5000, 1});
    EXPECT_EQ(view.WidestLineColumns(), 65000);
    Delete({0, 1}, {64000, 1});
    EXPECT_EQ(view.WidestLineColumns(), 60002);
    EXPECT_EQ(wnd.bars[SB_HORZ].nMax, 60001);
}

TEST_F(ViewTest, LineEndStatesAreRecomputedFromTheChangedLineOn)
{
    view.colorize = FlipAtHash;
    Open("a\n#\nb\nc\n#\nd");
    EXPECT_EQ(view.GetLineEndState(5), 0u);
    EXPECT_EQ(view.GetLineEndState(2), 1u);
    view.nColorizeCalls = 0;
    EXPECT_EQ(view.GetLineEndState(2), 1u);
    EXPECT_EQ(view.nColorizeCalls, 0);  // remembered

    Insert({0, 2}, "#");  // one-line change: every later state flips
    EXPECT_EQ(view.GetLineEndState(1), 1u);
    EXPECT_EQ(view.GetLineEndState(2), 0u);
    EXPECT_EQ(view.GetLineEndState(3), 0u);
    EXPECT_EQ(view.GetLineEndState(4), 1u);
    EXPECT_EQ(view.GetLineEndState(5), 1u);

    Insert({1, 0}, "\n#\n");  // two lines more
    EXPECT_EQ(buf.LineCount(), 8);
    const std::uint32_t expected[] = {0, 1, 1, 0, 1, 1, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(view.GetLineEndState(i), expected[i]) << i;
    Delete({0, 1}, {0, 4});
    const std::uint32_t after[] = {0, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.GetLineEndState(i), after[i]) << i;
}

TEST_F(ViewTest, FlagChangesRepaintTheLineAndAreNotTextChanges)
{
    Open(Numbered(10));
    EXPECT_EQ(view.WidestLineColumns(), 6);
    wnd.ClearLog();
    buf.ChangeLineFlag(3, LINE_MARKED, true, false);
    ASSERT_FALSE(wnd.invalidated.empty());
    EXPECT_EQ(wnd.invalidated[0].rc.top, 3 * cy);
    EXPECT_EQ(view.WidestLineColumns(), 6);
    EXPECT_EQ(view.LineFlagsAt(3), LINE_MARKED);
}
