/*
 * Looks up the editor's fixed texts by id and fills in the one argument that some of them take.
 */
#include "editor/EditorStrings.h"

std::string_view EditorString(UINT id)
{
    switch (id) {
    case IDS_CANNOT_FIND: return "Cannot find string\"%s\"";
    case IDS_MENU_UNDO_FORMAT: return "&Undo %s\tCtrl+Z";
    case IDS_MENU_REDO_FORMAT: return "&Redo %s\tCtrl+Y";
    case IDS_MENU_UNDO_DEFAULT: return "&Undo\tCtrl+Z";
    // Kept as the menu text is stored, Ctrl+Z included.
    case IDS_MENU_REDO_DEFAULT: return "&Redo\tCtrl+Z";
    default: return {};
    }
}

std::string FormatEditorString(UINT id, std::string_view arg)
{
    std::string text(EditorString(id));
    // Copied because the view points at a literal. A "%s" inside arg is not replaced in turn.
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}
