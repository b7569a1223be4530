// Input-method composition inside the line, its commits as undo steps, and the caret
// staying on its character through every kind of scroll.
#include "EditViewTestSupport.h"
#include "FakeCanvas.h"

#include "platform/Utf8Cells.h"

#include <algorithm>

namespace {

// The text a row of the canvas shows right of the margin, in the order of its x positions.
std::string RowText(const CFakeCanvas& canvas, int nTop, int nMargin)
{
    std::vector<CFakeCanvas::SCall> cells;
    for (const CFakeCanvas::SCall& c : canvas.Row(nTop))
        if (c.kind == CFakeCanvas::Cells && c.x >= nMargin)
            cells.push_back(c);
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    std::string text;
    for (const auto& c : cells)
        text += c.text;
    return text;
}

} // namespace

TEST_F(EditViewTest, CompositionPushesTheRestOfTheLineAsideAndLeavesTheDocumentAlone)
{
    Open("abcdefghij\n\"x\"");
    struct Case {
        CPoint caret;
        const char* composing;
        int cursor;
        const char* shown;
    };
    const Case cases[] = {
        {CPoint(3, 0), "ni", 2, "abcnidefghij"},
        {CPoint(0, 0), "你hao", 3, "你haoabcdefghij"},
        {CPoint(10, 0), "ma", 1, "abcdefghijma"},
        {CPoint(2, 1), "，", 3, "\"x，\""}, // inside a string, the closing quote stays shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        view.PlaceCaret(c.caret);
        view.SetComposition(c.composing, c.cursor);
        CFakeCanvas canvas;
        view.OnDraw(canvas, wnd.GetClientRect());
        const int top = c.caret.y * view.LineHeight();
        EXPECT_EQ(RowText(canvas, top, view.MarginWidth()), c.shown);
        // The caret stands inside the composition, at its cursor.
        const int cells = utf8cells::ColumnsOf(c.composing, 4, std::size_t(c.cursor));
        EXPECT_EQ(wnd.ptCaret.x, view.ClientPointOfChar(c.caret).x + cells * view.CharWidth());
        view.SetComposition({}, 0);
    }
    EXPECT_EQ(Text(), "abcdefghij\n\"x\"");
    EXPECT_FALSE(buf.HasUndo());
}

// Overwriting, the character that the commit starts to replace is framed; inserting,
// nothing is.
TEST_F(EditViewTest, OverwritingTheCompositionFramesTheCharacterItReplacesFirst)
{
    Open("abc中ef");
    view.PlaceCaret(CPoint(3, 0));
    const auto frameParts = [&] {
        view.SetComposition("ni", 2);
        CFakeCanvas canvas;
        view.OnDraw(canvas, wnd.GetClientRect());
        view.SetComposition({}, 0);
        // Where the pre-edit ends: after abc and its two cells.
        const int left = view.ClientPointOfChar(CPoint(3, 0)).x + 2 * view.CharWidth();
        const CRect cell(left, 0, left + 2 * view.CharWidth(), view.LineHeight()); // 中
        int n = 0;
        for (const CFakeCanvas::SCall& c : canvas.calls)
            if (c.kind == CFakeCanvas::Fill && c.crBack == view.ColorOfIndex(TCLR_NORMAL_TEXT) && c.rc.top < cell.bottom &&
                c.rc.left >= cell.left && c.rc.right <= cell.right && c.rc.Width() > 0)
                ++n;
        return n;
    };
    EXPECT_EQ(frameParts(), 0);
    Command(ID_EDIT_TOGGLE_OVERWRITE);
    EXPECT_EQ(frameParts(), 4);
}

TEST_F(EditViewTest, ALongCompositionNearTheRightEdgeIsKeptInView)
{
    Open(std::string(76, 'a'));
    view.PlaceCaret(CPoint(76, 0));
    ASSERT_EQ(view.FirstColumn(), 0);
    const std::string pinyin = "zhonghuarenmingongheguo";
    view.SetComposition(pinyin, int(pinyin.size()));
    const int end = 76 + int(pinyin.size());
    EXPECT_GT(view.FirstColumn(), 0);
    EXPECT_LT(end, view.FirstColumn() + view.VisibleColumnCount() + 1);
    // The caret, at the composition's end, is on screen.
    EXPECT_LT(wnd.ptCaret.x, wnd.GetClientRect().right);
    EXPECT_GE(wnd.ptCaret.x, view.MarginWidth());
}

TEST_F(EditViewTest, EachInputMethodCommitIsAnUndoStepOfItsOwn)
{
    Open("");
    Type("int");
    view.SetComposition("ni", 2);
    view.OnCompositionCommit("你好");
    view.SetComposition("shi", 3);
    view.OnCompositionCommit("世界");
    EXPECT_EQ(view.Composition(), "");
    EXPECT_EQ(Text(), "int你好世界");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "int你好");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "int");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "");
    // ASCII typing keeps its rule: letters join, a space starts a group.
    Type("a");
    Type("b");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "");
}

TEST_F(EditViewTest, ACompositionOverASelectionRemovesItFirstAndOneUndoTakesBackBoth)
{
    Open("int hello = 1;");
    Type("x"); // an earlier group the commit must not join
    Select(CPoint(5, 0), CPoint(10, 0));
    view.SetComposition("ni", 2);
    // The pre-edit stands where the text will land: the selection is gone already.
    EXPECT_EQ(Text(), "xint  = 1;");
    EXPECT_EQ(view.Caret(), CPoint(5, 0));
    CFakeCanvas canvas;
    view.OnDraw(canvas, wnd.GetClientRect());
    EXPECT_EQ(RowText(canvas, 0, view.MarginWidth()), "xint ni = 1;");
    view.OnCompositionCommit("你好");
    EXPECT_EQ(Text(), "xint 你好 = 1;");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "xint hello = 1;");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "int hello = 1;");

    // A composition given up leaves the selection removed, one Undo away; the next commit
    // is a word of its own again.
    Select(CPoint(0, 0), CPoint(3, 0));
    view.SetComposition("a", 1);
    view.SetComposition({}, 0);
    EXPECT_EQ(Text(), " hello = 1;");
    view.SetComposition("b", 1);
    view.OnCompositionCommit("不");
    EXPECT_EQ(Text(), "不 hello = 1;");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), " hello = 1;");
}

TEST_F(EditViewTest, CaretStaysOnItsCharacterThroughEveryKindOfScroll)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    Open(text);
    for (int i = 0; i < 40; ++i)
        Command(ID_CARET_DOWN); // scrolls at the bottom, as Return would
    const auto onItsCharacter = [&](const char* what) {
        SCOPED_TRACE(what);
        const CPoint caret = view.Caret();
        if (caret.y >= view.FirstLine() && caret.y < view.FirstLine() + view.VisibleLineCount()) {
            EXPECT_EQ(wnd.ptCaret, view.ClientPointOfChar(caret));
        }
    };
    onItsCharacter("after moving down");
    view.OnVScroll(SB_LINEUP, 0);
    onItsCharacter("line up");
    view.OnVScroll(SB_LINEDOWN, 0);
    onItsCharacter("line down");
    view.ScrollToFirstLine(view.FirstLine() - 3, true); // a notch of the wheel
    onItsCharacter("wheel");
    view.OnVScroll(SB_PAGEUP, 0);
    onItsCharacter("page up");
    view.OnHScroll(SB_LINERIGHT, 0);
    onItsCharacter("right");
    view.OnHScroll(SB_LINELEFT, 0);
    onItsCharacter("left");
}
