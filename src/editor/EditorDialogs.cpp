/*
 * Describes the Find and Replace dialogs as data: caption, placement, font and a list of controls
 * with their kind, id, text and rectangle. Each function builds its template on the first call and
 * returns a reference to that same object from then on. The two dialogs share the ids of the
 * search text and of both check boxes, so code that reads these by id can serve either.
 */
#include "editor/EditorDialogs.h"

#include "platform/CPromptService.h"

namespace {
using K = EDialogControl;
} // namespace

const SDialogTemplate& FindDialogTemplate()
{
    // The letters marked with & (n, w, c, U, D, F) all differ, so each Alt key reaches one
    // control; a new text needs a free letter.
    static const SDialogTemplate t{
        IDD_EDIT_FIND, "Find", 30, 73, 236, 62, "MS Shell Dlg", 8,
        {
            {K::Label, -1, "Fi&nd what:", 4, 8, 42, 8},
            {K::Edit, IDC_EDIT_TEXT, "", 47, 7, 128, 12},
            {K::CheckBox, IDC_EDIT_WHOLE_WORD, "Match &whole word only", 4, 26, 100, 12},
            {K::CheckBox, IDC_EDIT_MATCH_CASE, "Match &case", 4, 42, 64, 12},
            {K::GroupBox, -1, "Direction", 107, 26, 68, 28},
            {K::RadioButton, IDC_EDIT_DIRECTION_UP, "&Up", 111, 38, 25, 12, true},
            {K::RadioButton, IDC_EDIT_DIRECTION_DOWN, "&Down", 138, 38, 35, 12},
            {K::DefPushButton, IDOK, "&Find Next", 182, 5, 50, 14},
            {K::PushButton, IDCANCEL, "Cancel", 182, 23, 50, 14},
        }};
    return t;
}

const SDialogTemplate& ReplaceDialogTemplate()
{
    // No control here has the id IDOK: the default button, Find Next, carries IDC_EDIT_SKIP, while
    // the button of the same text in the Find dialog carries IDOK.
    static const SDialogTemplate t{
        IDD_EDIT_REPLACE, "Replace", 36, 44, 230, 88, "MS Shell Dlg", 8,
        {
            {K::Label, -1, "Fi&nd what:", 4, 9, 48, 8},
            {K::Edit, IDC_EDIT_TEXT, "", 54, 7, 114, 12},
            {K::Label, -1, "Re&place with:", 4, 26, 48, 8},
            {K::Edit, IDC_EDIT_REPLACE_WITH, "", 54, 24, 114, 12},
            {K::CheckBox, IDC_EDIT_WHOLE_WORD, "Match &whole word only", 5, 46, 91, 12},
            {K::CheckBox, IDC_EDIT_MATCH_CASE, "Match &case", 5, 62, 59, 12},
            {K::GroupBox, -1, "Replace in", 97, 43, 71, 37},
            {K::RadioButton, IDC_EDIT_SCOPE_SELECTION, "&Selection", 102, 54, 59, 10, true},
            {K::RadioButton, IDC_EDIT_SCOPE_WHOLE_FILE, "Wh&ole file", 102, 66, 58, 10},
            {K::DefPushButton, IDC_EDIT_SKIP, "&Find Next", 174, 4, 50, 14},
            {K::PushButton, IDC_EDIT_REPLACE, "&Replace", 174, 21, 50, 14},
            {K::PushButton, IDC_EDIT_REPLACE_ALL, "Replace &All", 174, 38, 50, 14},
            {K::PushButton, IDCANCEL, "Cancel", 174, 55, 50, 14},
        }};
    return t;
}
