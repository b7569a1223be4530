#pragma once

#include "platform/CommandIds.h"

// The commands of this application, beside the platform's standard and the editor's own
// (platform/CommandIds.h). Stored layouts and user-assigned keys refer to these numbers too,
// so they never change.

// The application's own commands.
constexpr UINT ID_VIEW_CUSTOMIZE = 126;
constexpr UINT ID_WINDOW_MANAGER = 131;
constexpr UINT ID_VIEW_FILEVIEW = 133;
constexpr UINT ID_VIEW_CLASSVIEW = 134;
// The file view's context menu.
constexpr UINT ID_FILEVIEW_PROPERTIES = 135;
constexpr UINT ID_FILEVIEW_OPEN = 136;
constexpr UINT ID_FILEVIEW_OPEN_WITH = 137;
constexpr UINT ID_FILEVIEW_COMPILE = 138;
// The class view's commands; only 143 has a button, the others are issued by nothing.
constexpr UINT ID_CLASS_ADD_MEMBER_FUNCTION = 139;
constexpr UINT ID_CLASS_ADD_MEMBER_VARIABLE = 140;
constexpr UINT ID_CLASS_DEFINITION = 141;
constexpr UINT ID_CLASS_PROPERTIES = 142;
constexpr UINT ID_NEW_FOLDER = 143;
// The class view's sort button, which opens the sort menu.
constexpr UINT ID_SORT_MENU = 144;
// The class view's sort modes.
constexpr UINT ID_SORT_GROUP_BY_TYPE = 145;
constexpr UINT ID_SORT_ALPHABETIC = 146;
constexpr UINT ID_SORT_BY_TYPE = 147;
constexpr UINT ID_SORT_BY_ACCESS = 148;
constexpr UINT ID_VIEW_OUTPUTWND = 149;
constexpr UINT ID_VIEW_PROPERTIESWND = 150;
// The properties pane's toolbar.
constexpr UINT ID_SORTPROPERTIES = 151;
constexpr UINT ID_PROPERTIES1 = 152;
constexpr UINT ID_PROPERTIES2 = 153;
constexpr UINT ID_EXPAND_ALL = 154;
constexpr UINT ID_VIEW_APPLOOK_WIN_2000 = 205;
constexpr UINT ID_VIEW_APPLOOK_OFF_XP = 206;
constexpr UINT ID_VIEW_APPLOOK_WIN_XP = 207;
constexpr UINT ID_VIEW_APPLOOK_OFF_2003 = 208;
constexpr UINT ID_VIEW_APPLOOK_VS_2005 = 209;
constexpr UINT ID_VIEW_APPLOOK_VS_2008 = 210;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_BLUE = 215;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_BLACK = 216;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_SILVER = 217;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_AQUA = 218;
constexpr UINT ID_VIEW_APPLOOK_WINDOWS_7 = 219;
// The status bar's encoding pane and the commands it offers.
constexpr UINT ID_INDICATOR_ENCODING = 220;
constexpr UINT ID_ENCODING_REOPEN_UTF8 = 221;
constexpr UINT ID_ENCODING_REOPEN_GB18030 = 222;
constexpr UINT ID_ENCODING_SAVE_UTF8 = 223;
constexpr UINT ID_ENCODING_SAVE_GB18030 = 224;
constexpr UINT ID_RUN = 32772;
constexpr UINT ID_COMPILE = 32773;
// Saves, compiles and, when the compile succeeded, runs: one key for the student's loop.
constexpr UINT ID_COMPILE_RUN = 33000;
// The debug menu, and the debugger's panes.
constexpr UINT ID_DEBUG_START = 33100;       // 开始调试, or 继续 while stopped
constexpr UINT ID_DEBUG_STEP_OVER = 33101;
constexpr UINT ID_DEBUG_STEP_INTO = 33102;
constexpr UINT ID_DEBUG_STEP_OUT = 33103;
constexpr UINT ID_DEBUG_RUN_TO_CURSOR = 33104;
constexpr UINT ID_DEBUG_STOP = 33105;
constexpr UINT ID_DEBUG_TOGGLE_BREAKPOINT = 33106;
constexpr UINT ID_DEBUG_REMOVE_BREAKPOINTS = 33107;
constexpr UINT ID_VIEW_VARIABLES = 33110;
constexpr UINT ID_VIEW_WATCH = 33111;
constexpr UINT ID_VIEW_CALL_STACK = 33112;
// Help while typing: clang-format on the text or the selected lines, the definition of the
// name at the caret.
constexpr UINT ID_FORMAT_CODE = 33300;
constexpr UINT ID_GO_TO_DEFINITION = 33301;
// The Compile list's copy that takes the explanation rows along with the messages.
constexpr UINT ID_EDIT_COPY_WITH_NOTES = 33450;
// Test cases: run them against the program, stop a run, show or hide their pane.
constexpr UINT ID_RUN_TESTS = 33200;
constexpr UINT ID_STOP_TESTS = 33201;
constexpr UINT ID_VIEW_TESTSWND = 33202;

// The recently-used files of the File menu: four entries from ID_FILE_MRU_FILE1.
constexpr UINT ID_FILE_MRU_FILE4 = 57619;
// User-defined toolbars.
constexpr UINT ID_VIEW_USER_TOOLBAR1 = 59432;
constexpr UINT ID_VIEW_USER_TOOLBAR10 = 59441;
