/*
 * Ties the controls of the Find and Replace templates to the code that handles them through shared
 * id numbers.
 */
#pragma once

#include "platform/CDialog.h"

// The editor's own dialogs and the ids of their controls.
inline constexpr UINT IDD_EDIT_FIND = 8601;
inline constexpr UINT IDD_EDIT_REPLACE = 8602;
inline constexpr int IDC_EDIT_WHOLE_WORD = 8603;
inline constexpr int IDC_EDIT_MATCH_CASE = 8604;
inline constexpr int IDC_EDIT_TEXT = 8605;
// 8606 belongs to IDS_CANNOT_FIND in EditorStrings.h, and 8615 to 8618 to the menu texts there, so
// a new id must avoid those too.
inline constexpr int IDC_EDIT_REPLACE = 8607;
inline constexpr int IDC_EDIT_REPLACE_ALL = 8608;
inline constexpr int IDC_EDIT_REPLACE_WITH = 8609;
inline constexpr int IDC_EDIT_SKIP = 8610;
inline constexpr int IDC_EDIT_DIRECTION_UP = 8611;
inline constexpr int IDC_EDIT_DIRECTION_DOWN = 8612;
inline constexpr int IDC_EDIT_SCOPE_SELECTION = 8613;
inline constexpr int IDC_EDIT_SCOPE_WHOLE_FILE = 8614;

const SDialogTemplate& FindDialogTemplate();
const SDialogTemplate& ReplaceDialogTemplate();
