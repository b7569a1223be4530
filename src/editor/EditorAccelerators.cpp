/*
 * Maps key combinations to the editor's command ids and hands the result out as one shared table.
 * BuildTable lists the bindings as rows of modifier flags, key and command; EditorAccelerators
 * keeps the finished table and gives callers a const reference to it. No command runs here: a row
 * only names the id that a key press stands for.
 */
#include "editor/EditorAccelerators.h"

namespace {

// Each pairing of modifiers and key occurs once, so no binding depends on the order of the rows;
// look for a clash before adding one. Commands may repeat: Ctrl+C and Ctrl+Insert both give
// ID_EDIT_COPY.
CAcceleratorTable BuildTable()
{
    // The flags are bits, so CS means Ctrl and Shift held together; a 0 in a row means no
    // modifier.
    constexpr unsigned S = FSHIFT, C = FCONTROL, A = FALT, CS = FCONTROL | FSHIFT;
    // Letters and digits stand for their virtual key codes, which equal the upper-case ASCII
    // characters; a lower-case 'a' would be the code of VK_NUMPAD1. The digit rows need ten
    // consecutive ids from each base: Ctrl+3 gives ID_EDIT_BM_TOGGLE_0 + 3.
    return CAcceleratorTable{
        // Caret movement and selection.
        {0, VK_LEFT, ID_CARET_LEFT},
        {S, VK_LEFT, ID_SELECT_LEFT},
        {0, VK_RIGHT, ID_CARET_RIGHT},
        {S, VK_RIGHT, ID_SELECT_RIGHT},
        {C, VK_LEFT, ID_CARET_WORD_LEFT},
        {CS, VK_LEFT, ID_SELECT_WORD_LEFT},
        {C, VK_RIGHT, ID_CARET_WORD_RIGHT},
        {CS, VK_RIGHT, ID_SELECT_WORD_RIGHT},
        {0, VK_UP, ID_CARET_UP},
        {S, VK_UP, ID_SELECT_UP},
        {0, VK_DOWN, ID_CARET_DOWN},
        {S, VK_DOWN, ID_SELECT_DOWN},
        {C, VK_UP, ID_SCROLL_ONE_UP},
        {C, VK_DOWN, ID_SCROLL_ONE_DOWN},
        {0, VK_PRIOR, ID_CARET_PAGE_UP},
        {S, VK_PRIOR, ID_SELECT_PAGE_UP},
        {0, VK_NEXT, ID_CARET_PAGE_DOWN},
        {S, VK_NEXT, ID_SELECT_PAGE_DOWN},
        {0, VK_END, ID_CARET_LINE_END},
        {S, VK_END, ID_SELECT_LINE_END},
        {0, VK_HOME, ID_CARET_HOME},
        {S, VK_HOME, ID_SELECT_HOME},
        {C, VK_HOME, ID_CARET_TEXT_START},
        {CS, VK_HOME, ID_SELECT_TEXT_START},
        {C, VK_END, ID_CARET_TEXT_END},
        {CS, VK_END, ID_SELECT_TEXT_END},
        {C, 'A', ID_EDIT_SELECT_ALL},
        // Bookmarks.
        {0, VK_F2, ID_EDIT_MARK_NEXT},
        {S, VK_F2, ID_EDIT_MARK_PREV},
        {C, VK_F2, ID_EDIT_MARK_TOGGLE},
        {CS, VK_F2, ID_EDIT_MARK_CLEAR},
        // Find.
        {0, VK_F3, ID_EDIT_REPEAT},
        {S, VK_F3, ID_EDIT_REPEAT_REVERSE},
        {C, 'F', ID_EDIT_FIND},
        // Copy and replace.
        {C, 'C', ID_EDIT_COPY},
        {C, VK_INSERT, ID_EDIT_COPY},
        {C, 'H', ID_EDIT_REPLACE},
        // Editing.
        {0, VK_BACK, ID_EDIT_DEL_PREV},
        {C, VK_BACK, ID_EDIT_DEL_PREV_WORD},
        {0, VK_DELETE, ID_EDIT_DEL_NEXT},
        {0, VK_TAB, ID_EDIT_INDENT_IN},
        {S, VK_TAB, ID_EDIT_INDENT_OUT},
        {0, VK_INSERT, ID_EDIT_TOGGLE_OVERWRITE},
        {C, 'X', ID_EDIT_CUT},
        {S, VK_DELETE, ID_EDIT_CUT},
        {C, 'V', ID_EDIT_PASTE},
        {S, VK_INSERT, ID_EDIT_PASTE},
        {C, 'Z', ID_EDIT_UNDO},
        {A, VK_BACK, ID_EDIT_UNDO},
        {C, 'Y', ID_EDIT_REDO},
        // Ctrl+digit toggles a numbered bookmark, Alt+digit goes to it.
        {C, '0', ID_EDIT_BM_TOGGLE_0 + 0},
        {C, '1', ID_EDIT_BM_TOGGLE_0 + 1},
        {C, '2', ID_EDIT_BM_TOGGLE_0 + 2},
        {C, '3', ID_EDIT_BM_TOGGLE_0 + 3},
        {C, '4', ID_EDIT_BM_TOGGLE_0 + 4},
        {C, '5', ID_EDIT_BM_TOGGLE_0 + 5},
        {C, '6', ID_EDIT_BM_TOGGLE_0 + 6},
        {C, '7', ID_EDIT_BM_TOGGLE_0 + 7},
        {C, '8', ID_EDIT_BM_TOGGLE_0 + 8},
        {C, '9', ID_EDIT_BM_TOGGLE_0 + 9},
        {A, '0', ID_EDIT_BM_JUMP_0 + 0},
        {A, '1', ID_EDIT_BM_JUMP_0 + 1},
        {A, '2', ID_EDIT_BM_JUMP_0 + 2},
        {A, '3', ID_EDIT_BM_JUMP_0 + 3},
        {A, '4', ID_EDIT_BM_JUMP_0 + 4},
        {A, '5', ID_EDIT_BM_JUMP_0 + 5},
        {A, '6', ID_EDIT_BM_JUMP_0 + 6},
        {A, '7', ID_EDIT_BM_JUMP_0 + 7},
        {A, '8', ID_EDIT_BM_JUMP_0 + 8},
        {A, '9', ID_EDIT_BM_JUMP_0 + 9},
    };
}

} // namespace

const CAcceleratorTable& EditorAccelerators()
{
    // Initialised on the first call, once even if several threads arrive together, and kept until
    // the program ends, so callers may hold on to the reference.
    static const CAcceleratorTable table = BuildTable();
    return table;
}
