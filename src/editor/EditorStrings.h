#pragma once

#include "platform/CommandIds.h"

#include <string>
#include <string_view>

// The editor's own string table: texts of its menu items and messages, in English like the
// rest of the editor component. An id without a string gives an empty text.
inline constexpr UINT IDS_CANNOT_FIND = 8606;
inline constexpr UINT IDS_MENU_UNDO_FORMAT = 8615;
inline constexpr UINT IDS_MENU_REDO_FORMAT = 8616;
inline constexpr UINT IDS_MENU_UNDO_DEFAULT = 8617;
inline constexpr UINT IDS_MENU_REDO_DEFAULT = 8618;

std::string_view EditorString(UINT id);

// The string with its first "%s" replaced by arg.
std::string FormatEditorString(UINT id, std::string_view arg);
