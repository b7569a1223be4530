/*
 * Feeds mouse messages straight to a text view on a fake window and checks the selection, caret,
 * capture, autoscroll timer and cursor shape that follow. A gesture is a press, then moves, then a
 * release, and the view keeps a selecting mode between them, so the order of the calls matters.
 * Held keys and the cursor position are read from fields of the fake window and have to be set
 * before the message that uses them. Positions are (column, line) with the column counted in
 * bytes, while mouse points are in client pixels.
 */
#include "ViewTestSupport.h"

namespace {

// A view that counts drags started out of it.
class CDragCountingView : public CTestTextView {
public:
    // The override below raises this count without calling the base class, so a test sees that a
    // drag would begin and none is carried out.
    int nDrags = 0;

protected:
    void BeginTextDrag() override { ++nDrags; }
};

} // namespace

class MouseTest : public ViewTest {
protected:
    // Lines: "alpha beta" / "gamma" / "delta epsilon" / "" / "zeta"
    void SetUp() override { Open("alpha beta\ngamma\ndelta epsilon\n\nzeta"); }

    // The modifiers are held for the press alone and cleared straight after it, so the moves and
    // the release that follow run with no keys down. A mode chosen by Ctrl or Shift must therefore
    // be remembered by the view from the press.
    void Down(CPoint pt, bool bShift = false, bool bCtrl = false)
    {
        SetKeys(bShift, bCtrl);
        view.OnLButtonDown(0, pt);
        SetKeys(false, false);
    }
    // Replaces the whole set of held keys, so nothing is left over from an earlier call.
    void SetKeys(bool bShift, bool bCtrl)
    {
        wnd.keysDown.clear();
        if (bShift)
            wnd.keysDown.insert(VK_SHIFT);
        if (bCtrl)
            wnd.keysDown.insert(VK_CONTROL);
    }
    // The ends are compared as the view stores them, not sorted: after a drag backwards, `from`
    // can lie after `to` in the text.
    void ExpectSelection(CPoint from, CPoint to, CPoint caret)
    {
        EXPECT_EQ(view.SelFrom(), from);
        EXPECT_EQ(view.SelTo(), to);
        EXPECT_EQ(view.Caret(), caret);
    }
};

TEST_F(MouseTest, ClickPlacesTheCaretAtTheNearestBoundary)
{
    struct Case {
        CPoint pt;
        CPoint pos;
    };
    // A cell is 8 pixels wide, so an offset of 3 is still the left half and 4 rounds up to the
    // next boundary. Column 40 is cut to the 5 bytes of "gamma", and a point ten rows down falls
    // on the last line, 4.
    const Case cases[] = {
        {{margin + 3 * cx, 0}, {3, 0}},
        {{margin + 3 * cx + 3, 0}, {3, 0}},  // left half of cell 3
        {{margin + 3 * cx + 4, 0}, {4, 0}},  // right half
        {{margin + 40 * cx, cy + 2}, {5, 1}},
        {{margin + 2, 10 * cy}, {0, 4}},
    };
    for (const Case& c : cases) {
        Down(c.pt);
        view.OnLButtonUp(0, c.pt);
        ExpectSelection(c.pos, c.pos, c.pos);
        EXPECT_EQ(view.SelPivot(), c.pos);
    }
}

// The press takes the capture and starts the 100 ms autoscroll timer; the release has to undo
// both. The pivot (3, 0) stays as the `from` end even when the mouse passes behind it.
TEST_F(MouseTest, DragSelectsByCharactersAndReleases)
{
    Down(Cell(3, 0));
    EXPECT_TRUE(wnd.bCaptured);
    EXPECT_EQ(wnd.timers.count(CCrystalTextView::TIMER_AUTOSCROLL), 1u);
    EXPECT_EQ(wnd.timerPeriod, 100u);
    EXPECT_TRUE(view.IsMouseSelecting());
    view.OnMouseMove(MK_LBUTTON, Cell(4, 2));
    ExpectSelection({3, 0}, {4, 2}, {4, 2});
    view.OnMouseMove(MK_LBUTTON, Cell(1, 0));  // back before the pivot
    ExpectSelection({3, 0}, {1, 0}, {1, 0});
    view.OnLButtonUp(0, Cell(9, 4));  // the release point itself is not used
    ExpectSelection({3, 0}, {1, 0}, {1, 0});
    EXPECT_FALSE(wnd.bCaptured);
    EXPECT_TRUE(wnd.timers.empty());
    EXPECT_FALSE(view.IsMouseSelecting());
}

// The plain click sets the pivot at (2, 0); the second click, with Shift, moves the other end and
// leaves the pivot where it was.
TEST_F(MouseTest, ShiftClickExtendsFromThePivot)
{
    Down(Cell(2, 0));
    view.OnLButtonUp(0, Cell(2, 0));
    Down(Cell(3, 2), true);
    view.OnLButtonUp(0, Cell(3, 2));
    ExpectSelection({2, 0}, {3, 2}, {3, 2});
    EXPECT_EQ(view.SelPivot(), CPoint(2, 0));
}

TEST_F(MouseTest, CtrlClickSelectsWholeWords)
{
    Down(Cell(7, 0), false, true);  // inside "beta"
    ExpectSelection({6, 0}, {10, 0}, {10, 0});
    view.OnMouseMove(MK_LBUTTON, Cell(2, 2));  // forward into "delta"
    ExpectSelection({6, 0}, {5, 2}, {5, 2});
    view.OnMouseMove(MK_LBUTTON, Cell(2, 0));  // backward into "alpha"
    // Backward, the pressed word must stay selected, so the range goes from the start of "alpha"
    // to the end of "beta". Unlike a drag by characters, it is stored in text order, with the
    // caret at its later end.
    ExpectSelection({0, 0}, {10, 0}, {10, 0});
    view.OnLButtonUp(0, Cell(2, 0));
    ExpectSelection({0, 0}, {10, 0}, {10, 0});
}

TEST_F(MouseTest, MarginSelectsWholeLines)
{
    Down({5, cy + 3});  // margin, row 1
    ExpectSelection({0, 2}, {0, 1}, {0, 1});
    EXPECT_TRUE(wnd.bCaptured);
    view.OnMouseMove(MK_LBUTTON, {5, 3 * cy + 3});
    ExpectSelection({0, 4}, {0, 1}, {0, 3});
    view.OnMouseMove(MK_LBUTTON, {5, 3});  // above the pivot
    ExpectSelection({0, 0}, {0, 2}, {0, 0});
    view.OnLButtonUp(0, {5, 2 * cy + 3});
    ExpectSelection({0, 3}, {0, 1}, {0, 3});
    EXPECT_FALSE(wnd.bCaptured);

    // The last line's end is its own end, not the next line's start.
    Down({5, 4 * cy});
    ExpectSelection({4, 4}, {0, 4}, {0, 4});
    view.OnLButtonUp(0, {5, 4 * cy});
}

TEST_F(MouseTest, LeavingTheMarginTurnsLinesIntoCharacters)
{
    Down({5, cy});
    view.OnMouseMove(MK_LBUTTON, Cell(2, 2));
    EXPECT_EQ(wnd.cursor, EViewCursor::IBeam);
    ExpectSelection({0, 1}, {2, 2}, {2, 2});
    view.OnMouseMove(MK_LBUTTON, {5, 3 * cy});  // back in the margin: still characters
    ExpectSelection({0, 1}, {0, 3}, {0, 3});
    view.OnLButtonUp(0, {5, 3 * cy});
    ExpectSelection({0, 1}, {0, 3}, {0, 3});
}

// Everything is selected by the press itself. No capture is taken, so no drag follows and the test
// needs no release.
TEST_F(MouseTest, CtrlClickInTheMarginSelectsAll)
{
    Down({5, cy}, false, true);
    ExpectSelection({0, 0}, {4, 4}, {4, 4});
    EXPECT_FALSE(wnd.bCaptured);
}

// Press, release, double click, release is the order in which Windows sends these messages. From
// column 8 the word is "beta", 6 to 10; over "epsilon" the far end goes to 13, the end of that
// word.
TEST_F(MouseTest, DoubleClickSelectsAWordAndDragsByWords)
{
    Down(Cell(8, 0));
    view.OnLButtonUp(0, Cell(8, 0));
    view.OnLButtonDblClk(0, Cell(8, 0));
    ExpectSelection({6, 0}, {10, 0}, {10, 0});
    EXPECT_TRUE(view.IsMouseSelecting());
    view.OnMouseMove(MK_LBUTTON, Cell(8, 2));  // inside "epsilon"
    ExpectSelection({6, 0}, {13, 2}, {13, 2});
    view.OnLButtonDblClk(0, Cell(1, 0));  // ignored while selecting
    ExpectSelection({6, 0}, {13, 2}, {13, 2});
    view.OnLButtonUp(0, Cell(8, 2));
    EXPECT_FALSE(view.IsMouseSelecting());
}

// A double click on Chinese selects the run of CJK characters up to punctuation or another
// script; on spaces it selects nothing.
TEST_F(MouseTest, DoubleClickSelectsARunOfChineseAndNothingOnSpaces)
{
    Open("ab   cd\n中文\n你好，世界!\nab中文cd");
    const struct {
        const char* what;
        CPoint click, from, to;
    } cases[] = {
        {"between two spaces", Cell(3, 0), {3, 0}, {3, 0}},
        {"between the two characters", Cell(2, 1), {0, 1}, {6, 1}},
        {"after the full-width comma", Cell(7, 2), {9, 2}, {15, 2}},
        {"on the first of two characters after ASCII", Cell(2, 3), {2, 3}, {8, 3}},
        {"on the ASCII before them", Cell(1, 3), {0, 3}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view.OnLButtonDblClk(0, c.click);
        ExpectSelection(c.from, c.to, c.to);
        // A double click is ignored while a selection is in progress, so without this release the
        // next case would change nothing.
        view.OnLButtonUp(0, c.click);
    }
}

TEST_F(MouseTest, ClickInsideTheSelectionCollapsesItOrStartsADrag)
{
    CDragCountingView dragView;
    CFakeWindow dragWnd;
    dragView.pTestBuffer = &buf;
    dragView.OnCreate(&dragWnd);
    dragView.OnInitialUpdate();
    dragView.OnSetFocus();

    // The pivot and caret are set by hand along with the range, so that every part starts from the
    // same state; the pivot (0, 0) is the one checked after the collapse.
    auto select = [&] {
        dragView.m_ptSelPivot = {0, 0};
        dragView.m_ptCaret = {5, 0};
        dragView.SelectRange({0, 0}, {5, 0});
    };
    select();
    dragView.OnLButtonDown(0, Cell(2, 0));
    // A press inside the selection waits: a release in place collapses it, a move starts a drag.
    // Until then neither capture nor selection changes.
    EXPECT_FALSE(dragWnd.bCaptured);
    EXPECT_EQ(dragView.SelTo(), CPoint(5, 0));  // nothing changes on the press
    dragView.OnLButtonUp(0, Cell(2, 0));
    EXPECT_EQ(dragView.Caret(), CPoint(2, 0));
    EXPECT_EQ(dragView.SelFrom(), CPoint(2, 0));
    EXPECT_EQ(dragView.SelTo(), CPoint(2, 0));
    EXPECT_EQ(dragView.SelPivot(), CPoint(0, 0));  // the pivot is not moved
    EXPECT_EQ(dragView.nDrags, 0);

    select();
    dragView.OnLButtonDown(0, Cell(2, 0));
    dragView.OnMouseMove(MK_LBUTTON, Cell(3, 0));
    EXPECT_EQ(dragView.nDrags, 1);
    dragView.OnLButtonUp(0, Cell(3, 0));
    EXPECT_EQ(dragView.SelTo(), CPoint(5, 0));  // a drag leaves the selection alone

    // With dragging switched off a press inside the selection starts a new one.
    select();
    dragView.m_bNoDragDrop = true;
    dragView.OnLButtonDown(0, Cell(2, 0));
    EXPECT_TRUE(dragWnd.bCaptured);
    EXPECT_EQ(dragView.SelTo(), CPoint(2, 0));
    dragView.OnLButtonUp(0, Cell(2, 0));
}

TEST_F(MouseTest, RightClickMovesTheCaretOnlyOutsideTheSelection)
{
    Select({0, 0}, {5, 0});
    view.OnRButtonDown(0, Cell(2, 0));
    ExpectSelection({0, 0}, {5, 0}, {5, 0});
    view.OnRButtonDown(0, Cell(2, 1));
    ExpectSelection({2, 1}, {2, 1}, {2, 1});
    EXPECT_EQ(view.SelPivot(), CPoint(2, 1));
}

TEST_F(MouseTest, AutoscrollWhileTheMouseIsOutside)
{
    // The lines are 120 characters long, wider than the window, so that there is room to scroll
    // sideways too.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::string(120, 'a') + "\n";
    Open(text);
    view.ScrollToFirstLine(50, true);
    Down(Cell(3, 5));  // line 55
    struct Case {
        const char* name;
        CPoint cursor;
        int nFirstLine;
        int nFirstColumn;
    };
    const int bottom = wnd.client.bottom;
    const int right = wnd.client.right;
    // The cases depend on their order, each going on from where the last one scrolled: 50, 49, 48,
    // 45, 46, 49. Up to one row outside moves one line, further out three. The first pixel outside
    // is -1 above but `bottom` below, so -cy is still within one row and bottom + cy is just past
    // it.
    const Case cases[] = {
        {"just above", {margin + 8, -1}, 49, 0},
        {"one row above", {margin + 8, -cy}, 48, 0},
        {"more than a row above", {margin + 8, -cy - 1}, 45, 0},
        {"at the bottom edge", {margin + 8, bottom}, 46, 0},
        {"a row below", {margin + 8, bottom + cy}, 49, 0},
        {"right of the window", {right, 5}, 49, 1},
        {"left of the window", {-1, 5}, 49, 0},
        {"inside: nothing", {margin + 8, 5}, 49, 0},
    };
    for (const Case& c : cases) {
        wnd.ptCursor = c.cursor;
        view.OnTimer(CCrystalTextView::TIMER_AUTOSCROLL);
        EXPECT_EQ(view.FirstLine(), c.nFirstLine) << c.name;
        EXPECT_EQ(view.FirstColumn(), c.nFirstColumn) << c.name;
    }
    // Each scrolling tick extends the selection to the boundary under the cursor.
    wnd.ptCursor = {margin + 2 * cx, -1};
    view.OnTimer(CCrystalTextView::TIMER_AUTOSCROLL);
    EXPECT_EQ(view.FirstLine(), 48);
    ExpectSelection({3, 55}, {2, 48}, {2, 48});
    // The cursor is still above the window, so this tick would scroll if the timer's id were not
    // checked.
    view.OnTimer(999);  // someone else's timer
    EXPECT_EQ(view.FirstLine(), 48);
    view.OnLButtonUp(0, wnd.ptCursor);
}

// No release comes here: the loss of focus alone has to give back the capture, stop the timer and
// end the selecting mode.
TEST_F(MouseTest, LosingTheFocusEndsAMouseSelection)
{
    Down(Cell(1, 0));
    view.OnKillFocus();
    EXPECT_FALSE(wnd.bCaptured);
    EXPECT_TRUE(wnd.timers.empty());
    EXPECT_FALSE(view.IsMouseSelecting());
}

TEST_F(MouseTest, CursorShapes)
{
    Select({0, 0}, {5, 0});
    struct Case {
        CPoint pt;
        EViewCursor cursor;
    };
    // The arrow belongs to text inside the selection, from where a drag can start; the same row
    // past column 5 gets the text cursor.
    const Case cases[] = {
        {{10, 5}, EViewCursor::Margin},
        {Cell(2, 0), EViewCursor::Arrow},
        {Cell(7, 0), EViewCursor::IBeam},
        {Cell(2, 1), EViewCursor::IBeam},
    };
    for (const Case& c : cases) {
        wnd.ptCursor = c.pt;
        EXPECT_TRUE(view.OnSetCursor());
        EXPECT_EQ(wnd.cursor, c.cursor) << c.pt;
    }
    view.m_bNoDragDrop = true;
    wnd.cursor = EViewCursor::IBeam;
    wnd.ptCursor = Cell(2, 0);
    view.OnSetCursor();
    EXPECT_EQ(wnd.cursor, EViewCursor::IBeam);  // left as it was
}

TEST_F(MouseTest, MouseDoesNotChangeTheRememberedColumn)
{
    Open("abcdefgh\nabcdefgh\nabcdefgh");
    Place({6, 0});
    Command(ID_CARET_LEFT);  // remembers column 5
    Down(Cell(2, 1));
    view.OnLButtonUp(0, Cell(2, 1));
    Command(ID_CARET_DOWN);
    // Down goes to column 5, kept from the Left command, and not to column 2, where the click put
    // the caret.
    EXPECT_EQ(view.Caret(), CPoint(5, 2));
}
