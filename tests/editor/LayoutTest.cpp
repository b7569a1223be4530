/*
 * Checks how a view turns byte offsets into columns and pixels and back, with tabs, wide
 * characters, invalid bytes, scrolling and resizing. Positions are CPoint values with the byte
 * offset in x and the line in y, while client points are in pixels, with the text starting at the
 * margin. Further tests cover the edges of a view's life: no buffer, lines outside the text, a
 * change of font, and detaching from the buffer on destruction.
 */
#include "ViewTestSupport.h"

TEST_F(ViewTest, TabAndWideCharacterColumns)
{
    // a TAB b / U+4E2D a / U+4E2D TAB x / two invalid bytes then Z
    Open("a\tb\n\xE4\xB8\xAD" "a\n\xE4\xB8\xAD\tx\n\xFF\xFEZ");
    struct Case {
        int nLine, nChar, nColumn;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 4}, {0, 3, 5},
        {1, 3, 2}, {1, 4, 3},
        {2, 3, 2}, {2, 4, 4}, {2, 5, 5},
        {3, 1, 1}, {3, 2, 2}, {3, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.ColumnOfChar(c.nLine, c.nChar), c.nColumn)
            << c.nLine << ":" << c.nChar;
    EXPECT_EQ(view.LineColumnsAt(0), 5);
    EXPECT_EQ(view.LineColumnsAt(1), 3);
    EXPECT_EQ(view.LineColumnsAt(2), 5);
    EXPECT_EQ(view.LineColumnsAt(3), 3);
    EXPECT_EQ(view.WidestLineColumns(), 5);
}

TEST_F(ViewTest, CharAtColumnGivesTheNearestBoundary)
{
    Open("a\tb\n\xE4\xB8\xAD" "a\nabc");
    struct Case {
        int nLine, nColumn, nChar;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 3, 2}, {0, 4, 2}, {0, 5, 3}, {0, 40, 3},
        // Inside a wide character the caret goes after it, never between its bytes.
        {1, 1, 3}, {1, 2, 3}, {1, 3, 4}, {1, 9, 4},
        {2, 2, 2}, {2, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.CharAtColumn(c.nLine, c.nColumn), c.nChar)
            << c.nLine << ":" << c.nColumn;
}

TEST_F(ViewTest, CharAtClientPointFindsTheCellUnderThePoint)
{
    Open("a\tb\nxyz\n\xE4\xB8\xAD" "a");
    struct Case {
        CPoint pt;
        CPoint pos;
    };
    const Case cases[] = {
        {{margin, 0}, {0, 0}},
        {{margin + 7, 15}, {0, 0}},
        {{margin + 8, 0}, {1, 0}},      // first cell of the tab
        {{margin + 3 * 8, 0}, {1, 0}},  // last cell of the tab
        {{margin + 4 * 8, 0}, {2, 0}},
        {{margin + 500, 0}, {3, 0}},    // beyond the end
        {{10, 20}, {0, 1}},             // in the margin: column 0 of the row's line
        {{margin + 16, 1000}, {3, 2}},  // below the last line: the last line
        {{margin + 8, 40}, {0, 2}},     // second cell of a wide character: its start
        {{margin + 16, 40}, {3, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.CharAtClientPoint(c.pt), c.pos) << c.pt.x << "," << c.pt.y;
}

TEST_F(ViewTest, ClientPointOfCharFollowsTheScrollPosition)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "a\tbcdefghijklmnopqrstuvwxyz\n";
    Open(text);
    // Offset 2 follows the tab and so is at column 4. After scrolling by two lines and one column,
    // the same position is at column 3 of row 1.
    EXPECT_EQ(view.ClientPointOfChar({2, 3}), CPoint(margin + 4 * cx, 3 * cy));
    view.ScrollToFirstLine(2, true);
    view.ScrollToFirstColumn(1, true);
    EXPECT_EQ(view.ClientPointOfChar({2, 3}), CPoint(margin + 3 * cx, cy));
    // A position scrolled out of view still gets a point, here left of the text and above the
    // window, rather than being clamped.
    EXPECT_EQ(view.ClientPointOfChar({0, 0}), CPoint(margin - cx, -2 * cy));
    // The same point converts back.
    EXPECT_EQ(view.CharAtClientPoint(view.ClientPointOfChar({5, 7})), CPoint(5, 7));
}

TEST_F(ViewTest, VisibleCountsAndMarginWidth)
{
    Open("x", 50, 20);
    EXPECT_EQ(view.MarginWidth(), 60);
    EXPECT_EQ(view.VisibleLineCount(), 20);
    EXPECT_EQ(view.VisibleColumnCount(), 50);
    // The 5 and 15 extra pixels are less than one cell, so they must add neither a column nor a
    // row.
    wnd.client = CRect(0, 0, margin + 33 * cx + 5, 10 * cy + 15);
    view.OnSize(wnd.client.Width(), wnd.client.Height());
    EXPECT_EQ(view.VisibleLineCount(), 10);  // whole rows only
    EXPECT_EQ(view.VisibleColumnCount(), 33);
    view.SetShowMargin(false);
    EXPECT_EQ(view.MarginWidth(), 1);
    // With the margin hidden one pixel remains in front of the text: (329 - 1) / 8 gives 41
    // columns.
    EXPECT_EQ(view.VisibleColumnCount(), (margin + 33 * cx + 5 - 1) / cx);
}

// Lines outside the text, asked for by a caller that holds a stale line number, answer as
// an empty line without a buffer.
TEST_F(ViewTest, LinesOutsideTheTextAnswerAsEmpty)
{
    Open("ab\ncd");
    // Marks the last line, so that an answer taken from it by clamping the line number would show
    // a flag.
    buf.ChangeLineFlag(1, LINE_MARKED, true, false);
    // Before the first line, just past the last one, and far beyond it.
    for (const int nLine : {-1, 2, 1000}) {
        EXPECT_EQ(view.LineLengthAt(nLine), 0) << nLine;
        EXPECT_EQ(view.LineTextAt(nLine), nullptr) << nLine;
        EXPECT_EQ(view.LineFlagsAt(nLine), 0u) << nLine;
        EXPECT_EQ(view.LineView(nLine), "") << nLine;
    }
    EXPECT_EQ(view.LineLengthAt(1), 2);
    EXPECT_EQ(view.LineFlagsAt(1), LINE_MARKED);
}

TEST(ViewWithoutBuffer, AnswersAsOneEmptyLine)
{
    // Declared before the view, so the window is destroyed after it and the view's pointer stays
    // valid throughout.
    CFakeWindow wnd;
    CTestTextView view;
    view.ResetViewState();  // no window yet: no caret calls
    EXPECT_EQ(wnd.nCaretCreates, 0);
    view.OnCreate(&wnd);
    view.OnInitialUpdate();
    view.OnSetFocus();
    EXPECT_EQ(view.LineTotal(), 1);
    EXPECT_EQ(view.LineLengthAt(0), 0);
    EXPECT_EQ(view.LineTextAt(0), nullptr);
    EXPECT_EQ(view.LineFlagsAt(0), 0u);
    EXPECT_EQ(view.WidestLineColumns(), 0);
    // Filled beforehand to show that CopyRange replaces the old content even when the range is
    // empty.
    std::string text = "old";
    view.CopyRange({0, 0}, {0, 0}, text);
    EXPECT_EQ(text, "");
    // With one empty line there is nowhere to go, so both moves must leave the caret at the
    // origin.
    view.OnCommand(ID_CARET_RIGHT);
    view.OnCommand(ID_CARET_DOWN);
    EXPECT_EQ(view.Caret(), CPoint(0, 0));
    CFakeCanvas dc;
    view.OnDraw(dc, wnd.client);
    EXPECT_FALSE(dc.calls.empty());
    EXPECT_TRUE(wnd.bCaretShown);
}

TEST_F(ViewTest, CreateSetsTheDefaultFontAndFontChangesRemeasure)
{
    Open("abc");
    EXPECT_EQ(view.TextFont().lfFaceName, "FixedSys");
    EXPECT_EQ(view.TextFont().lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(view.LineHeight(), cy);
    ASSERT_FALSE(wnd.measured.empty());
    EXPECT_EQ(wnd.measured.back().lfWeight, FW_NORMAL);

    const int nMeasuredBefore = int(wnd.measured.size());
    wnd.ClearLog();
    SLogFont lf;
    lf.lfFaceName = "Courier";
    lf.lfHeight = 20;
    lf.lfWeight = FW_BOLD;  // the weight never reaches the screen
    view.SetTextFont(lf);
    ASSERT_FALSE(wnd.invalidated.empty());
    EXPECT_TRUE(wnd.invalidated.back().bErase);
    // The new font has to be measured again, since the cell size depends on it; the fake returns
    // the same cell for each font.
    EXPECT_GT(int(wnd.measured.size()), nMeasuredBefore);
    EXPECT_EQ(wnd.measured.back().lfFaceName, "Courier");
    EXPECT_EQ(wnd.measured.back().lfWeight, FW_NORMAL);
    // The stored font's weight is not used as it stands: measuring asks for normal weight, and
    // bold comes from the arguments of FontFor.
    EXPECT_EQ(view.FontFor(true, true).lfWeight, FW_BOLD);
    EXPECT_TRUE(view.FontFor(true, true).lfItalic);
    EXPECT_EQ(view.LineColumnsAt(0), 3);  // column caches survive a font change
}

TEST_F(ViewTest, DestroyDetachesFromTheBuffer)
{
    Open("abc");
    EXPECT_EQ(buf.ViewCount(), 1);
    // Destroying the window ends both links, to the buffer and to the window, although the view
    // object itself lives on.
    view.OnDestroy();
    EXPECT_EQ(buf.ViewCount(), 0);
    EXPECT_EQ(view.GetBuffer(), nullptr);
    EXPECT_EQ(view.GetWindow(), nullptr);
}

TEST(ViewLifetime, ADestroyedViewLeavesItsBuffer)
{
    CCrystalTextBuffer buf;
    buf.StartEmpty();
    CFakeWindow wnd;
    {
        // The inner scope ends without OnDestroy, so only the view's destructor can take it off
        // the buffer's list.
        CTestTextView view;
        view.pTestBuffer = &buf;
        view.OnCreate(&wnd);
        view.OnInitialUpdate();
        EXPECT_EQ(buf.ViewCount(), 1);
    }
    EXPECT_EQ(buf.ViewCount(), 0);
    int l = 0, c = 0;
    // Edits after the view is gone: a stale entry in the buffer's list would make this call reach
    // a dead object.
    buf.EditInsert(nullptr, 0, 0, "x", l, c);  // no view left to notify
}
