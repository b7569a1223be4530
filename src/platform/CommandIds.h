/*
 * Names command numbers as compile-time constants and contains no logic. The values fall into
 * separate blocks: the editor's own commands from 37000, the platform's from 57600, and the window
 * list at the top of the 16-bit range. No two constants share a value, which lets a number alone
 * identify its command. Some blocks are laid out so that a number can be computed from a
 * neighbour, so position within them matters as much as uniqueness.
 */
#pragma once

// Command identifiers: the numbers that bind menus, toolbar buttons and accelerator keys to
// their handlers. Stored layouts and user-assigned keys refer to them, so they never change.
using UINT = unsigned int;

// Platform standard commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PAGE_SETUP = 57605;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
// The next number named here is 57632, so 57616 to 57631 are not used by another constant in this
// list.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_EDIT_CLEAR = 57632;
constexpr UINT ID_EDIT_CLEAR_ALL = 57633;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_FIND = 57636;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_REPEAT = 57640;
constexpr UINT ID_EDIT_REPLACE = 57641;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;
constexpr UINT ID_INDICATOR_OVR = 59140;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// The editor's commands.
constexpr UINT ID_EDIT_DEL_NEXT = 37000;
constexpr UINT ID_EDIT_DEL_PREV = 37001;
constexpr UINT ID_EDIT_DEL_PREV_WORD = 37002;
constexpr UINT ID_EDIT_INDENT_IN = 37003;
constexpr UINT ID_EDIT_INDENT_OUT = 37004;
constexpr UINT ID_EDIT_TOGGLE_OVERWRITE = 37005;
// From here to 37111, and again from 37114 to 37125, the commands come in pairs: an even number
// moves the caret and the next odd one is the selecting form of the same movement. ID_CARET_LEFT
// is 37100 and ID_SELECT_LEFT 37101. The two scroll commands between these runs have no such
// partner.
constexpr UINT ID_CARET_LEFT = 37100;
constexpr UINT ID_SELECT_LEFT = 37101;
constexpr UINT ID_CARET_RIGHT = 37102;
constexpr UINT ID_SELECT_RIGHT = 37103;
constexpr UINT ID_CARET_WORD_LEFT = 37104;
constexpr UINT ID_SELECT_WORD_LEFT = 37105;
constexpr UINT ID_CARET_WORD_RIGHT = 37106;
constexpr UINT ID_SELECT_WORD_RIGHT = 37107;
constexpr UINT ID_CARET_UP = 37108;
constexpr UINT ID_SELECT_UP = 37109;
constexpr UINT ID_CARET_DOWN = 37110;
constexpr UINT ID_SELECT_DOWN = 37111;
constexpr UINT ID_SCROLL_ONE_UP = 37112;
constexpr UINT ID_SCROLL_ONE_DOWN = 37113;
constexpr UINT ID_CARET_PAGE_UP = 37114;
constexpr UINT ID_SELECT_PAGE_UP = 37115;
constexpr UINT ID_CARET_PAGE_DOWN = 37116;
constexpr UINT ID_SELECT_PAGE_DOWN = 37117;
constexpr UINT ID_CARET_LINE_END = 37118;
constexpr UINT ID_SELECT_LINE_END = 37119;
constexpr UINT ID_CARET_HOME = 37120;
constexpr UINT ID_SELECT_HOME = 37121;
constexpr UINT ID_CARET_TEXT_START = 37122;
constexpr UINT ID_SELECT_TEXT_START = 37123;
constexpr UINT ID_CARET_TEXT_END = 37124;
constexpr UINT ID_SELECT_TEXT_END = 37125;
constexpr UINT ID_EDIT_REPEAT_REVERSE = 37126;
// Bookmarks: Ctrl+n toggles numbered bookmark n, Alt+n goes to it.
constexpr UINT ID_EDIT_BM_TOGGLE_0 = 37200;  // .. ID_EDIT_BM_TOGGLE_9
// The bookmark number is the offset from the first id: 37207 - 37200 = 7. The ten ids must stay
// consecutive for this to hold.
constexpr UINT ID_EDIT_BM_TOGGLE_9 = 37209;
// Follows the toggle block directly, so the jump id for a bookmark is its toggle id plus 10: 37203
// toggles bookmark 3 and 37213 goes to it. Neither block can grow, as 37220 is taken too.
constexpr UINT ID_EDIT_BM_JUMP_0 = 37210;    // .. ID_EDIT_BM_JUMP_9
constexpr UINT ID_EDIT_BM_JUMP_9 = 37219;
constexpr UINT ID_EDIT_BM_CLEAR_NUMBERED = 37220;
constexpr UINT ID_EDIT_MARK_TOGGLE = 37223;
constexpr UINT ID_EDIT_MARK_NEXT = 37224;
constexpr UINT ID_EDIT_MARK_PREV = 37225;
constexpr UINT ID_EDIT_MARK_CLEAR = 37226;
constexpr UINT ID_EDIT_INDICATOR_COL = 37900;
constexpr UINT ID_EDIT_INDICATOR_CRLF = 37901;
constexpr UINT ID_EDIT_INDICATOR_POSITION = 37902;
constexpr UINT ID_EDIT_INDICATOR_READ = 37903;

// The window list of the Window menu: one id per open window.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
// The last id is included, so the range covers nine windows, 0xFF00 to 0xFF08.
constexpr UINT AFX_IDM_LAST_MDICHILD = 0xFF08;
