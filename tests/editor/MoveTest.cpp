/*
 * Runs caret and selection commands on small texts and checks where the caret ends and which range
 * is selected. Most single moves sit in one table that a single loop plays through, opening the
 * text anew for each row; moves that build on earlier ones, such as paging, scrolling and the
 * column kept by Up and Down, have tests of their own. Positions are (column, line) with the
 * column in bytes, so a Chinese character counts 3 although it is 2 cells wide. That column
 * outlives a command, which is why tests reset it before they start.
 */
#include "ViewTestSupport.h"

namespace {

// One command on one text. Equal pivot and caret mean that nothing is selected at first. The
// expected ends are in stored order, pivot side first, so a selection made backwards has `expFrom`
// after `expTo`.
struct SMoveCase {
    // Printed with a failed check, since all rows share one loop and the line number would not
    // tell them apart.
    const char* name;
    const char* text;
    CPoint pivot;  // the selection runs from the pivot to the caret
    CPoint caret;
    UINT cmd;
    CPoint expCaret;
    CPoint expFrom;  // expected selection (from, to)
    CPoint expTo;
};

// Six lines that the word cases refer to by number: code, an indented line, an empty one (2), two
// more of code, and Chinese followed by ASCII. In the last, the two characters take bytes 0 to 5,
// the space is 6, "ab" starts at 7 and the line ends at 9.
const char* const kWords = "int a = b;\n    x+=y\n\na+=b\nint c\n\xE4\xB8\xAD\xE6\x96\x87 ab";

// A plain move with a selection goes to its earlier or later end by text order, wherever the caret
// is, while a Shift move keeps the pivot. Word moves treat a run of punctuation as a word: from 3
// in "a+=b", left stops at 1. Up and Down aim at a screen cell: a tab fills cells 0 to 3, and cell
// 2 lands before it, cell 3 after it. Cell 1, the middle of a wide character, lands after that
// character, at byte 3.
const SMoveCase kMoveCases[] = {
    // Left / Right
    {"left at text start", "ab\ncd", {0, 0}, {0, 0}, ID_CARET_LEFT, {0, 0}, {0, 0}, {0, 0}},
    {"left", "ab\ncd", {2, 0}, {2, 0}, ID_CARET_LEFT, {1, 0}, {1, 0}, {1, 0}},
    {"left wraps", "ab\ncd", {0, 1}, {0, 1}, ID_CARET_LEFT, {2, 0}, {2, 0}, {2, 0}},
    {"right at text end", "ab\ncd", {2, 1}, {2, 1}, ID_CARET_RIGHT, {2, 1}, {2, 1}, {2, 1}},
    {"right wraps", "ab\ncd", {2, 0}, {2, 0}, ID_CARET_RIGHT, {0, 1}, {0, 1}, {0, 1}},
    {"left collapses to the earlier end", "abcdef", {5, 0}, {2, 0}, ID_CARET_LEFT,
     {2, 0}, {2, 0}, {2, 0}},
    {"left collapses, caret at the later end", "abcdef", {2, 0}, {5, 0}, ID_CARET_LEFT,
     {2, 0}, {2, 0}, {2, 0}},
    {"right collapses to the later end", "abcdef", {5, 0}, {2, 0}, ID_CARET_RIGHT,
     {5, 0}, {5, 0}, {5, 0}},
    {"shift+left extends", "abcdef", {3, 0}, {3, 0}, ID_SELECT_LEFT, {2, 0}, {3, 0}, {2, 0}},
    {"shift+right keeps the pivot", "abcdef", {1, 0}, {3, 0}, ID_SELECT_RIGHT,
     {4, 0}, {1, 0}, {4, 0}},
    {"right steps over a wide character", "\xE4\xB8\xAD" "a", {0, 0}, {0, 0}, ID_CARET_RIGHT,
     {3, 0}, {3, 0}, {3, 0}},
    {"left steps over a wide character", "\xE4\xB8\xAD" "a", {3, 0}, {3, 0}, ID_CARET_LEFT,
     {0, 0}, {0, 0}, {0, 0}},
    {"right steps over an invalid byte", "\xFF\xE4\xB8", {1, 0}, {1, 0}, ID_CARET_RIGHT,
     {2, 0}, {2, 0}, {2, 0}},
    // Word moves
    {"word left over a word", kWords, {8, 1}, {8, 1}, ID_CARET_WORD_LEFT, {7, 1}, {7, 1}, {7, 1}},
    {"word left over b", kWords, {4, 3}, {4, 3}, ID_CARET_WORD_LEFT,
     {3, 3}, {3, 3}, {3, 3}},
    {"word left over a+=", kWords, {3, 3}, {3, 3}, ID_CARET_WORD_LEFT, {1, 3}, {1, 3}, {1, 3}},
    {"word left to the start", kWords, {1, 3}, {1, 3}, ID_CARET_WORD_LEFT,
     {0, 3}, {0, 3}, {0, 3}},
    {"word left skips indentation", kWords, {4, 1}, {4, 1}, ID_CARET_WORD_LEFT,
     {0, 1}, {0, 1}, {0, 1}},
    {"word left from line start goes up", kWords, {0, 1}, {0, 1}, ID_CARET_WORD_LEFT,
     {9, 0}, {9, 0}, {9, 0}},
    {"word left at text start does nothing", kWords, {0, 0}, {0, 0}, ID_CARET_WORD_LEFT,
     {0, 0}, {0, 0}, {0, 0}},
    {"shift+word left at text start keeps the selection", kWords, {3, 0}, {0, 0},
     ID_SELECT_WORD_LEFT, {0, 0}, {3, 0}, {0, 0}},
    {"word left with a selection collapses", kWords, {2, 0}, {6, 0}, ID_CARET_WORD_LEFT,
     {2, 0}, {2, 0}, {2, 0}},
    {"word right from line end", kWords, {4, 3}, {4, 3}, ID_CARET_WORD_RIGHT,
     {4, 4}, {4, 4}, {4, 4}},
    {"word right onto an empty line", kWords, {8, 1}, {8, 1}, ID_CARET_WORD_RIGHT,
     {0, 3}, {0, 3}, {0, 3}},
    {"word right over punctuation", kWords, {1, 3}, {1, 3}, ID_CARET_WORD_RIGHT,
     {3, 3}, {3, 3}, {3, 3}},
    {"word right skips a run of Chinese", kWords, {0, 5}, {0, 5}, ID_CARET_WORD_RIGHT,
     {7, 5}, {7, 5}, {7, 5}},
    {"word left skips a run of Chinese", kWords, {7, 5}, {7, 5}, ID_CARET_WORD_LEFT,
     {0, 5}, {0, 5}, {0, 5}},
    {"word right at text end does nothing", kWords, {9, 5}, {9, 5}, ID_CARET_WORD_RIGHT,
     {9, 5}, {9, 5}, {9, 5}},
    {"word right with a selection collapses", kWords, {6, 0}, {2, 0}, ID_CARET_WORD_RIGHT,
     {6, 0}, {6, 0}, {6, 0}},
    {"shift+word right extends", kWords, {0, 0}, {0, 0}, ID_SELECT_WORD_RIGHT,
     {4, 0}, {0, 0}, {4, 0}},
    // Up / Down
    {"down onto a tab from column 2", "abcd\n\tz", {2, 0}, {2, 0}, ID_CARET_DOWN,
     {0, 1}, {0, 1}, {0, 1}},
    {"down onto a tab from column 3", "abcd\n\tz", {3, 0}, {3, 0}, ID_CARET_DOWN,
     {1, 1}, {1, 1}, {1, 1}},
    {"down onto a short line", "abcdef\nab", {5, 0}, {5, 0}, ID_CARET_DOWN,
     {2, 1}, {2, 1}, {2, 1}},
    {"down from the last line stays", "ab\ncd", {1, 1}, {1, 1}, ID_CARET_DOWN,
     {1, 1}, {1, 1}, {1, 1}},
    {"up from line 0 still collapses", "abcdef", {1, 0}, {4, 0}, ID_CARET_UP,
     {1, 0}, {1, 0}, {1, 0}},
    {"down collapses to the later end first", "abcdef\nabcdef\nabcdef", {4, 1}, {1, 0},
     ID_CARET_DOWN, {4, 2}, {4, 2}, {4, 2}},
    {"shift+up extends", "abcdef\nabcdef", {3, 1}, {3, 1}, ID_SELECT_UP,
     {3, 0}, {3, 1}, {3, 0}},
    {"down never lands inside a wide character", "abc\n\xE4\xB8\xAD\xE4\xB8\xAD", {1, 0},
     {1, 0}, ID_CARET_DOWN, {3, 1}, {3, 1}, {3, 1}},
    // Home / End / text start and end
    {"home to the first non-blank", "    a", {5, 0}, {5, 0}, ID_CARET_HOME, {4, 0}, {4, 0}, {4, 0}},
    {"home toggles to 0", "    a", {4, 0}, {4, 0}, ID_CARET_HOME, {0, 0}, {0, 0}, {0, 0}},
    {"home from 0", "    a", {0, 0}, {0, 0}, ID_CARET_HOME, {4, 0}, {4, 0}, {4, 0}},
    {"home on a blank line", "   ", {2, 0}, {2, 0}, ID_CARET_HOME, {0, 0}, {0, 0}, {0, 0}},
    {"shift+home keeps the selection's pivot", "  abc", {1, 0}, {5, 0}, ID_SELECT_HOME,
     {2, 0}, {1, 0}, {2, 0}},
    {"end", "abc\nde", {1, 0}, {1, 0}, ID_CARET_LINE_END, {3, 0}, {3, 0}, {3, 0}},
    {"shift+end", "abc\nde", {1, 0}, {1, 0}, ID_SELECT_LINE_END, {3, 0}, {1, 0}, {3, 0}},
    {"text start", "abc\nde", {1, 1}, {1, 1}, ID_CARET_TEXT_START, {0, 0}, {0, 0}, {0, 0}},
    {"shift+text start", "abc\nde", {1, 1}, {1, 1}, ID_SELECT_TEXT_START,
     {0, 0}, {1, 1}, {0, 0}},
    {"text end", "abc\nde", {1, 0}, {1, 0}, ID_CARET_TEXT_END, {2, 1}, {2, 1}, {2, 1}},
    {"shift+text end", "abc\nde", {1, 0}, {1, 0}, ID_SELECT_TEXT_END, {2, 1}, {1, 0}, {2, 1}},
};

} // namespace

TEST_F(ViewTest, MovementCommands)
{
    for (const SMoveCase& c : kMoveCases) {
        Open(c.text);
        Select(c.pivot, c.caret);
        // Forgets the column kept from the previous row; otherwise an Up or Down case would aim at
        // that one and not at its own caret's.
        view.m_nWantedColumn = -1;
        Command(c.cmd);
        EXPECT_EQ(view.Caret(), c.expCaret) << c.name;
        EXPECT_EQ(view.SelFrom(), c.expFrom) << c.name;
        EXPECT_EQ(view.SelTo(), c.expTo) << c.name;
    }
}

TEST_F(ViewTest, VerticalMovesKeepTheColumnWhereTheyBegan)
{
    Open("abcdefgh\nab\n\nabcdefgh");
    Place({6, 0});
    view.m_nWantedColumn = -1;
    const CPoint path[] = {{2, 1}, {0, 2}, {6, 3}, {0, 2}, {2, 1}, {6, 0}};
    for (int i = 0; i < 3; ++i) {
        Command(ID_CARET_DOWN);
        EXPECT_EQ(view.Caret(), path[i]) << i;
    }
    for (int i = 3; i < 6; ++i) {
        Command(ID_CARET_UP);
        EXPECT_EQ(view.Caret(), path[i]) << i;
    }
    // A horizontal move sets a new column to keep.
    Command(ID_CARET_LEFT);
    // Left moved the caret from 6 to 5, and 5 is the new column: Down shows 2 on "ab", then two
    // more steps reach (5, 3).
    Command(ID_CARET_DOWN);
    EXPECT_EQ(view.Caret(), CPoint(2, 1));
    Command(ID_CARET_DOWN);
    Command(ID_CARET_DOWN);
    EXPECT_EQ(view.Caret(), CPoint(5, 3));
}

TEST_F(ViewTest, PageUpAndDownMoveCaretAndView)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    Open(text);  // 101 lines, 25 rows
    view.ScrollToFirstLine(40, true);
    Place({6, 50});
    Command(ID_CARET_PAGE_DOWN);
    // A page is one row less than the window, 24 of 25, so one line stays in sight. View and caret
    // move by the same amount: 40 to 64 and 50 to 74.
    EXPECT_EQ(view.FirstLine(), 64);
    EXPECT_EQ(view.Caret(), CPoint(6, 74));
    Command(ID_CARET_PAGE_UP);
    EXPECT_EQ(view.FirstLine(), 40);
    EXPECT_EQ(view.Caret(), CPoint(6, 50));
    Command(ID_SELECT_PAGE_UP);
    EXPECT_EQ(view.FirstLine(), 16);
    EXPECT_EQ(view.Caret(), CPoint(6, 26));
    // The Shift variant keeps the caret's old place as the pivot, and the view still goes from 40
    // to 16.
    EXPECT_EQ(view.SelFrom(), CPoint(6, 50));
    Command(ID_CARET_PAGE_UP);
    Command(ID_CARET_PAGE_UP);
    EXPECT_EQ(view.FirstLine(), 0);
    EXPECT_EQ(view.Caret(), CPoint(6, 0));
    view.ScrollToFirstLine(90, true);
    Place({7, 95});
    Command(ID_CARET_PAGE_DOWN);
    // 90 + 24 would be 114, so the view stops at 100: the last line may become the top row, with
    // empty rows below it.
    EXPECT_EQ(view.FirstLine(), 100);
    EXPECT_EQ(view.Caret(), CPoint(0, 100));  // limited to the empty last line
}

// Paging keeps the byte column, not the cell as Up and Down do. Byte 4 falls inside the second
// character, which starts at 3, so the caret steps back to 3; cell 4 would have been the end of
// the line, byte 6.
TEST_F(ViewTest, PageMovesNeverLandInsideACharacter)
{
    std::string text = "abcdefgh";
    for (int i = 0; i < 30; ++i)
        text += "\n\xE4\xB8\xAD\xE4\xB8\xAD";
    Open(text);
    Place({4, 0});
    Command(ID_CARET_PAGE_DOWN);
    EXPECT_EQ(view.Caret(), CPoint(3, 24));
}

TEST_F(ViewTest, MovesScrollTheCaretIntoView)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += std::string(100, 'a') + "\n";
    Open(text);
    Place({0, 24});
    Command(ID_CARET_DOWN);
    EXPECT_EQ(view.FirstLine(), 1);
    Command(ID_CARET_LINE_END);
    // The caret goes to column 100 and the window shows 80 columns, so the view moves right by
    // just 20.
    EXPECT_EQ(view.FirstColumn(), 20);
    Command(ID_CARET_HOME);
    EXPECT_EQ(view.FirstColumn(), 0);
    Command(ID_CARET_TEXT_END);
    EXPECT_EQ(view.FirstLine(), 60 - 24);
}

TEST_F(ViewTest, SelectAllKeepsThePivot)
{
    Open("abc\ndef\ngh");
    Place({1, 1});
    CCmdUI ui(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_EQ(ui.m_enabled, std::optional<bool>(true));
    // Remembered because the command moves the caret to the end of the text but must not scroll
    // there.
    const int nFirst = view.FirstLine();
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(view.SelFrom(), CPoint(0, 0));
    EXPECT_EQ(view.SelTo(), CPoint(2, 2));
    EXPECT_EQ(view.Caret(), CPoint(2, 2));
    EXPECT_EQ(view.SelPivot(), CPoint(1, 1));
    EXPECT_EQ(view.FirstLine(), nFirst);
    // The pivot was left at (1, 1), so the next Shift move drops the full range and selects from
    // there to the caret, now one step left of the end.
    Command(ID_SELECT_LEFT);
    EXPECT_EQ(view.SelFrom(), CPoint(1, 1));
    EXPECT_EQ(view.SelTo(), CPoint(1, 2));
}

TEST_F(ViewTest, SelectionRepaintsOnlyTheRowsThatChange)
{
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "abcdef\n";
    Open(text);
    Place({0, 2});
    // Drops the repaints caused by opening the text and placing the caret, so the log holds those
    // of the next command alone.
    wnd.ClearLog();
    Command(ID_SELECT_DOWN);  // (0,2) -> (0,3): rows 2 and 3
    ASSERT_EQ(wnd.invalidated.size(), 1u);
    // Both rows come as one rectangle, from the top of row 2 to the bottom of row 3, across the
    // full width and so with the margin.
    EXPECT_EQ(wnd.invalidated[0].rc, CRect(0, 2 * cy, wnd.client.right, 4 * cy));
    EXPECT_FALSE(wnd.invalidated[0].bErase);
    wnd.ClearLog();
    // A last line of -1 means down to the bottom of the window, which also covers the rows below
    // the text.
    view.RepaintLines(5, -1);
    ASSERT_EQ(wnd.invalidated.size(), 1u);
    EXPECT_EQ(wnd.invalidated[0].rc, CRect(0, 5 * cy, wnd.client.right, wnd.client.bottom));
}

TEST_F(ViewTest, PointInSelection)
{
    Open("abcdef\nabcdef\nabcdef");
    struct Case {
        CPoint from, to, pos;
        bool bIn;
    };
    const Case cases[] = {
        {{2, 0}, {4, 0}, {2, 0}, true},  {{2, 0}, {4, 0}, {3, 0}, true},
        {{2, 0}, {4, 0}, {4, 0}, false}, {{2, 0}, {4, 0}, {1, 0}, false},
        {{4, 0}, {2, 0}, {2, 0}, true},  // reversed ends
        {{2, 0}, {2, 2}, {0, 1}, true},  {{2, 0}, {2, 2}, {1, 0}, false},
        {{2, 0}, {2, 2}, {6, 0}, true},  {{2, 0}, {2, 2}, {1, 2}, true},
        {{2, 0}, {2, 2}, {2, 2}, false}, {{3, 1}, {3, 1}, {3, 1}, false},
    };
    for (const Case& c : cases) {
        Select(c.from, c.to);
        // The selection may be stored backwards, as in the reversed case from 4 to 2, and has to
        // be put in text order before the point is tested.
        view.OrderSelection();
        EXPECT_EQ(view.PointInSelection(c.pos), c.bIn)
            << c.from << c.to << " " << c.pos;
    }
}
