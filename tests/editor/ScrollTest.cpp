/*
 * Checks which line and column the text view shows first after scroll-bar codes, resizing,
 * commands and requests to make a position visible. The window is a fake that records scrolls, bar
 * settings, repaints and the caret, so each test compares the view's own state with what reached
 * the window. The table tests set a start position, clear the log and only then send the code,
 * because the set-up may scroll too.
 */
#include "ViewTestSupport.h"

namespace {

// Puts breaks only between the lines, so the text has exactly n of them and the last index is n -
// 1.
std::string Lines(int n, const std::string& line)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "\n" : "") + line;
    return text;
}

} // namespace

TEST_F(ViewTest, VerticalScrollCodes)
{
    Open(Lines(100, "x"));  // 25 rows visible
    struct Case {
        const char* name;
        int nStart;
        int nCode;
        int nTrack;
        int nFirst;
    };
    // A page is the 25 visible rows less one: up from 50 gives 26, down from 10 gives 34. Down
    // from 90 would give 114 and stops at 99, as the last line may stand at the top. SB_BOTTOM
    // goes to 100 - 25 + 1 = 76 instead.
    const Case cases[] = {
        {"line up", 10, SB_LINEUP, 0, 9},
        {"line up at top", 0, SB_LINEUP, 0, 0},
        {"line down", 10, SB_LINEDOWN, 0, 11},
        {"line down at last line", 99, SB_LINEDOWN, 0, 99},
        {"page up keeps one line", 50, SB_PAGEUP, 0, 26},
        {"page up near top", 10, SB_PAGEUP, 0, 0},
        {"page down keeps one line", 10, SB_PAGEDOWN, 0, 34},
        {"page down near end", 90, SB_PAGEDOWN, 0, 99},
        {"thumb track", 10, SB_THUMBTRACK, 42, 42},
        {"thumb position", 10, SB_THUMBPOSITION, 7, 7},
        {"top", 10, SB_TOP, 0, 0},
        {"bottom leaves one empty row", 10, SB_BOTTOM, 0, 76},
        {"end scroll does nothing", 10, SB_ENDSCROLL, 0, 10},
    };
    for (const Case& c : cases) {
        view.ScrollToFirstLine(c.nStart, true);
        wnd.ClearLog();
        wnd.nTrackPos = c.nTrack;
        view.OnVScroll(c.nCode, 0);
        EXPECT_EQ(view.FirstLine(), c.nFirst) << c.name;
        EXPECT_EQ(wnd.bars[SB_VERT].nPos, c.nFirst) << c.name;
        if (c.nFirst != c.nStart) {
            ASSERT_EQ(wnd.scrolled.size(), 1u) << c.name;
            EXPECT_EQ(wnd.scrolled[0].dy, cy * (c.nStart - c.nFirst)) << c.name;
            EXPECT_TRUE(wnd.scrolled[0].bWholeClient) << c.name;
            EXPECT_EQ(wnd.nUpdates, 1) << c.name;
        } else {
            EXPECT_TRUE(wnd.scrolled.empty()) << c.name;
        }
    }
    EXPECT_EQ(view.Caret(), CPoint(0, 0));  // scrolling never moves the caret
}

TEST_F(ViewTest, HorizontalScrollCodes)
{
    Open("short\n" + std::string(200, 'w'));  // 80 columns visible
    struct Case {
        const char* name;
        int nStart;
        int nCode;
        int nTrack;
        int nFirst;
    };
    // The longest line, 200 columns, sets the range. A page is 79 columns, so left from 100 gives
    // 21; right from 180 stops at 199, and SB_RIGHT goes to 200 - 80 + 1 = 121.
    const Case cases[] = {
        {"line left", 10, SB_LINELEFT, 0, 9},
        {"line left at 0", 0, SB_LINELEFT, 0, 0},
        {"line right", 10, SB_LINERIGHT, 0, 11},
        {"page left", 100, SB_PAGELEFT, 0, 21},
        {"page left near start", 10, SB_PAGELEFT, 0, 0},
        {"page right", 10, SB_PAGERIGHT, 0, 89},
        {"page right at end", 180, SB_PAGERIGHT, 0, 199},
        {"thumb", 10, SB_THUMBTRACK, 30, 30},
        {"left", 50, SB_LEFT, 0, 0},
        {"right", 0, SB_RIGHT, 0, 121},
        {"end scroll", 10, SB_ENDSCROLL, 0, 10},
    };
    for (const Case& c : cases) {
        view.ScrollToFirstColumn(c.nStart, true);
        wnd.ClearLog();
        wnd.nTrackPos = c.nTrack;
        view.OnHScroll(c.nCode, 0);
        EXPECT_EQ(view.FirstColumn(), c.nFirst) << c.name;
        EXPECT_EQ(wnd.bars[SB_HORZ].nPos, c.nFirst) << c.name;
        if (c.nFirst != c.nStart) {
            ASSERT_EQ(wnd.scrolled.size(), 1u) << c.name;
            EXPECT_EQ(wnd.scrolled[0].dx, cx * (c.nStart - c.nFirst)) << c.name;
            // The margin does not scroll sideways.
            EXPECT_FALSE(wnd.scrolled[0].bWholeClient) << c.name;
            EXPECT_EQ(wnd.scrolled[0].rc.left, margin) << c.name;
        }
    }
}

TEST_F(ViewTest, ScrollBarsGetRangePageAndGreyedState)
{
    Open(Lines(100, std::string(120, 'a')));
    EXPECT_EQ(wnd.bars[SB_VERT].nMax, 99);
    EXPECT_EQ(wnd.bars[SB_VERT].nPage, 25u);
    // With this flag Windows greys a bar that has nothing to scroll instead of hiding it.
    EXPECT_TRUE(wnd.bars[SB_VERT].fMask & SIF_DISABLENOSCROLL);
    EXPECT_EQ(wnd.bars[SB_HORZ].nMax, 119);
    EXPECT_EQ(wnd.bars[SB_HORZ].nPage, 80u);

    // Growing the window until every line fits snaps back to the first line.
    view.ScrollToFirstLine(30, true);
    wnd.ClearLog();
    wnd.client.bottom = 200 * cy;
    view.OnSize(wnd.client.Width(), wnd.client.Height());
    EXPECT_EQ(view.FirstLine(), 0);
    EXPECT_EQ(wnd.bars[SB_VERT].nPos, 0);
    EXPECT_EQ(wnd.bars[SB_VERT].nPage, 200u);
    ASSERT_FALSE(wnd.invalidated.empty());
    EXPECT_TRUE(wnd.invalidated.front().bErase);
}

TEST_F(ViewTest, ScrollIntoViewMovesTheLeastNeeded)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::string(200, 'a') + "\n";
    Open(text);
    struct Case {
        const char* name;
        int nFirstLine, nFirstColumn;
        CPoint pos;
        int nExpLine, nExpColumn;
    };
    const Case cases[] = {
        {"visible", 10, 0, {5, 20}, 10, 0},
        {"below", 10, 0, {5, 40}, 16, 0},
        {"above", 10, 0, {5, 5}, 5, 0},
        {"last visible row", 10, 0, {5, 34}, 10, 0},
        {"right edge itself does not scroll", 0, 0, {80, 0}, 0, 0},
        {"one past the right edge", 0, 0, {81, 0}, 0, 1},
        {"left of view", 0, 50, {10, 0}, 0, 10},
        {"far right", 0, 0, {200, 0}, 0, 120},
    };
    for (const Case& c : cases) {
        view.ScrollToFirstLine(c.nFirstLine, true);
        view.ScrollToFirstColumn(c.nFirstColumn, true);
        view.ScrollIntoView(c.pos);
        EXPECT_EQ(view.FirstLine(), c.nExpLine) << c.name;
        EXPECT_EQ(view.FirstColumn(), c.nExpColumn) << c.name;
    }
}

TEST_F(ViewTest, CaretHidesWhenItsColumnScrollsOffToTheLeft)
{
    Open(Lines(100, std::string(200, 'a')));
    Place({5, 3});
    view.RefreshCaret();
    EXPECT_TRUE(wnd.bCaretShown);
    EXPECT_EQ(wnd.ptCaret, CPoint(margin + 5 * cx, 3 * cy));
    EXPECT_EQ(wnd.szCaret, CSize(2, cy));

    // Column 6 becomes the first, which leaves the caret's column 5 off to the left. Tracking back
    // to 5 puts it right at the margin, where it shows again.
    wnd.nTrackPos = 6;
    view.OnHScroll(SB_THUMBTRACK, 0);
    EXPECT_FALSE(wnd.bCaretShown);
    wnd.nTrackPos = 5;
    view.OnHScroll(SB_THUMBTRACK, 0);
    EXPECT_TRUE(wnd.bCaretShown);
    EXPECT_EQ(wnd.ptCaret, CPoint(margin, 3 * cy));

    // Vertical scrolling does not hide it, even off the window.
    view.OnVScroll(SB_BOTTOM, 0);
    view.RefreshCaret();
    EXPECT_TRUE(wnd.bCaretShown);

    view.OnKillFocus();
    EXPECT_FALSE(wnd.bCaretShown);
}

TEST_F(ViewTest, ScrollOneLineCommands)
{
    Open(Lines(30, "x"));
    Place({0, 0});
    Command(ID_SCROLL_ONE_UP);
    EXPECT_EQ(view.FirstLine(), 0);
    Command(ID_SCROLL_ONE_DOWN);
    Command(ID_SCROLL_ONE_DOWN);
    EXPECT_EQ(view.FirstLine(), 2);
    EXPECT_EQ(view.Caret(), CPoint(0, 0));
    view.ScrollToFirstLine(29, true);
    Command(ID_SCROLL_ONE_DOWN);
    EXPECT_EQ(view.FirstLine(), 29);
    Command(ID_SCROLL_ONE_UP);
    EXPECT_EQ(view.FirstLine(), 28);
}
