/*
 * Paints a view onto a fake canvas that records its calls, then checks the recorded text, fills
 * and icons row by row. Most tests open a text, draw into a new canvas and reduce a row to its
 * pieces right of the margin; the margin's numbers and icons are read from the raw calls. Pixel
 * values follow from a 60-pixel margin and cells 8 pixels wide unless a test changes them. Colours
 * come from runs that a test can supply through the view's `colorize` hook, and the same hook
 * carries the parser state from line to line.
 */
#include "ViewTestSupport.h"

#include <algorithm>

namespace {

// The colours a view gives without any highlighting. The background behind text and that of the
// empty area have the same value here but keep separate names, so an expected piece says which of
// the two it means.
const COLORREF kNormal = RGB(200, 200, 200);
const COLORREF kBack = RGB(37, 37, 38);
const COLORREF kEmpty = RGB(37, 37, 38);
const COLORREF kMargin = RGB(51, 51, 51);
const COLORREF kSelBack = RGB(204, 187, 170);
const COLORREF kSelText = RGB(255, 255, 255);

// What one row shows, reduced to the pieces a test compares: text slices with their
// colours and fills with their spans.
struct SPiece {
    char kind;  // 'T' text, 'F' fill
    int x;
    int right;  // fills only
    std::string text;
    COLORREF crText;
    COLORREF crBack;
    // Compares all members, also those a kind does not use, so fills must carry empty text and
    // colour 0, and text a `right` of 0, on both sides.
    friend bool operator==(const SPiece&, const SPiece&) = default;
};

// Lets a failed comparison print the pieces readably. The stream is put back to decimal at the
// end, as `std::hex` would otherwise stay on for later numbers.
std::ostream& operator<<(std::ostream& os, const SPiece& p)
{
    return os << p.kind << "@" << p.x << (p.kind == 'F' ? "-" + std::to_string(p.right) : "")
              << " '" << p.text << "' " << std::hex << p.crText << "/" << p.crBack << std::dec;
}

// The text-area pieces of a row (the margin left out).
std::vector<SPiece> TextPieces(const CFakeCanvas& dc, int nRow)
{
    std::vector<SPiece> out;
    for (const auto& c : dc.Row(nRow * CFakeWindow::kCy)) {
        // Margin fills begin at 0 and are dropped here. Text is judged by its clip and not by its
        // x, because a row scrolled sideways can start left of 60 while being clipped there.
        if (c.kind == CFakeCanvas::Fill && c.rc.left >= 60)
            out.push_back({'F', c.rc.left, c.rc.right, {}, 0, c.crBack});
        else if (c.kind == CFakeCanvas::Cells && c.rcClipLeft() >= 60)
            out.push_back({'T', c.x, 0, c.text, c.crText, c.crBack});
    }
    return out;
}

// The line break goes before each line but the first, so the text has exactly n lines and no empty
// one at the end.
std::string Numbered(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "\n" : "") + ("line " + std::to_string(i));
    return text;
}

} // namespace

TEST_F(ViewTest, PlainLineRowsAndEmptyRowsBelowTheText)
{
    Open("ab\n\tc", 20, 4);
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    const int right = wnd.client.right;
    // Two cells end at 60 + 16 = 76, and the rest of the row is one fill up to the window's edge.
    EXPECT_EQ(TextPieces(dc, 0), (std::vector<SPiece>{
                                     {'T', 60, 0, "ab", kNormal, kBack},
                                     {'F', 76, right, {}, 0, kEmpty},
                                 }));
    // The tab arrives as four spaces in the same slice as "c": five cells, so the fill starts at
    // 60 + 40 = 100.
    EXPECT_EQ(TextPieces(dc, 1), (std::vector<SPiece>{
                                     {'T', 60, 0, "    c", kNormal, kBack},
                                     {'F', 100, right, {}, 0, kEmpty},
                                 }));
    for (int row = 2; row < 4; ++row) {
        const auto calls = dc.Row(row * cy);
        // Stops the test here if the count is off, since the checks below index both calls.
        ASSERT_EQ(calls.size(), 2u) << row;  // margin and line, no number
        EXPECT_EQ(calls[0].rc, CRect(0, row * cy, 60, (row + 1) * cy));
        EXPECT_EQ(calls[0].crBack, kMargin);
        EXPECT_EQ(calls[1].rc, CRect(60, row * cy, right, (row + 1) * cy));
        EXPECT_EQ(calls[1].crBack, kEmpty);
    }
}

TEST_F(ViewTest, MarginShowsZeroBasedNumbersAndTheBookmarkIcon)
{
    Open("a\nb\nc\nd\ne\nf");
    buf.ChangeLineFlag(1, LINE_BOOKMARK(0), true, false);
    buf.ChangeLineFlag(1, LINE_BOOKMARK(3), true, false);
    buf.ChangeLineFlag(2, LINE_MARKED, true, false);
    buf.ChangeLineFlag(3, LINE_BOOKMARK(0), true, false);
    buf.ChangeLineFlag(4, LINE_MARKED, true, false);
    buf.ChangeLineFlag(4, LINE_BOOKMARK(9), true, false);
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    // The icon expected on each row, -1 for none. With bookmarks 0 and 3 on one line the 3 is
    // shown; a mark alone gives the empty circle, but a numbered bookmark wins over it.
    const int icons[] = {-1, MARGIN_ICON_DIGIT1 + 2, MARGIN_ICON_EMPTY_CIRCLE,
                         MARGIN_ICON_DIGIT0, MARGIN_ICON_DIGIT1 + 8, -1};
    for (int row = 0; row < 6; ++row) {
        int nIcon = -1;
        std::string number;
        for (const auto& c : dc.Row(row * cy)) {
            if (c.kind == CFakeCanvas::Icon) {
                nIcon = c.nIcon;
                EXPECT_EQ(c.x, 2);
                // The icon is 16 pixels high and centred in the row.
                EXPECT_EQ(c.y, row * cy + (cy - 16) / 2);
            }
            if (c.kind == CFakeCanvas::Cells && c.x == 0) {
                number = c.text;
                EXPECT_EQ(c.crText, kNormal);
                EXPECT_EQ(c.crBack, kMargin);
            }
        }
        EXPECT_EQ(number, std::to_string(row));
        EXPECT_EQ(nIcon, icons[row]) << row;
    }
    // Pins the icon's number itself, since the checks above use the same constants as the view and
    // would not notice if they were shifted.
    EXPECT_EQ(MARGIN_ICON_DIGIT1 + 2, 5);

    view.SetShowMargin(false);
    CFakeCanvas dc2;
    view.OnDraw(dc2, wnd.client);
    EXPECT_EQ(dc2.calls[0].kind, CFakeCanvas::Fill);
    // With the margin off, a strip one pixel wide remains, filled with the text background and not
    // the margin's colour.
    EXPECT_EQ(dc2.calls[0].rc, CRect(0, 0, 1, cy));
    EXPECT_EQ(dc2.calls[0].crBack, kBack);
    EXPECT_EQ(dc2.calls[1].x, 1);  // the text starts right after the 1-pixel strip
}

// The debugger's flags: a breakpoint's dot wins over a bookmark, and the current line's
// arrow is drawn over whatever the row shows.
TEST_F(ViewTest, MarginShowsBreakpointsAndTheDebuggersArrowOverThem)
{
    Open("a\nb\nc\nd");
    buf.ChangeLineFlag(0, LINE_BREAKPOINT, true, false);
    buf.ChangeLineFlag(1, LINE_BREAKPOINT, true, false);
    buf.ChangeLineFlag(1, LINE_BOOKMARK(2), true, false);
    buf.ChangeLineFlag(2, LINE_BREAKPOINT, true, false);
    buf.ChangeLineFlag(2, LINE_EXECUTION, true, false);
    buf.ChangeLineFlag(3, LINE_EXECUTION, true, false);
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    // Listed in drawing order: what comes later lies on top, so the arrow has to follow the dot.
    // Row 1 also has a bookmark, of which nothing is drawn.
    const std::vector<int> icons[] = {{MARGIN_ICON_BREAKPOINT},
                                      {MARGIN_ICON_BREAKPOINT},
                                      {MARGIN_ICON_BREAKPOINT, MARGIN_ICON_ARROW},
                                      {MARGIN_ICON_ARROW}};
    for (int row = 0; row < 4; ++row) {
        std::vector<int> drawn;
        for (const auto& c : dc.Row(row * cy))
            if (c.kind == CFakeCanvas::Icon)
                drawn.push_back(c.nIcon);
        EXPECT_EQ(drawn, icons[row]) << row;
    }
}

TEST_F(ViewTest, ColourRunsBecomeSlices)
{
    // A run is a start column and a colour, valid up to the next run's start or the end of the
    // line. `pRuns` is null when the view wants just the state at the line's end, so it is tested
    // before each write; the return value is that state.
    view.colorize = [](std::uint32_t, std::string_view line, SColorRun* pRuns, int& n) {
        if (pRuns && line == "int x; // c") {
            pRuns[n++] = {0, TCLR_KEYWORD};
            pRuns[n++] = {3, TCLR_NORMAL_TEXT};
            pRuns[n++] = {7, TCLR_SPARE};  // several runs at one start: the last wins
            pRuns[n++] = {7, TCLR_COMMENT};
        }
        if (pRuns && line == "abcd")
            pRuns[n++] = {2, TCLR_STRING};
        return 0u;
    };
    Open("int x; // c\nabcd\nplain");
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    const int right = wnd.client.right;
    // The slices begin at bytes 0, 3 and 7, which gives x = 60, 84 and 116, and the 11 characters
    // end at 148.
    EXPECT_EQ(TextPieces(dc, 0), (std::vector<SPiece>{
                                     {'T', 60, 0, "int", RGB(86, 156, 214), kBack},
                                     {'T', 84, 0, " x; ", kNormal, kBack},
                                     {'T', 116, 0, "// c", RGB(255, 127, 36), kBack},
                                     {'F', 148, right, {}, 0, kEmpty},
                                 }));
    // The single run starts at 2, so the text before it falls back to the normal colour.
    EXPECT_EQ(TextPieces(dc, 1), (std::vector<SPiece>{
                                     {'T', 60, 0, "ab", kNormal, kBack},
                                     {'T', 76, 0, "cd", RGB(250, 160, 122), kBack},
                                     {'F', 92, right, {}, 0, kEmpty},
                                 }));
    EXPECT_EQ(TextPieces(dc, 2)[0].text, "plain");
}

TEST_F(ViewTest, SelectionCellsAcrossLines)
{
    Open("ab\n\ncd\nef");
    Select({1, 0}, {1, 2});
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    const int right = wnd.client.right;
    // The slices are cut at the selection's edge, and a selected line break shows as one more
    // cell, 76 to 84, past the last character.
    EXPECT_EQ(TextPieces(dc, 0), (std::vector<SPiece>{
                                     {'T', 60, 0, "a", kNormal, kBack},
                                     {'T', 68, 0, "b", kSelText, kSelBack},
                                     {'F', 76, 84, {}, 0, kSelBack},  // the line break
                                     {'F', 84, right, {}, 0, kEmpty},
                                 }));
    EXPECT_EQ(TextPieces(dc, 1), (std::vector<SPiece>{
                                     {'F', 60, 68, {}, 0, kSelBack},  // selected empty line
                                     {'F', 68, right, {}, 0, kEmpty},
                                 }));
    // The selection ends inside this line, so its break is not part of it.
    EXPECT_EQ(TextPieces(dc, 2), (std::vector<SPiece>{
                                     {'T', 60, 0, "c", kSelText, kSelBack},
                                     {'T', 68, 0, "d", kNormal, kBack},
                                     {'F', 76, right, {}, 0, kEmpty},  // no break cell
                                 }));

    // Without the focus the selection is not shown, unless a find dialog keeps it.
    view.OnKillFocus();
    CFakeCanvas dc2;
    view.OnDraw(dc2, wnd.client);
    // With the selection hidden the row is one slice again, no longer cut between "a" and "b".
    EXPECT_EQ(TextPieces(dc2, 0)[0].text, "ab");
    view.m_bKeepSelectionShown = true;
    CFakeCanvas dc3;
    view.OnDraw(dc3, wnd.client);
    // Index 1 is the selected "b", which is there only because the row has been cut again.
    EXPECT_EQ(TextPieces(dc3, 0)[1].crBack, kSelBack);
}

TEST_F(ViewTest, TabsExpandToTheStopsOfTheWholeLine)
{
    Open("abcdef\tg\nabcd\tg\n\xE4\xB8\xAD\tz");
    std::string s;
    // The arguments are line, first byte, byte count and the output. The tab follows six cells and
    // reaches the stop at 8, hence two spaces, although the slice itself begins with the tab.
    view.ExpandTabs(0, 6, 1, s);
    EXPECT_EQ(s, "  ");
    view.ExpandTabs(1, 4, 1, s);
    EXPECT_EQ(s, "    ");
    // The character fills 2 cells with its 3 bytes, and stops are counted in cells, so the tab
    // adds two spaces to reach 4.
    view.ExpandTabs(2, 0, 5, s);
    EXPECT_EQ(s, "\xE4\xB8\xAD  z");
    // The output is replaced and not added to: an empty slice clears what the call before left
    // there.
    view.ExpandTabs(0, 0, 0, s);
    EXPECT_EQ(s, "");

    // A tab split across a selection edge still lines up.
    Select({6, 0}, {7, 0});
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    const auto row = TextPieces(dc, 0);
    ASSERT_GE(row.size(), 3u);
    // The selected tab is a slice of its own, yet its width still comes from its place in the
    // line: 6 cells before it, 2 in it, so "g" starts at cell 8.
    EXPECT_EQ(row[1], (SPiece{'T', 60 + 6 * cx, 0, "  ", kSelText, kSelBack}));
    EXPECT_EQ(row[2], (SPiece{'T', 60 + 8 * cx, 0, "g", kNormal, kBack}));
}

TEST_F(ViewTest, ScrolledRightTextIsClippedAtTheMargin)
{
    Open("abcdefghij\n\xE4\xB8\xAD" "x");
    view.ScrollToFirstColumn(2, true);
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    const auto row0 = TextPieces(dc, 0);
    ASSERT_FALSE(row0.empty());
    EXPECT_EQ(row0[0].text, "cdefghij");
    EXPECT_EQ(row0[0].x, 60);
    // A wide character cut by the margin is still passed whole, clipped.
    view.ScrollToFirstColumn(1, true);
    CFakeCanvas dc2;
    view.OnDraw(dc2, wnd.client);
    const auto row1 = TextPieces(dc2, 1);
    ASSERT_FALSE(row1.empty());
    EXPECT_EQ(row1[0].text, "\xE4\xB8\xAD" "x");
    // One cell of the two is scrolled away, so the text starts at 52, and the clip at 60 keeps it
    // off the margin.
    EXPECT_EQ(row1[0].x, 60 - cx);
    // Line numbers do not move.
    for (const auto& c : dc2.Row(0)) {
        if (c.kind == CFakeCanvas::Cells && c.text == "0") {
            EXPECT_EQ(c.x, 0);
        }
    }
}

// The amount handed to the canvas depends on the window's width, 20 columns here, and not on the
// 1000 characters of the line.
TEST_F(ViewTest, LongLinesPassOnlyTheVisibleCells)
{
    Open(std::string(1000, 'z'), 20, 2);
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    const auto row = TextPieces(dc, 0);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[0].text.size(), 21u);  // 20 visible cells and the one cut by the edge
}

TEST_F(ViewTest, Utf8CellsAndInvalidBytesAdvanceByCells)
{
    Open("\xE4\xB8\xAD\xFF" "a");
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    const auto row = TextPieces(dc, 0);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].text, "\xE4\xB8\xAD\xFF" "a");
    EXPECT_EQ(row[1].x, 60 + 4 * cx);  // 2 + 1 + 1 cells
}

TEST_F(ViewTest, ColourTable)
{
    Open("");
    const COLORREF expected[] = {
        RGB(37, 37, 38),   RGB(37, 37, 38),   RGB(200, 200, 200), RGB(51, 51, 51),
        RGB(204, 187, 170), RGB(255, 255, 255), RGB(86, 156, 214), RGB(255, 127, 36),
        RGB(239, 189, 105), RGB(245, 222, 179), RGB(250, 160, 122), RGB(176, 196, 222),
    };
    // All twelve entries in index order. An index outside 0 to 11 is no error and gives the string
    // colour, as the two checks after the loop show.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(view.ColorOfIndex(i), expected[i]) << i;
    EXPECT_EQ(view.ColorOfIndex(-1), expected[TCLR_STRING]);
    EXPECT_EQ(view.ColorOfIndex(12), expected[TCLR_STRING]);
    // Red is in the lowest byte, so the hexadecimal value reads backwards.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}

TEST_F(ViewTest, PaintingDeepInTheTextWalksStatesOnce)
{
    view.colorize = [](std::uint32_t s, std::string_view line, SColorRun*, int&) {
        return s + (line.empty() ? 0 : 1);
    };
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "x\n";
    Open(text);
    view.ScrollToFirstLine(150, true);
    CFakeCanvas dc;
    view.nStateOnlyCalls = 0;
    view.OnDraw(dc, wnd.client);
    // Lines above the window are parsed for their state alone, since the first visible line needs
    // the state before it. The visible lines yield their state along with their colours and are
    // not counted.
    EXPECT_EQ(view.nStateOnlyCalls, 150);  // lines 0..149, once
    view.nStateOnlyCalls = 0;
    view.OnDraw(dc, wnd.client);
    // The end states are kept after the first paint, so a second one finds them and parses nothing
    // above the window.
    EXPECT_EQ(view.nStateOnlyCalls, 0);
    EXPECT_EQ(view.GetLineEndState(170), 171u);
}

TEST_F(ViewTest, OnlyRowsInTheClipArePainted)
{
    Open("a\nb\nc\nd");
    CFakeCanvas dc;
    view.OnDraw(dc, CRect(0, 2 * cy, 100, 3 * cy));
    // The clip is exactly row 2. Fills are placed by their rectangle and the other calls by y, so
    // the row is read from a different field for each kind.
    for (const auto& c : dc.calls)
        EXPECT_EQ(c.kind == CFakeCanvas::Fill ? c.rc.top : c.y, 2 * cy);
    // Without this, a view that painted nothing would pass the loop above.
    EXPECT_FALSE(dc.calls.empty());
}

// Numbers count from 0, so the last line's is the widest; with a blank cell after it, it
// must fit in the margin, which otherwise keeps its 60 pixels.
TEST_F(ViewTest, TheMarginWidensOnlyWhenTheLastNumberDoesNotFit)
{
    struct Case {
        int nLines;
        int cx;
        int nWidth;
    };
    // The width is the digits of the last number plus one blank, times the cell width, but at
    // least 60. A million lines end with 999999: 7 cells of 8 make 56, so 60 stays; one line more
    // has 7 digits and needs 64. With cells of 20, 100 lines just fit in 60 and 101 need 80.
    const Case cases[] = {
        {1, 8, 60},           {11, 8, 60},          {1'000'000, 8, 60},
        {1'000'001, 8, 64},   {10'000'000, 8, 64},  {10'000'001, 8, 72},
        {100'000'001, 8, 80}, {2'147'483'647, 8, 88},
        {100, 20, 60},        {101, 20, 80},        {0, 20, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCrystalTextView::MarginWidthFor(c.nLines, c.cx), c.nWidth)
            << c.nLines << " lines, cells " << c.cx;

    // A line more moves the text of every row right; a line less moves it back.
    wnd.cell = {20, cy};
    // With cells of 20 pixels, 100 lines are the most that fit in 60, so one added line is enough
    // to cross the limit.
    Open(Numbered(100));
    CFakeCanvas before;
    view.OnDraw(before, wnd.client);
    EXPECT_EQ(TextPieces(before, 0).front().x, 60);
    const int nColumns = view.VisibleColumnCount();

    struct Step {
        std::function<void()> edit;
        int nMargin;
    };
    const Step steps[] = {
        {[&] { Insert({7, 99}, "\nlast"); }, 80},
        {[&] { Delete({7, 99}, {4, 100}); }, 60},
    };
    for (const Step& s : steps) {
        wnd.ClearLog();
        s.edit();
        SCOPED_TRACE(buf.LineCount());
        EXPECT_EQ(view.MarginWidth(), s.nMargin);
        // The text of all rows moves sideways, so repainting the edited lines alone would leave
        // the others at the old place.
        EXPECT_TRUE(std::any_of(wnd.invalidated.begin(), wnd.invalidated.end(),
                                [&](const auto& inv) { return inv.rc == wnd.client; }));
        // The margin takes its room from the text: 20 pixels more are one column of 20 less, and
        // the count returns with the old width.
        EXPECT_EQ(view.VisibleColumnCount(), nColumns - (s.nMargin - 60) / 20);
        // Hit testing has to follow the same margin as painting: a point one cell right of it is
        // column 1 at either width.
        EXPECT_EQ(view.CharAtClientPoint({s.nMargin + 20, 0}), CPoint(1, 0));
        CFakeCanvas dc;
        view.OnDraw(dc, wnd.client);
        EXPECT_EQ(TextPieces(dc, 0).front().x, s.nMargin);
        EXPECT_EQ(TextPieces(dc, 0).front().text, "line 0");
    }
}
