/*
 * Feeds characters to an edit view as a keyboard or an input method would and checks what reaches
 * the text. The tests cover insertion and its undo groups, overwrite mode, Enter with auto-indent,
 * and word moves. Type delivers its string in one go, so several calls stand for several key
 * presses, and Undo afterwards shows where one group ends and the next begins. Caret positions
 * count bytes, three for a Chinese character.
 */
#include "EditViewTestSupport.h"

// ---------------------------------------------------------------------------------------
// Typing and its undo groups

TEST_F(EditViewTest, ASpaceStartsANewUndoGroup)
{
    Open("");
    for (const char* c : {"a", "b", " ", "c", "d"})
        Type(c);
    EXPECT_EQ(Text(), "ab cd");
    EXPECT_EQ(view.Caret(), CPoint(5, 0));
    EXPECT_EQ(UndoLabel(), "Typing");
    // The space belongs to the word after it: the first undo takes " cd", the second "ab".
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(view.Caret(), CPoint(2, 0));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(buf.HasUndo());
}

TEST_F(EditViewTest, TypingOverASelectionIsUndoneInOneStep)
{
    Open("hello world");
    Select(CPoint(6, 0), CPoint(11, 0));
    Type("x");
    EXPECT_EQ(Text(), "hello x");
    EXPECT_EQ(UndoLabel(), "Delete Selection");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "hello world");
}

TEST_F(EditViewTest, TypingRightAfterAPasteJoinsThePaste)
{
    Open("");
    clip.content = "pasted";
    Command(ID_EDIT_PASTE);
    Type("x");
    EXPECT_EQ(Text(), "pastedx");
    EXPECT_EQ(UndoLabel(), "Paste");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "");
}

TEST_F(EditViewTest, ControlCharactersInsertNothing)
{
    Open("ab");
    Place(CPoint(1, 0));
    // Tab and Backspace work through commands, so as typed characters they must not act a second
    // time. A lone LF inserts nothing either; CR is what means Enter.
    for (const char* c : {"\t", "\b", "\x1b", "\x7f", "\n"})
        Type(c);
    EXPECT_EQ(Text(), "ab");
    EXPECT_FALSE(buf.HasUndo());
}

TEST_F(EditViewTest, CharactersAreIgnoredWhileAMouseButtonIsDown)
{
    Open("ab");
    for (unsigned vk : {VK_LBUTTON, VK_RBUTTON}) {
        wnd.keysDown = {vk};
        Type("x");
        Type("\r");
    }
    wnd.keysDown.clear();
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditViewTest, AReadOnlyBufferIgnoresTypingButOverwriteStillSwitches)
{
    Open("ab\ncd");
    buf.SetReadOnly(true);
    Place(CPoint(1, 0));
    Type("x");
    Type("\r");
    Command(ID_EDIT_DEL_NEXT);
    Command(ID_EDIT_DEL_PREV);
    Command(ID_EDIT_INDENT_IN);
    EXPECT_EQ(Text(), "ab\ncd");
    EXPECT_FALSE(view.CanEditText());
    Command(ID_EDIT_TOGGLE_OVERWRITE);
    EXPECT_TRUE(view.m_bOverwrite);
}

TEST_F(EditViewTest, TextArrivesAsWholeCharactersInOneInsertion)
{
    struct Case {
        const char* text;     // what the key or the input method delivers
        const char* result;   // typed into "ab" at index 1
        int nCaret;
        int nUndos;           // undo steps back to "ab"
    };
    // A space within one delivery starts no new group, so "你好 世界" goes in one undo; its 13 bytes
    // put the caret at 1 + 13 = 14. The last literal is split before b because b is a hex digit
    // and would be read into \x80.
    const Case cases[] = {
        {"中文", "a中文b", 7, 1},
        {"你好 世界", "a你好 世界b", 14, 1},
        {"é", "aéb", 3, 1},
        {"x\ty", "axyb", 3, 1},            // a control character inside is dropped
        {"\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b", 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Open("ab");
        Place(CPoint(1, 0));
        Type(c.text);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(view.Caret(), CPoint(c.nCaret, 0));
        for (int i = 0; i < c.nUndos; ++i)
            Command(ID_EDIT_UNDO);
        EXPECT_EQ(Text(), "ab");
    }
}

TEST_F(EditViewTest, ACarriageReturnInsideTypedTextBreaksTheLine)
{
    Open("");
    // The CR makes the break and the LF is dropped like other control characters, so the pair
    // gives one line break.
    Type("ab\r\ncd");
    EXPECT_EQ(Text(), "ab\ncd");
    EXPECT_EQ(view.Caret(), CPoint(2, 1));
}

// ---------------------------------------------------------------------------------------
// Overwrite

TEST_F(EditViewTest, OverwriteReplacesWholeCharacters)
{
    struct Case {
        const char* line;
        int nCaret;
        const char* typed;
        const char* result;
        int nNewCaret;
    };
    // Characters are replaced one for one, whatever their width in bytes or columns. "xyz" at
    // index 1 of "ab" replaces b and appends the rest; a three-byte character typed over a leaves
    // b and c alone.
    const Case cases[] = {
        {"abc", 1, "x", "axc", 2},
        {"abc", 3, "x", "abcx", 4},        // at the end it appends
        {"a中b", 1, "x", "axb", 2},        // the whole wide character goes
        {"abc", 0, "中", "中bc", 3},
        {"ab", 1, "xyz", "axyz", 4},       // a commit replaces as many characters as it has
        {"abcd", 0, "中文", "中文cd", 6},
        {"a\tb", 1, "x", "axb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + std::string(" <- ") + c.typed);
        Open(c.line);
        view.m_bOverwrite = true;
        Place(CPoint(c.nCaret, 0));
        Type(c.typed);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(view.Caret(), CPoint(c.nNewCaret, 0));
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(Text(), c.line);
    }
}

TEST_F(EditViewTest, OverwriteEnterMovesDownExceptOnTheLastLine)
{
    Open("abc\ndef");
    view.m_bOverwrite = true;
    Place(CPoint(2, 0));
    Type("\r");
    EXPECT_EQ(Text(), "abc\ndef");
    EXPECT_EQ(view.Caret(), CPoint(0, 1));
    EXPECT_FALSE(buf.HasUndo());
    // There is no line below to move to, so Enter breaks the line as in insert mode.
    Place(CPoint(1, 1));
    Type("\r");
    EXPECT_EQ(Text(), "abc\nd\nef");
    EXPECT_EQ(view.Caret(), CPoint(0, 2));
}

TEST_F(EditViewTest, InsertTogglesOverwriteAndItsIndicators)
{
    Open("x");
    EXPECT_EQ(Update(ID_EDIT_TOGGLE_OVERWRITE).m_check, 0);
    EXPECT_EQ(Update(ID_INDICATOR_OVR).m_enabled, false);
    Command(ID_EDIT_TOGGLE_OVERWRITE);
    EXPECT_EQ(Update(ID_EDIT_TOGGLE_OVERWRITE).m_check, 1);
    EXPECT_EQ(Update(ID_INDICATOR_OVR).m_enabled, true);
    // Binding the view to a buffer again switches overwrite off.
    view.OnInitialUpdate();
    EXPECT_FALSE(view.m_bOverwrite);
    EXPECT_TRUE(view.m_bAutoIndentOn);
}

TEST_F(EditViewTest, OverwriteShowsABlockCaretOverTheCharacterItReplaces)
{
    Open("a\xe4\xb8\xad\tb");
    const int cx = CFakeWindow::kCx, cy = CFakeWindow::kCy;
    // Cells follow columns, not bytes. The tab at byte 4 starts in column 3, after one narrow and
    // one wide character, so it reaches the stop at column 4 in one cell. The line end has no
    // character to cover and still gets one cell.
    struct SCase {
        int nChar;
        int nCells;
    } cases[] = {{0, 1}, {1, 2}, {4, 1}, {6, 1}}; // a, the wide character, the tab, the line end
    Command(ID_EDIT_TOGGLE_OVERWRITE);
    for (const SCase& c : cases) {
        view.PlaceCaret(CPoint(c.nChar, 0));
        EXPECT_EQ(wnd.szCaret, CSize(c.nCells * cx, cy)) << c.nChar;
    }
    // Switching back gives the bar again at once, without a move.
    Command(ID_EDIT_TOGGLE_OVERWRITE);
    EXPECT_EQ(wnd.szCaret, CSize(2, cy));
}

TEST_F(EditViewTest, ReadOnlyIndicatorsFollowTheBuffer)
{
    Open("x");
    EXPECT_EQ(Update(ID_EDIT_INDICATOR_CRLF).m_enabled, false);
    EXPECT_EQ(Update(ID_EDIT_INDICATOR_COL).m_enabled, false);
    buf.SetReadOnly(true);
    // Only the read-only state changed between the two calls, so that is what enables
    // ID_EDIT_INDICATOR_CRLF here.
    EXPECT_EQ(Update(ID_EDIT_INDICATOR_CRLF).m_enabled, true);
    EXPECT_EQ(Update(ID_EDIT_INDICATOR_COL).m_enabled, false);
}

// ---------------------------------------------------------------------------------------
// Enter and auto-indent

TEST_F(EditViewTest, EnterCopiesTheIndentationAsItsOwnUndoGroup)
{
    struct Case {
        const char* text;
        CPoint caret;
        const char* result;
        CPoint newCaret;
    };
    // The white space is copied as it stands, tabs and spaces mixed. In "\t\t" with the caret at
    // 1, one tab is copied and the other moves down with the rest of the line, which gives two
    // tabs and a caret at index 1.
    const Case cases[] = {
        {"\t\tx", {3, 0}, "\t\tx\n\t\t", {2, 1}},
        {"    foobar", {7, 0}, "    foo\n    bar", {4, 1}},
        {" \t x", {4, 0}, " \t x\n \t ", {3, 1}},
        {"\t\t", {1, 0}, "\t\n\t\t", {1, 1}},  // only the part left of the caret counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Open(c.text);
        Place(c.caret);
        Type("\r");
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(view.Caret(), c.newCaret);
        EXPECT_EQ(view.SelFrom(), c.newCaret);
        EXPECT_EQ(UndoLabel(), "Auto Indent");
        // The first undo removes only the indentation; the line break stays as a group of its own.
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(UndoLabel(), "Typing");
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(Text(), c.text);
        EXPECT_FALSE(buf.HasUndo());
    }
}

TEST_F(EditViewTest, EnterWithoutIndentationOrInOverwriteModeIndentsNothing)
{
    Open("x\n  y");
    Place(CPoint(1, 0));
    Type("\r");
    EXPECT_EQ(Text(), "x\n\n  y");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "x\n  y");

    view.m_bOverwrite = true;
    Place(CPoint(3, 1));
    Type("\r");
    EXPECT_EQ(Text(), "x\n  y\n");
}

TEST_F(EditViewTest, EnterReplacesTheSelection)
{
    Open("  abcdef");
    Select(CPoint(4, 0), CPoint(6, 0));
    Type("\r");
    EXPECT_EQ(Text(), "  ab\n  ef");
    // The first undo takes the indentation, the second the break together with the deletion of
    // "cd".
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "  abcdef");
}

TEST_F(EditViewTest, AnEmptyGroupAfterEnterDoesNotIndentAgain)
{
    // The newest record is Enter's line break; a Paste with nothing to paste closes a
    // group that recorded nothing, and must leave the text alone.
    Open("x\n  a\nb");
    Place(CPoint(1, 0));
    Type("\r");
    ASSERT_EQ(Text(), "x\n\n  a\nb");
    // The caret stands below the indented "  a", so an indent run by mistake would turn b into "
    // b" and show.
    Place(CPoint(0, 3));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), "x\n\n  a\nb");
    EXPECT_EQ(view.Caret(), CPoint(0, 3));
}

// ---------------------------------------------------------------------------------------
// Word moves over Chinese text

TEST_F(EditViewTest, WordMovesSkipARunOfChineseAsOneUnit)
{
    Open("中文 abc\nab中文");
    Place(CPoint(0, 0));
    Command(ID_CARET_WORD_RIGHT);
    // Six bytes of Chinese and the space after them bring the caret to 7, the start of abc.
    EXPECT_EQ(view.Caret(), CPoint(7, 0));
    Place(CPoint(8, 1));
    Command(ID_CARET_WORD_LEFT);
    // Letters and Chinese are separate units, so the move left from the end stops at 2, behind ab.
    EXPECT_EQ(view.Caret(), CPoint(2, 1));
}
