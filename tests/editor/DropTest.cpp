/*
 * Plays the platform's part in drag and drop against the target an edit view registers with its
 * fake window. The tests check the answered effects, the grey caret, edge scrolling, the resulting
 * text and the undo groups. Some call the target directly; others let a view start a drag and run
 * DragOnto inside the window's onDrop hook, so the drop lands while the source is still dragging.
 * The hook must store the outcome in wnd.nEffect before it returns, because the source view
 * removes its text only on a move.
 */
#include "EditViewTestSupport.h"

#include "editor/CEditDropTargetImpl.h"

#include <optional>

namespace {

// What a drag carries: text, or nothing the editor can take (files, pictures).
struct SFakeData final : CDataObject {
    // Unset means no text at all. An empty string still counts as available text, and it is the
    // drop that refuses it.
    std::optional<std::string> text;
    bool IsTextAvailable() const override { return text.has_value(); }
    bool GetText(std::string& out) const override
    {
        if (!text)
            return false;
        out = *text;
        return true;
    }
};

SFakeData Dragged(std::string_view s)
{
    SFakeData d;
    d.text = std::string(s);
    return d;
}

// Size of one character cell. At(3, 1) gives (60 + 3 * cx + 1, cy + 1), one pixel inside column 3
// of row 1, as the text starts at x 60.
constexpr int cx = CFakeWindow::kCx, cy = CFakeWindow::kCy;

// Inside the cell of a character position (column relative to the scroll).
CPoint At(int nColumn, int nRow) { return {60 + nColumn * cx + 1, nRow * cy + 1}; }

class DropTest : public EditViewTest {
protected:
    CDropTarget& Target()
    {
        EXPECT_TRUE(wnd.pDropTarget);
        return *wnd.pDropTarget;
    }
    // The platform's side of one drag over target: enter, one move to point, drop. The
    // answer of the drop is what the source learns.
    static int DragOnto(CDropTarget& target, const CDataObject& data, CPoint point, unsigned keys)
    {
        // Scroll is asked before enter, so a target must cope with OnDragScroll while no drag has
        // entered it.
        target.OnDragScroll(keys, point);
        target.OnDragEnter(data, keys, point);
        target.OnDragScroll(keys, point);
        const int nEffect = target.OnDragOver(data, keys, point);
        // A refused position ends in a leave instead of a drop, which also takes the grey caret
        // away.
        if (nEffect == DROPEFFECT_NONE) {
            target.OnDragLeave();
            return DROPEFFECT_NONE;
        }
        // A drop that returns false is reported as no effect; otherwise a moving source would
        // delete text that nobody took.
        return target.OnDrop(data, nEffect, point) ? nEffect : DROPEFFECT_NONE;
    }
    // Drags the selection of this view (pressed inside it at pressAt) and drops it at
    // point of this view with the given keys.
    void DragSelectionTo(CPoint pressAt, CPoint point, unsigned keys)
    {
        // The hook stays in wnd after this function returns, so point and keys are captured by
        // value. It runs inside the OnMouseMove call below.
        wnd.onDrop = [this, point, keys] {
            wnd.nEffect = DragOnto(Target(), Dragged(wnd.dragged), point, keys);
        };
        view.OnLButtonDown(MK_LBUTTON, pressAt);
        view.OnMouseMove(MK_LBUTTON, CPoint(pressAt.x + 1, pressAt.y));
        // The counter is not reset here: a test that drags a second time must set wnd.nDrags to 0
        // first.
        ASSERT_EQ(wnd.nDrags, 1);
    }
    // Counts by undoing, so the history is empty and the text rolled back afterwards. Call it
    // after all checks of text and labels.
    int UndoGroups()
    {
        int n = 0;
        CPoint pt;
        while (buf.HasUndo() && buf.UndoGroup(pt))
            ++n;
        return n;
    }
};

} // namespace

TEST_F(DropTest, TheViewRegistersItsDropTargetWhileItHasAWindow)
{
    Open("text");
    ASSERT_TRUE(wnd.pDropTarget);
    EXPECT_EQ(wnd.pDropTarget, static_cast<CDropTarget*>(view.m_pDropHandler.get()));
    view.OnDestroy();
    EXPECT_FALSE(wnd.pDropTarget);
    EXPECT_FALSE(view.m_pDropHandler);

    CDragWindow refusing;
    // A window that refuses the registration does not make OnCreate fail; the view just keeps no
    // handler.
    refusing.bAcceptsDrops = false;
    CTestEditView other;
    other.pTestBuffer = &buf;
    EXPECT_EQ(other.OnCreate(&refusing), 0);
    EXPECT_FALSE(other.m_pDropHandler);
    other.OnDestroy();
}

TEST_F(DropTest, AnswersFollowTheDataTheKeysAndWhetherTheTextMayChange)
{
    Open("hello\nworld");
    SFakeData files;  // no text
    const SFakeData text = Dragged("x");
    struct Case {
        const char* name;
        const SFakeData* data;
        unsigned keys;
        bool bReadOnly, bNoDragDrop;
        int nEnter, nOver;
    };
    // Enter looks only at the data and the keys, so a read-only view still answers a move there.
    // Over also asks whether the text may change, and its answer decides about the grey caret and
    // the drop.
    const Case cases[] = {
        {"text", &text, 0, false, false, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {"ctrl", &text, MK_CONTROL, false, false, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {"files", &files, 0, false, false, DROPEFFECT_NONE, DROPEFFECT_NONE},
        {"read-only", &text, 0, true, false, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {"no drag-drop", &text, 0, false, true, DROPEFFECT_MOVE, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buf.SetReadOnly(c.bReadOnly);
        view.m_bNoDragDrop = c.bNoDragDrop;
        EXPECT_EQ(Target().OnDragEnter(*c.data, c.keys, At(1, 0)), c.nEnter);
        EXPECT_EQ(Target().OnDragOver(*c.data, c.keys, At(1, 0)), c.nOver);
        EXPECT_EQ(view.m_bDropCaretShown, c.nOver != DROPEFFECT_NONE);
        // The drop is called even after a refusal and must then return false and change nothing.
        // An accepted one puts "x" at column 1, giving "hxello".
        EXPECT_EQ(Target().OnDrop(*c.data, c.nOver, At(1, 0)), c.nOver != DROPEFFECT_NONE);
        EXPECT_FALSE(view.m_bDropCaretShown);
        EXPECT_EQ(Text(), c.nOver != DROPEFFECT_NONE ? "hxello\nworld" : "hello\nworld");
        // Restores the text for the next case; a refused drop has left nothing to undo.
        if (buf.HasUndo())
            Command(ID_EDIT_UNDO);
    }
    // The last case left drag-drop switched off, yet the scroll answer still follows the keys
    // alone.
    EXPECT_EQ(Target().OnDragScroll(MK_CONTROL, At(1, 1)), DROPEFFECT_COPY);
    EXPECT_EQ(Target().OnDragScroll(0, At(1, 1)), DROPEFFECT_MOVE);
}

TEST_F(DropTest, TheGreyCaretShowsTheDropPointAndTheCaretComesBackAfter)
{
    // With tabs four columns wide, 'a' is at column 4, 'b' at 5, 'c' at 8 and 'd' at 9, while
    // their byte offsets are 1, 2, 4 and 5.
    Open("\tab\tcd\nline two");
    Place({2, 1});
    ASSERT_TRUE(wnd.bCaretShown);
    Target().OnDragEnter(Dragged("x"), 0, At(5, 0));
    EXPECT_TRUE(view.m_bCaretSuppressed);
    EXPECT_TRUE(wnd.bGrayCaret);
    EXPECT_EQ(wnd.szCaret, CSize(2, cy));
    EXPECT_EQ(view.m_ptDropPoint, CPoint(2, 0));  // after the tab and 'a'
    EXPECT_EQ(wnd.ptCaret, CPoint(60 + 5 * cx, 0));
    EXPECT_TRUE(wnd.bCaretShown);
    // Only the drawn caret follows the drag. The view's own position stays put, so leaving can
    // bring it back.
    EXPECT_EQ(view.Caret(), CPoint(2, 1));

    // Scrolled right: the caret shows wherever the drop point's column is visible.
    view.ScrollToFirstColumn(4, true);
    // The first visible column is 4, so screen column 1 is text column 5: the same 'b' as before,
    // now drawn one cell from the margin.
    Target().OnDragOver(Dragged("x"), 0, At(1, 0));
    EXPECT_EQ(view.m_ptDropPoint, CPoint(2, 0));  // 'b', column 5
    EXPECT_EQ(wnd.ptCaret, CPoint(60 + cx, 0));
    EXPECT_TRUE(wnd.bCaretShown);
    Target().OnDragOver(Dragged("x"), 0, At(0, 1));
    EXPECT_EQ(view.m_ptDropPoint, CPoint(4, 1));
    EXPECT_TRUE(wnd.bCaretShown);
    view.ScrollToFirstColumn(6, true);
    // Screen column 2 plus the scroll of 6 gives text column 8, which is byte offset 4.
    Target().OnDragOver(Dragged("x"), 0, At(2, 0));  // 'c' at column 8
    EXPECT_EQ(view.m_ptDropPoint, CPoint(4, 0));
    EXPECT_TRUE(wnd.bCaretShown);
    view.ScrollToFirstColumn(0, true);

    Target().OnDragLeave();
    EXPECT_FALSE(view.m_bCaretSuppressed);
    EXPECT_FALSE(wnd.bGrayCaret);
    EXPECT_EQ(view.Caret(), CPoint(2, 1));
}

TEST_F(DropTest, TheEdgeBandsScrollOneStepAtATime)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += std::string(100, 'a' + i % 26) + (i < 39 ? "\n" : "");
    Open(text);
    const CRect r = wnd.client;
    struct Case {
        const char* name;
        CPoint point;
        int nFirstLine, nFirstColumn;  // before
        int nLineAfter, nColumnAfter;
    };
    const Case cases[] = {
        {"top", {300, 4}, 3, 0, 2, 0},
        {"top at 0", {300, 0}, 0, 0, 0, 0},
        {"below the top band", {300, 5}, 3, 0, 3, 0},
        {"bottom", {300, r.bottom - 5}, 3, 0, 4, 0},
        {"bottom at the last line", {300, r.bottom - 1}, 39, 0, 39, 0},
        {"above the bottom band", {300, r.bottom - 6}, 3, 0, 3, 0},
        {"left, in the margin", {30, 100}, 0, 7, 0, 6},
        {"left band's inner edge", {64, 100}, 0, 7, 0, 6},
        {"right of the left band", {65, 100}, 0, 7, 0, 7},
        {"right", {r.right - 5, 100}, 0, 7, 0, 8},
        {"right at the widest", {r.right - 1, 100}, 0, 99, 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.ScrollToFirstLine(c.nFirstLine, true);
        view.ScrollToFirstColumn(c.nFirstColumn, true);
        // Entering far from every edge scrolls nothing, so the single OnDragScroll below accounts
        // for the whole change.
        Target().OnDragEnter(Dragged("x"), 0, {300, 100});
        Target().OnDragScroll(0, c.point);
        EXPECT_EQ(view.FirstLine(), c.nLineAfter);
        EXPECT_EQ(view.FirstColumn(), c.nColumnAfter);
        EXPECT_TRUE(view.m_bDropCaretShown);
        Target().OnDragLeave();
    }
}

TEST_F(DropTest, AMoveWithinTheViewIsOneUndoStepAndCtrlCopies)
{
    for (const unsigned keys : {0u, unsigned(MK_CONTROL)}) {
        SCOPED_TRACE(keys);
        // DragSelectionTo expects exactly one drag, and this loop drags twice.
        wnd.nDrags = 0;
        Open("hello world\nsecond");
        Select({6, 0}, {11, 0});
        // Pressed on the 'o' of "world" and dropped at column 3 of "second", between "sec" and
        // "ond".
        DragSelectionTo(At(7, 0), At(3, 1), keys);
        EXPECT_EQ(Text(), keys ? "hello world\nsecworldond" : "hello \nsecworldond");
        // The dropped text ends up selected: five bytes from column 3 to 8, with the caret at its
        // end.
        EXPECT_EQ(view.SelFrom(), CPoint(3, 1));
        EXPECT_EQ(view.SelTo(), CPoint(8, 1));
        EXPECT_EQ(view.Caret(), CPoint(8, 1));
        EXPECT_EQ(UndoLabel(), "Drag And Drop");
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(Text(), "hello world\nsecond");
        EXPECT_FALSE(buf.HasUndo());
    }
}

TEST_F(DropTest, ADropIntoTheDraggedSelectionChangesNothing)
{
    Open("hello world\nsecond");
    Select({6, 0}, {11, 0});
    // Column 8 lies strictly inside the selection, 6 to 11. The drop is refused and the caret goes
    // to the drop point, not to the press at column 7.
    DragSelectionTo(At(7, 0), At(8, 0), 0);
    EXPECT_EQ(wnd.nEffect, DROPEFFECT_NONE);
    EXPECT_EQ(Text(), "hello world\nsecond");
    EXPECT_EQ(view.Caret(), CPoint(8, 0));
    EXPECT_EQ(view.SelFrom(), view.SelTo());
    EXPECT_FALSE(buf.HasUndo());

    // At its end (not inside): inserted and removed again, one group all the same.
    wnd.nDrags = 0;
    Select({6, 0}, {11, 0});
    // Column 11 is the selection's end, so the drop is accepted: the text becomes "hello
    // worldworld" and loses the first "world" again. It reads as before, but there is a group to
    // undo.
    DragSelectionTo(At(7, 0), At(11, 0), 0);
    EXPECT_EQ(wnd.nEffect, DROPEFFECT_MOVE);
    EXPECT_EQ(Text(), "hello world\nsecond");
    EXPECT_EQ(UndoLabel(), "Drag And Drop");
    EXPECT_EQ(UndoGroups(), 1);
}

TEST_F(DropTest, AMoveBetweenTwoDocumentsLeavesOneGroupInEach)
{
    Open("source text");
    // A second buffer with its own undo history: the insertion is recorded here and the removal in
    // the source buffer.
    CTestEditBuffer buf2;
    buf2.StartEmpty();
    int l = 0, c = 0;
    buf2.RawInsert(nullptr, 0, 0, "target", l, c);
    CFakeWindow wnd2;
    CTestEditView view2;
    view2.pTestBuffer = &buf2;
    view2.OnCreate(&wnd2);
    view2.OnInitialUpdate();
    ASSERT_TRUE(wnd2.pDropTarget);
    Select({0, 0}, {7, 0});
    wnd.onDrop = [&] { wnd.nEffect = DragOnto(*wnd2.pDropTarget, Dragged(wnd.dragged), At(6, 0), 0); };
    view.OnLButtonDown(MK_LBUTTON, At(2, 0));
    view.OnMouseMove(MK_LBUTTON, At(3, 0));
    EXPECT_EQ(BufferText(buf2), "targetsource ");
    EXPECT_EQ(Text(), "text");
    // Both labels are read before the groups are counted, because counting undoes them.
    std::string label;
    buf2.NextUndoLabel(label);
    EXPECT_EQ(label, "Drag And Drop");
    EXPECT_EQ(UndoLabel(), "Drag And Drop");
    EXPECT_EQ(UndoGroups(), 1);
    CPoint pt;
    int nGroups2 = 0;
    while (buf2.HasUndo() && buf2.UndoGroup(pt))
        ++nGroups2;
    EXPECT_EQ(nGroups2, 1);
    view2.OnDestroy();
}

TEST_F(DropTest, DroppedTextOfAnyShapeKeepsEveryByte)
{
    const std::string big(3 << 20, 'm');
    struct Case {
        const char* name;
        std::string dropped;
        std::string expected;  // lines joined by '\n'
    };
    // CR LF, LF and a lone CR each become one line break, which Text() shows as '\n'; other bytes
    // come through unchanged. The strings with a zero byte need an explicit length, as the
    // constructor would otherwise stop at the zero.
    const Case cases[] = {
        {"line ends of every kind", "a\r\nb\nc\rd", "<a\nb\nc\nd>"},
        {"ends with a line end", "x\n", "<x\n>"},
        {"zero byte", std::string("a\0b", 3), std::string("<a\0b>", 5)},
        {"invalid UTF-8", "\xff\xfe\xc3", "<\xff\xfe\xc3>"},
        {"Chinese", "中文", "<中文>"},
        {"megabytes", big, "<" + big + ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("<>");
        // No enter or over comes first: the drop must work out its position, between '<' and '>',
        // from the point alone.
        EXPECT_TRUE(Target().OnDrop(Dragged(c.dropped), DROPEFFECT_COPY, At(1, 0)));
        EXPECT_EQ(Text(), c.expected);
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(Text(), "<>");
    }
    // Nothing to insert: refused, so a moving source keeps its text.
    Open("<>");
    EXPECT_FALSE(Target().OnDrop(Dragged(""), DROPEFFECT_MOVE, At(1, 0)));
    EXPECT_FALSE(buf.HasUndo());
}

TEST_F(DropTest, AFailedMoveKeepsTheSourceText)
{
    Open("keep me\nline");
    buf.SetReadOnly(false);
    Select({0, 0}, {4, 0});
    // The target went away (its view closed) before the drop.
    CFakeWindow wnd2;
    CTestEditView view2;
    CTestEditBuffer buf2;
    buf2.StartEmpty();
    view2.pTestBuffer = &buf2;
    view2.OnCreate(&wnd2);
    CDropTarget* target = wnd2.pDropTarget;
    ASSERT_TRUE(target);
    target->OnDragEnter(Dragged("keep"), 0, At(0, 0));
    // Closing the view in mid-drag withdraws its target from the window and releases the handler,
    // so the pointer in target is not used after this.
    view2.OnDestroy();
    EXPECT_FALSE(wnd2.pDropTarget);
    // With no target registered, the hook reports no effect, and the source must keep its text.
    wnd.onDrop = [&] { wnd.nEffect = wnd2.pDropTarget ? DROPEFFECT_MOVE : DROPEFFECT_NONE; };
    view.OnLButtonDown(MK_LBUTTON, At(1, 0));
    view.OnMouseMove(MK_LBUTTON, At(2, 0));
    EXPECT_EQ(Text(), "keep me\nline");

    // A read-only target refuses the drop; the source keeps its text too.
    buf2.SetReadOnly(true);
    // Opening the view again registers a new target on the same window. It answers no effect over
    // the read-only buffer, so DragOnto ends with a leave.
    view2.OnCreate(&wnd2);
    view2.OnInitialUpdate();
    Select({0, 0}, {4, 0});
    wnd.onDrop = [&] { wnd.nEffect = DragOnto(*wnd2.pDropTarget, Dragged(wnd.dragged), At(0, 0), 0); };
    view.OnLButtonDown(MK_LBUTTON, At(1, 0));
    view.OnMouseMove(MK_LBUTTON, At(2, 0));
    EXPECT_EQ(wnd.nEffect, DROPEFFECT_NONE);
    EXPECT_EQ(Text(), "keep me\nline");
    EXPECT_EQ(BufferText(buf2), "");
    view2.OnDestroy();
}
