/*
 * Sends Tab, Shift+Tab, Cut, Paste, Undo and Redo to an edit view and checks the text, caret,
 * selection, undo label and clipboard they leave. A test usually loads a text, sets the caret or
 * selection, runs Command and reads the outcome back from view, buf and clip. Undo then measures
 * the history: one step that restores the old text, with nothing left to undo, shows a single
 * group. Points hold the byte index first and the line second, and the expected values rest on tab
 * stops four columns apart.
 */
#include "EditViewTestSupport.h"

// ---------------------------------------------------------------------------------------
// Tab and Shift+Tab over blocks of lines

namespace {

const char* const kSeven = "l0\nl1\nline2\nline3\nline4\nl5\nl6";

// One selection and what Tab must make of it. from may lie after to, while selFrom and selTo are
// in text order.
struct BlockCase {
    const char* name;
    CPoint from, to;
    const char* result;
    CPoint selFrom, selTo;
};

} // namespace

TEST_F(EditViewTest, TabIndentsTheSelectedLines)
{
    // The selection grows to whole lines: {2, 2} to {2, 4} becomes {0, 2} to {0, 5}, the start of
    // the line after the block. A line touched only at index 0 stays out, so ending at {0, 5}
    // leaves l5 alone. The last line has none after it, so there the selection ends at index 3 of
    // "\tl6".
    const BlockCase cases[] = {
        {"middle to middle", {2, 2}, {2, 4},
         "l0\nl1\n\tline2\n\tline3\n\tline4\nl5\nl6", {0, 2}, {0, 5}},
        {"backwards", {2, 4}, {2, 2}, "l0\nl1\n\tline2\n\tline3\n\tline4\nl5\nl6", {0, 2},
         {0, 5}},
        {"ending at a line start", {2, 2}, {0, 5},
         "l0\nl1\n\tline2\n\tline3\n\tline4\nl5\nl6", {0, 2}, {0, 5}},
        {"into the last line", {0, 5}, {1, 6}, "l0\nl1\nline2\nline3\nline4\n\tl5\n\tl6",
         {0, 5}, {3, 6}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kSeven);
        Select(c.from, c.to);
        Command(ID_EDIT_INDENT_IN);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(view.SelFrom(), c.selFrom);
        EXPECT_EQ(view.SelTo(), c.selTo);
        EXPECT_EQ(view.Caret(), c.selTo);
        EXPECT_FALSE(view.m_bFreezeHScroll);
        EXPECT_EQ(UndoLabel(), "Indent");
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(Text(), kSeven);
        EXPECT_FALSE(buf.HasUndo());
    }
}

TEST_F(EditViewTest, TabIndentsEmptyLinesOfABlockToo)
{
    Open("a\n\nb");
    Select(CPoint(0, 0), CPoint(1, 2));
    Command(ID_EDIT_INDENT_IN);
    EXPECT_EQ(Text(), "\ta\n\t\n\tb");
}

TEST_F(EditViewTest, ShiftTabUnindentsTheSelectedLines)
{
    // Unindenting removes white space up to one stop, counted in columns and not in bytes. Two
    // spaces and a tab end at column 4 and go together; of five spaces one stays; a space and two
    // tabs lose the space and the first tab.
    const char* const text = "  \tx\n    y\nx\n\n\tz\n     w\n \t\tv";
    Open(text);
    Select(CPoint(1, 0), CPoint(2, 6));
    Command(ID_EDIT_INDENT_OUT);
    EXPECT_EQ(Text(), "x\ny\nx\n\nz\n w\n\tv");
    EXPECT_EQ(view.SelFrom(), CPoint(0, 0));
    EXPECT_EQ(view.SelTo(), CPoint(2, 6));
    EXPECT_EQ(UndoLabel(), "Indent");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), text);
}

TEST_F(EditViewTest, ShiftTabOverLinesWithNothingToRemoveChangesNoText)
{
    Open("a\nb\nc");
    Select(CPoint(0, 0), CPoint(1, 2));
    Command(ID_EDIT_INDENT_OUT);
    EXPECT_EQ(Text(), "a\nb\nc");
    // A command that removes nothing must leave no empty step behind, or the next Undo would seem
    // to do nothing.
    EXPECT_FALSE(buf.HasUndo());
}

// ---------------------------------------------------------------------------------------
// Tab and Shift+Tab at the caret

TEST_F(EditViewTest, TabAtTheCaret)
{
    struct Case {
        const char* name;
        const char* line;
        CPoint from, to;
        bool bOverwrite;
        const char* result;
        int nCaret;
        const char* label;
    };
    // In overwrite mode Tab moves to the next stop, turned back into a byte index. In "a\tbcdef"
    // the tab ends at column 4, which is index 2; characters of three bytes and two columns reach
    // column 4 after two of them, at index 6. In "ab" the stop lies beyond the text, so the caret
    // halts at index 2, and from there a further Tab inserts.
    const Case cases[] = {
        {"inserts a tab", "abc", {1, 0}, {1, 0}, false, "a\tbc", 2, "Typing"},
        {"replaces a selection in one line", "abcd", {1, 0}, {3, 0}, false, "a\td", 2,
         "Delete Selection"},
        {"overwrite steps to the next stop", "abcdefgh", {1, 0}, {1, 0}, true, "abcdefgh", 4,
         ""},
        {"overwrite stops after a tab", "a\tbcdef", {0, 0}, {0, 0}, true, "a\tbcdef", 2, ""},
        {"overwrite counts wide characters as two", "中文字", {0, 0}, {0, 0}, true, "中文字", 6,
         ""},
        {"overwrite stops at the line end", "ab", {1, 0}, {1, 0}, true, "ab", 2, ""},
        {"overwrite at the line end inserts", "ab", {2, 0}, {2, 0}, true, "ab\t", 3, "Typing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.line);
        view.m_bOverwrite = c.bOverwrite;
        Select(c.from, c.to);
        Command(ID_EDIT_INDENT_IN);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(view.Caret(), CPoint(c.nCaret, 0));
        EXPECT_EQ(view.SelFrom(), view.SelTo());
        EXPECT_EQ(UndoLabel(), c.label);
    }
}

TEST_F(EditViewTest, ShiftTabAtTheCaretStepsBackATabStop)
{
    struct Case {
        const char* line;
        int nCaret;
        int nNewCaret;
    };
    // A caret on a stop goes back a whole stop, 8 to 4; one between stops goes to the nearest on
    // its left, 6 to 4. Column 0 stays.
    const Case cases[] = {
        {"        ", 6, 4}, {"        ", 4, 0}, {"        ", 0, 0}, {"        ", 8, 4},
        {"\tab", 3, 1},    // column 6 back to column 4, the end of the tab
        {"\tab", 1, 0},
        {"中文字x", 9, 6},  // column 6 back to column 4, after two wide characters
        {"a中文", 7, 4},    // column 5: stop 4 falls inside 文, which stays right of the caret
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.nCaret));
        Open(c.line);
        Place(CPoint(c.nCaret, 0));
        Command(ID_EDIT_INDENT_OUT);
        EXPECT_EQ(view.Caret(), CPoint(c.nNewCaret, 0));
        EXPECT_EQ(Text(), c.line);
        EXPECT_FALSE(buf.HasUndo());
    }
}

TEST_F(EditViewTest, ShiftTabDropsASelectionWithinOneLine)
{
    Open("        x");
    // The step starts from the caret at index 6 and ends at 4; from the other end, index 2, it
    // would end at 0.
    Select(CPoint(2, 0), CPoint(6, 0));
    Command(ID_EDIT_INDENT_OUT);
    EXPECT_EQ(view.Caret(), CPoint(4, 0));
    EXPECT_EQ(view.SelFrom(), CPoint(4, 0));
    EXPECT_EQ(view.SelTo(), CPoint(4, 0));
}

// ---------------------------------------------------------------------------------------
// Cut and Paste

TEST_F(EditViewTest, CutAcrossLines)
{
    Open("abc\ndef");
    Select(CPoint(1, 0), CPoint(2, 1));
    EXPECT_EQ(Update(ID_EDIT_CUT).m_enabled, true);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(clip.content, "bc\r\nde");
    EXPECT_EQ(Text(), "af");
    EXPECT_EQ(view.Caret(), CPoint(1, 0));
    EXPECT_EQ(UndoLabel(), "Cut");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "abc\ndef");
    EXPECT_EQ(view.Caret(), CPoint(2, 1));
}

TEST_F(EditViewTest, CutWithoutASelectionDoesNothing)
{
    Open("abc");
    Place(CPoint(1, 0));
    EXPECT_EQ(Update(ID_EDIT_CUT).m_enabled, false);
    // Command runs the handler although the item is disabled, so the handler itself has to notice
    // that nothing is selected.
    Command(ID_EDIT_CUT);
    EXPECT_EQ(clip.setCalls, 0);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(EditViewTest, CutRemovesTheTextEvenWhenTheClipboardRefuses)
{
    Open("abc");
    clip.failSet = true;
    Select(CPoint(0, 0), CPoint(2, 0));
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Text(), "c");
    EXPECT_FALSE(clip.content.has_value());
}

TEST_F(EditViewTest, Paste)
{
    struct Case {
        const char* name;
        const char* clipboard;  // null: nothing on the clipboard
        CPoint from, to;
        const char* result;
        CPoint caret;
        const char* label;
    };
    // CR LF, a lone CR and a lone LF each end a line on the way in. The caret lands behind the
    // pasted bytes: two three-byte characters at index 1 give 7. A selection is deleted first,
    // even when the clipboard has nothing to replace it, and that deletion names the whole undo
    // group.
    const Case cases[] = {
        {"a line break splits the line", "x\r\ny", {1, 0}, {1, 0}, "ax\nyb\ncd", {1, 1},
         "Paste"},
        {"over a selection", "Z", {1, 0}, {1, 1}, "aZd", {2, 0}, "Delete Selection"},
        {"a lone CR breaks a line", "1\r2", {0, 1}, {0, 1}, "ab\n1\n2cd", {1, 2}, "Paste"},
        {"LF-only lines from another program", "1\n2\n", {2, 0}, {2, 0}, "ab1\n2\n\ncd", {0, 2},
         "Paste"},
        {"whole characters", "中文", {1, 0}, {1, 0}, "a中文b\ncd", {7, 0}, "Paste"},
        {"empty clipboard over a selection", nullptr, {0, 0}, {1, 0}, "b\ncd", {0, 0},
         "Delete Selection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("ab\ncd");
        if (c.clipboard)
            clip.content = c.clipboard;
        else
            clip.content.reset();
        EXPECT_EQ(Update(ID_EDIT_PASTE).m_enabled, c.clipboard != nullptr);
        Select(c.from, c.to);
        Command(ID_EDIT_PASTE);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(view.Caret(), c.caret);
        EXPECT_EQ(view.SelFrom(), c.caret);
        EXPECT_EQ(UndoLabel(), c.label);
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(Text(), "ab\ncd");
        EXPECT_FALSE(buf.HasUndo());
    }
}

// Lines that hold CR bytes (the CR LF lines of an LF file) come back as they were when cut
// or copied and pasted within the program. Text from elsewhere breaks at every CR.
TEST_F(EditViewTest, CutAndPasteKeepLinesHoldingCrBytes)
{
    OpenFile("int a;\nab\r\nint c;\n");
    const std::string original = "int a;\nab\r\nint c;\n";

    // This takes in the CR held by "ab\r". On the clipboard it stands beside the CR LF of the
    // break, and splitting at both CRs would bring back an extra empty line.
    Select(CPoint(0, 1), CPoint(0, 3));
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Text(), "int a;\n");
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), original);
    EXPECT_EQ(view.Caret(), CPoint(0, 3));
    Select(CPoint(2, 1), CPoint(3, 1)); // the CR alone
    Command(ID_EDIT_COPY);
    Place(CPoint(0, 0));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), "\rint a;\nab\r\nint c;\n");
    // Three steps: the pasted CR, the first paste and the cut. Copy records nothing.
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), original);
    EXPECT_FALSE(buf.IsChanged());

    // Put on the clipboard directly, not by Cut or Copy, this counts as text from elsewhere. The
    // first CR ends "x", the CR LF ends an empty line, and y joins the old first line.
    clip.content = "x\r\r\ny";
    Place(CPoint(0, 0));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), "x\n\nyint a;\nab\r\nint c;\n");
}

TEST_F(EditViewTest, PasteWithNothingToPasteAndNoSelectionChangesNothing)
{
    Open("ab");
    clip.failGet = true;
    clip.content = "x";
    Place(CPoint(1, 0));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), "ab");
    EXPECT_FALSE(buf.HasUndo());
}

TEST_F(EditViewTest, CutAndPasteDoNothingOnAReadOnlyBuffer)
{
    Open("abc");
    buf.SetReadOnly(true);
    clip.content = "x";
    Select(CPoint(0, 0), CPoint(2, 0));
    Command(ID_EDIT_CUT);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), "abc");
    // Cut stops before it touches the clipboard, so "x" is still there.
    EXPECT_EQ(clip.content, "x");
}

// ---------------------------------------------------------------------------------------
// Undo and Redo with their menu items

TEST_F(EditViewTest, UndoAndRedoMenuTextsFollowTheHistory)
{
    Open("");
    CCmdUI undo = Update(ID_EDIT_UNDO, true);
    EXPECT_EQ(undo.m_enabled, false);
    EXPECT_EQ(undo.m_text, "&Undo\tCtrl+Z");
    CCmdUI redo = Update(ID_EDIT_REDO, true);
    EXPECT_EQ(redo.m_enabled, false);
    EXPECT_EQ(redo.m_text, "&Redo\tCtrl+Z");

    Type("ab");
    undo = Update(ID_EDIT_UNDO, true);
    EXPECT_EQ(undo.m_enabled, true);
    EXPECT_EQ(undo.m_text, "&Undo Typing\tCtrl+Z");

    Command(ID_EDIT_UNDO);
    redo = Update(ID_EDIT_REDO, true);
    EXPECT_EQ(redo.m_enabled, true);
    EXPECT_EQ(redo.m_text, "&Redo Typing\tCtrl+Y");

    // Toolbar buttons and keys get the state only.
    EXPECT_FALSE(Update(ID_EDIT_REDO).m_text.has_value());
    EXPECT_FALSE(Update(ID_EDIT_UNDO).m_text.has_value());
}

TEST_F(EditViewTest, RedoPutsTheGroupBackWithTheCaretAtItsEnd)
{
    Open("x");
    Place(CPoint(1, 0));
    Type("yz");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(view.Caret(), CPoint(1, 0));
    Command(ID_EDIT_REDO);
    EXPECT_EQ(Text(), "xyz");
    // The caret lands behind the "yz" put back, at 1 + 2 = 3, and the pivot goes with it so that
    // nothing is selected.
    EXPECT_EQ(view.Caret(), CPoint(3, 0));
    EXPECT_EQ(view.SelPivot(), CPoint(3, 0));
    EXPECT_FALSE(buf.HasRedo());
    // Nothing more to redo: the command leaves everything as it is.
    Place(CPoint(0, 0));
    Command(ID_EDIT_REDO);
    EXPECT_EQ(view.Caret(), CPoint(0, 0));
}

TEST_F(EditViewTest, WithoutABufferNothingIsOfferedAndNothingHappens)
{
    // pTestBuffer is left unset, so the handlers run with no buffer behind the view.
    CTestEditView lone;
    lone.OnCreate(&wnd);
    lone.OnInitialUpdate();
    CCmdUI ui(ID_EDIT_UNDO, true);
    lone.OnUpdateCommand(ui);
    EXPECT_EQ(ui.m_enabled, false);
    EXPECT_EQ(ui.m_text, "&Undo\tCtrl+Z");
    for (UINT id : {ID_EDIT_DEL_NEXT, ID_EDIT_DEL_PREV, ID_EDIT_INDENT_IN, ID_EDIT_INDENT_OUT,
                    ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_EDIT_REDO})
        EXPECT_TRUE(lone.OnCommand(id));
    lone.OnCharText("x\r");
    EXPECT_FALSE(lone.CanEditText());
    lone.OnDestroy();
}
