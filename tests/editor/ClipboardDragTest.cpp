/*
 * Drives an edit view with a fake window and clipboard to check copying, the status indicators and
 * dragging a selection out. A press inside the selection only arms a drag; the next mouse move
 * runs the whole drag before it returns. During that call the window records the dragged text and
 * the allowed effects and runs the onDrop hook, which may edit the buffer. The effect left in
 * wnd.nEffect then decides whether the view removes its text.
 */
#include "EditViewTestSupport.h"

// ---------------------------------------------------------------------------------------
// Copy and the status indicators

TEST_F(EditViewTest, CopyJoinsLinesWithCrLfWhateverTheLineEnding)
{
    for (int eol : {EOL_DOS, EOL_UNIX, EOL_MAC}) {
        Open("abc\ndef");
        buf.SetLineEnding(eol);
        Select(CPoint(1, 0), CPoint(2, 1));
        EXPECT_EQ(Update(ID_EDIT_COPY).m_enabled, true);
        Command(ID_EDIT_COPY);
        EXPECT_EQ(clip.content, "bc\r\nde");
        EXPECT_EQ(Text(), "abc\ndef");
    }
}

TEST_F(EditViewTest, CopyWithoutASelectionLeavesTheClipboardAlone)
{
    Open("abc");
    clip.content = "old";
    Place(CPoint(1, 0));
    EXPECT_EQ(Update(ID_EDIT_COPY).m_enabled, false);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(clip.content, "old");
    // The content check alone would miss a call that stored the same text again.
    EXPECT_EQ(clip.setCalls, 0);
}

TEST_F(EditViewTest, ClipboardOperationsWithoutAClipboardFail)
{
    Open("abc");
    view.SetClipboard(nullptr);
    std::string text = "kept";
    EXPECT_FALSE(view.ClipboardHasText());
    EXPECT_FALSE(view.CopyTextToClipboard("x"));
    EXPECT_FALSE(view.ReadTextFromClipboard(text));
    // A failed read must leave the caller's string as it was.
    EXPECT_EQ(text, "kept");
    view.SetClipboard(&clip);
    // With the clipboard back, empty text is still refused before any set call, so it cannot wipe
    // what is there.
    EXPECT_FALSE(view.CopyTextToClipboard(""));
    EXPECT_EQ(clip.setCalls, 0);
}

TEST_F(EditViewTest, CaretIndicatorCountsCharacters)
{
    struct Case {
        CPoint caret;
        const char* text;
    };
    const Case cases[] = {
        {{0, 2}, "Ln 3, Col 1"},
        {{2, 0}, "Ln 1, Col 3"},   // a tab before the caret is one column
        {{6, 1}, "Ln 2, Col 3"},   // so is a Chinese character
        {{7, 1}, "Ln 2, Col 4"},
    };
    // Caret x is a byte offset: 中 and 文 take three bytes each, so offset 6 is after two characters
    // and shows Col 3.
    Open("\tab\n中文x\n");
    for (const Case& c : cases) {
        Place(c.caret);
        EXPECT_EQ(Update(ID_EDIT_INDICATOR_READ).m_text, c.text);
    }
}

TEST_F(EditViewTest, LineEndingIndicatorNamesTheMode)
{
    Open("x");
    // 7 is none of the three modes: the indicator goes blank and disabled.
    const std::pair<int, const char*> modes[] = {
        {EOL_DOS, "DOS"}, {EOL_UNIX, "UNIX"}, {EOL_MAC, "MAC"}, {7, ""}};
    for (const auto& [mode, name] : modes) {
        buf.SetLineEnding(mode);
        const CCmdUI ui = Update(ID_EDIT_INDICATOR_POSITION);
        EXPECT_EQ(ui.m_text, name);
        EXPECT_EQ(ui.m_enabled, *name != '\0');
    }
    view.OnDestroy();
    const CCmdUI ui = Update(ID_EDIT_INDICATOR_POSITION);
    EXPECT_EQ(ui.m_text, "");
    EXPECT_EQ(ui.m_enabled, false);
}

// ---------------------------------------------------------------------------------------
// Dragging text out

class DragTest : public EditViewTest {
protected:
    // "hello world" / "second": "world" selected; a press on its 'o' arms the drag and the
    // next mouse move starts it.
    void SetUp() override
    {
        Open("hello world\nsecond");
        Select(CPoint(6, 0), CPoint(11, 0));
    }
    void Drag()
    {
        // Text starts at x 60, so this is two pixels into column 7, the 'o' of "world", which
        // starts at column 6.
        const CPoint pt(60 + 7 * CFakeWindow::kCx + 2, 2);
        view.OnLButtonDown(MK_LBUTTON, pt);
        EXPECT_TRUE(view.m_bDragPending);
        // One pixel of movement is enough. The drag is over when the call returns, so both flags
        // must be clear again.
        view.OnMouseMove(MK_LBUTTON, CPoint(pt.x + 1, pt.y));
        EXPECT_FALSE(view.m_bDragPending);
        EXPECT_FALSE(view.m_bDragSourceActive);
    }
};

TEST_F(DragTest, AMoveRemovesTheTextAndUndoesInOneStep)
{
    wnd.nEffect = DROPEFFECT_MOVE;
    Drag();
    EXPECT_EQ(wnd.nDrags, 1);
    EXPECT_EQ(wnd.dragged, "world");
    EXPECT_EQ(wnd.nAllowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(Text(), "hello \nsecond");
    EXPECT_EQ(UndoLabel(), "Drag And Drop");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "hello world\nsecond");
}

TEST_F(DragTest, ADropIntoTheSameBufferMovesTheText)
{
    // The drop lands before the dragged text; the range follows it and the removal and
    // the insertion are one undo step.
    wnd.nEffect = DROPEFFECT_MOVE;
    wnd.onDrop = [this] {
        EXPECT_TRUE(view.m_bDragSourceActive);
        int l = 0, c = 0;
        buf.EditInsert(&view, 1, 0, wnd.dragged, l, c, ACT_DRAG_DROP);
        // This insertion shifts "world" from columns 6-11 to 7-12. Removing the old range would
        // cut the wrong bytes.
        buf.EditInsert(&view, 0, 0, "<", l, c, ACT_DRAG_DROP);
    };
    Drag();
    EXPECT_EQ(Text(), "<hello \nworldsecond");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "hello world\nsecond");
    EXPECT_FALSE(buf.HasUndo());
}

TEST_F(DragTest, ACopyOrACancelLeavesTheText)
{
    for (int effect : {DROPEFFECT_COPY, DROPEFFECT_NONE}) {
        // The framework ran SetUp only once, so each effect reopens the text and selects "world"
        // again.
        SetUp();
        wnd.nEffect = effect;
        Drag();
        EXPECT_EQ(Text(), "hello world\nsecond");
        EXPECT_FALSE(buf.HasUndo());
    }
}

TEST_F(DragTest, AReleaseWithoutAMoveCollapsesTheSelectionAtTheClick)
{
    const CPoint pt(60 + 7 * CFakeWindow::kCx + 2, 2);
    view.OnLButtonDown(MK_LBUTTON, pt);
    // With no move since the press, the release acts as a plain click and puts the caret at column
    // 7.
    view.OnLButtonUp(0, pt);
    EXPECT_EQ(wnd.nDrags, 0);
    EXPECT_EQ(view.SelFrom(), CPoint(7, 0));
    EXPECT_EQ(view.SelTo(), CPoint(7, 0));
}

TEST(TextViewDrag, AReadOnlyTextViewOffersACopyOnly)
{
    CCrystalTextBuffer buf;
    buf.StartEmpty();
    int l = 0, c = 0;
    buf.RawInsert(nullptr, 0, 0, "hello world", l, c);
    CDragWindow wnd;
    wnd.nEffect = DROPEFFECT_MOVE;  // a target that would take a move anyway
    CTestTextView view;
    view.pTestBuffer = &buf;
    view.OnCreate(&wnd);
    view.OnInitialUpdate();
    view.SelectRange(CPoint(0, 0), CPoint(5, 0));
    view.OnLButtonDown(MK_LBUTTON, CPoint(60 + 2 * CFakeWindow::kCx, 2));
    view.OnMouseMove(MK_LBUTTON, CPoint(60 + 3 * CFakeWindow::kCx, 2));
    // The read-only view never offers a move, and it keeps its text even though the target answers
    // with one.
    EXPECT_EQ(wnd.nAllowed, DROPEFFECT_COPY);
    EXPECT_EQ(wnd.dragged, "hello");
    EXPECT_EQ(buf.LineView(0), "hello world");
    view.OnDestroy();
}
