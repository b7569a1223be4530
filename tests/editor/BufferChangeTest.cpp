#include "ViewTestSupport.h"

#include "platform/Utf8Cells.h"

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

TEST_F(ViewTest, AnEditRepaintsFromItsLineToTheBottom)
{
    Open(Numbered(50));
    view.ScrollToFirstLine(5, true);
    struct Case {
        const char* name;
        std::function<void()> edit;
        int nTop;
    };
    const Case cases[] = {
        {"inside one line", [&] { Insert({1, 12}, "x"); }, (12 - 5) * cy},
        {"line split", [&] { Insert({1, 8}, "\n"); }, (8 - 5) * cy},
        {"above the window", [&] { Delete({0, 1}, {0, 2}); }, 0},
        {"below the window", [&] { Insert({0, 40}, "x"); }, -1},
    };
    for (const Case& c : cases) {
        wnd.ClearLog();
        c.edit();
        bool bFound = false;
        for (const auto& inv : wnd.invalidated) {
            if (inv.rc.bottom == wnd.client.bottom && inv.rc.top == c.nTop &&
                inv.rc.left == 0 && inv.rc.right == wnd.client.right) {
                bFound = true;
                EXPECT_FALSE(inv.bErase) << c.name;
            }
        }
        EXPECT_EQ(bFound, c.nTop >= 0) << c.name;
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
