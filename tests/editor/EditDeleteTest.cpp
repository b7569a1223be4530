/*
 * Checks Delete and Backspace against a table of cases, then how positions held by another view or
 * set aside by the same one follow a change to the buffer. One loop runs the table: it opens the
 * text, sends the command, compares text, caret and undo label, and undoes the step. Positions
 * give the byte index first, then the line.
 */
#include "EditViewTestSupport.h"

namespace {

struct DeleteCase {
    const char* name;
    const char* text;
    CPoint from, to;  // selection; equal for a bare caret
    UINT command;
    const char* result;
    CPoint caret;
    const char* label;  // undo label afterwards; "" when nothing was recorded
};

// A whole character goes where the bytes form one: Backspace at index 5 removes four bytes and
// leaves the caret at 1. A byte that is part of no complete character goes alone, so "a\xE4\xB8"
// loses only \xB8. With a selection both commands delete just that and record "Delete".
const DeleteCase kDeleteCases[] = {
    {"delete inside a line", "abc", {1, 0}, {1, 0}, ID_EDIT_DEL_NEXT, "ac", {1, 0}, "Delete"},
    {"delete joins the next line", "ab\ncd", {2, 0}, {2, 0}, ID_EDIT_DEL_NEXT, "abcd", {2, 0},
     "Delete"},
    {"delete at the end of the text", "ab\ncd", {2, 1}, {2, 1}, ID_EDIT_DEL_NEXT, "ab\ncd",
     {2, 1}, ""},
    {"delete an empty last line's break", "ab\n", {2, 0}, {2, 0}, ID_EDIT_DEL_NEXT, "ab",
     {2, 0}, "Delete"},
    {"delete a selection across lines", "abc\ndef", {2, 1}, {1, 0}, ID_EDIT_DEL_NEXT, "af",
     {1, 0}, "Delete"},
    {"delete a whole Chinese character", "a中b", {1, 0}, {1, 0}, ID_EDIT_DEL_NEXT, "ab",
     {1, 0}, "Delete"},
    {"delete a stray byte alone", "a\xFF\xFE", {1, 0}, {1, 0}, ID_EDIT_DEL_NEXT, "a\xFE",
     {1, 0}, "Delete"},
    {"backspace inside a line", "abc", {2, 0}, {2, 0}, ID_EDIT_DEL_PREV, "ac", {1, 0},
     "Backspace"},
    {"backspace joins the previous line", "ab\ncd", {0, 1}, {0, 1}, ID_EDIT_DEL_PREV, "abcd",
     {2, 0}, "Backspace"},
    {"backspace at the start of the text", "ab", {0, 0}, {0, 0}, ID_EDIT_DEL_PREV, "ab",
     {0, 0}, ""},
    {"backspace over a selection deletes it", "abcdef", {4, 0}, {1, 0}, ID_EDIT_DEL_PREV, "aef",
     {1, 0}, "Delete"},
    {"backspace a whole Chinese character", "a中", {4, 0}, {4, 0}, ID_EDIT_DEL_PREV, "a",
     {1, 0}, "Backspace"},
    {"backspace a four-byte character", "x\xF0\x9F\x98\x80", {5, 0}, {5, 0}, ID_EDIT_DEL_PREV,
     "x", {1, 0}, "Backspace"},
    {"backspace a stray byte alone", "a\xE4\xB8", {3, 0}, {3, 0}, ID_EDIT_DEL_PREV, "a\xE4",
     {2, 0}, "Backspace"},
};

} // namespace

TEST_F(EditViewTest, DeleteAndBackspace)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(c.name);
        Open(c.text);
        Select(c.from, c.to);
        Command(c.command);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(view.Caret(), c.caret);
        EXPECT_EQ(view.SelFrom(), c.caret);
        EXPECT_EQ(view.SelTo(), c.caret);
        EXPECT_EQ(view.SelPivot(), c.caret);
        EXPECT_EQ(UndoLabel(), c.label);
        // An empty label means that no step was recorded, so there is nothing to undo.
        if (*c.label) {
            Command(ID_EDIT_UNDO);
            EXPECT_EQ(Text(), c.text);
        }
    }
}

TEST_F(EditViewTest, DeleteAndBackspaceDoNothingOnAReadOnlyBuffer)
{
    for (UINT id : {ID_EDIT_DEL_NEXT, ID_EDIT_DEL_PREV}) {
        Open("abc\ndef");
        buf.SetReadOnly(true);
        Select(CPoint(1, 0), CPoint(2, 1));
        Command(id);
        EXPECT_EQ(Text(), "abc\ndef");
        EXPECT_EQ(view.SelTo(), CPoint(2, 1));
    }
}

TEST_F(EditViewTest, AnotherViewOfTheBufferFollowsADeletion)
{
    Open("abc\ndef\nghi");
    CFakeWindow wnd2;
    CTestEditView other;
    // Set before OnInitialUpdate, which binds the view to its buffer.
    other.pTestBuffer = &buf;
    other.OnCreate(&wnd2);
    other.OnInitialUpdate();
    other.m_ptCaret = other.m_ptSelPivot = CPoint(1, 2);
    other.SelectRange(CPoint(1, 2), CPoint(1, 2));

    Place(CPoint(3, 0));
    Command(ID_EDIT_DEL_NEXT);
    EXPECT_EQ(other.Caret(), CPoint(1, 1));
    other.OnDestroy();
}

TEST_F(EditViewTest, ASelectionSetAsideFollowsEveryChange)
{
    Open("abc\ndef");
    view.m_ptHeldSelFrom = CPoint(1, 1);
    view.m_ptHeldSelTo = CPoint(3, 1);
    Insert(CPoint(0, 1), "xy");
    // Not held: the points are left as they were.
    EXPECT_EQ(view.m_ptHeldSelFrom, CPoint(1, 1));

    view.m_bSelectionHeld = true;
    Insert(CPoint(0, 1), "xy");
    EXPECT_EQ(view.m_ptHeldSelFrom, CPoint(3, 1));
    EXPECT_EQ(view.m_ptHeldSelTo, CPoint(5, 1));
    buf.EditDelete(nullptr, 0, 1, 1, 0);  // joins the lines after "a"
    EXPECT_EQ(view.m_ptHeldSelFrom, CPoint(4, 0));
    EXPECT_EQ(view.m_ptHeldSelTo, CPoint(6, 0));
}
