/*
 * Builds the fixed menu trees and hands them out by resource id. Small helpers make single
 * entries, the builder functions nest them, and ResMenu keeps the finished trees in statics that
 * callers share by reference. Words and key labels are copied from the command table while a tree
 * is built, so a menu follows its command's row unless it passes a text of its own. FindMenuItem
 * searches any such tree, however deep.
 */
#include "res/ResMenus.h"

#include "res/ResCommands.h"
#include "res/ResourceIds.h"

namespace {

// A command with its text and key label from the command table.
SMenuItem Cmd(UINT id)
{
    // An id without a row still gives an entry, with an empty text. Its id is not 0, so it is not
    // mistaken for a separator.
    const SCommand* command = FindCommand(id);
    return {id, command ? CommandMenuText(*command) : std::string(), {}, false};
}
// A command with a text of this menu's own.
SMenuItem Cmd(UINT id, std::string_view text) { return {id, std::string(text), {}, false}; }
// Default values are the separator: id 0 with an empty text is exactly what IsSeparator tests.
SMenuItem Sep() { return {}; }
// The text must not be empty: with id 0 it is all that tells a pop-up from a separator.
SMenuItem Popup(std::string_view text, std::vector<SMenuItem> items)
{
    return {0, std::string(text), std::move(items), false};
}

SMenuItem RecentFiles()
{
    // Stands in for the recently-used list; shown grayed while that list is empty.
    SMenuItem item = Cmd(ID_FILE_MRU_FILE1);
    item.bGrayed = true;
    return item;
}

// Used by both the main and the document menu; each call builds its own copy, so a change here
// reaches both.
SMenuItem ViewMenu()
{
    return Popup("视图(&V)",
                 {Popup("工具栏和停靠窗口(&T)", {Cmd(ID_VIEW_TOOLBAR)}), Cmd(ID_VIEW_STATUS_BAR),
                  Popup("应用程序外观(&A)",
                        {Cmd(ID_VIEW_APPLOOK_WIN_2000), Cmd(ID_VIEW_APPLOOK_OFF_XP),
                         Cmd(ID_VIEW_APPLOOK_WIN_XP), Cmd(ID_VIEW_APPLOOK_OFF_2003),
                         Cmd(ID_VIEW_APPLOOK_VS_2005), Cmd(ID_VIEW_APPLOOK_VS_2008),
                         Popup("Office 2007(&7)",
                               {Cmd(ID_VIEW_APPLOOK_OFF_2007_BLUE), Cmd(ID_VIEW_APPLOOK_OFF_2007_BLACK),
                                Cmd(ID_VIEW_APPLOOK_OFF_2007_SILVER),
                                Cmd(ID_VIEW_APPLOOK_OFF_2007_AQUA)})})});
}

SMenuItem HelpMenu() { return Popup("帮助(&H)", {Cmd(ID_APP_ABOUT)}); }

std::vector<SMenuItem> MainMenu()
{
    return {Popup("文件(&F)", {Cmd(ID_FILE_NEW), Cmd(ID_FILE_OPEN), Cmd(ID_FILE_CLOSE), Sep(),
                               Cmd(ID_FILE_PRINT_SETUP), Sep(), RecentFiles(), Sep(), Cmd(ID_APP_EXIT)}),
            ViewMenu(), HelpMenu()};
}

// Contains everything MainMenu offers and adds saving, printing, editing, windows, building and
// debugging. A command meant for both states has to be added to both functions, unless it belongs
// in ViewMenu or HelpMenu.
std::vector<SMenuItem> DocumentMenu()
{
    return {Popup("文件(&F)",
                  {Cmd(ID_FILE_NEW), Cmd(ID_FILE_OPEN), Cmd(ID_FILE_CLOSE), Cmd(ID_FILE_SAVE),
                   Cmd(ID_FILE_SAVE_AS), Sep(), Cmd(ID_FILE_PRINT), Cmd(ID_FILE_PRINT_PREVIEW),
                   Cmd(ID_FILE_PAGE_SETUP), Cmd(ID_FILE_PRINT_SETUP), Sep(), RecentFiles(), Sep(), Cmd(ID_APP_EXIT)}),
            Popup("编辑(&E)",
                  {Cmd(ID_EDIT_UNDO), Sep(), Cmd(ID_EDIT_CUT), Cmd(ID_EDIT_COPY), Cmd(ID_EDIT_PASTE),
                   Cmd(ID_EDIT_SELECT_ALL), Sep(), Cmd(ID_EDIT_FIND), Cmd(ID_EDIT_REPEAT),
                   Cmd(ID_EDIT_REPLACE), Sep(), Cmd(ID_FORMAT_CODE), Cmd(ID_GO_TO_DEFINITION)}),
            ViewMenu(),
            Popup("窗口(&W)", {Cmd(ID_WINDOW_NEW)}),
            HelpMenu(),
            Popup("生成(&B)", {Cmd(ID_COMPILE), Cmd(ID_RUN), Cmd(ID_COMPILE_RUN), Sep(), Cmd(ID_RUN_TESTS), Cmd(ID_STOP_TESTS)}),
            Popup("调试(&D)", {Cmd(ID_DEBUG_START), Cmd(ID_DEBUG_STEP_OVER), Cmd(ID_DEBUG_STEP_INTO),
                               Cmd(ID_DEBUG_STEP_OUT), Cmd(ID_DEBUG_RUN_TO_CURSOR), Cmd(ID_DEBUG_STOP), Sep(),
                               Cmd(ID_DEBUG_TOGGLE_BREAKPOINT), Cmd(ID_DEBUG_REMOVE_BREAKPOINTS)})};
}

std::vector<SMenuItem> EditPopup()
{
    return {Popup("编辑", {Cmd(ID_EDIT_CUT), Cmd(ID_EDIT_COPY), Cmd(ID_EDIT_PASTE), Sep(),
                           Cmd(ID_EDIT_SELECT_ALL), Sep(), Cmd(ID_GO_TO_DEFINITION)})};
}

std::vector<SMenuItem> SortPopup()
{
    return {Popup("排序", {Cmd(ID_SORT_ALPHABETIC), Cmd(ID_SORT_BY_TYPE), Cmd(ID_SORT_BY_ACCESS),
                           Cmd(ID_SORT_GROUP_BY_TYPE)})};
}

std::vector<SMenuItem> ExplorerPopup()
{
    return {Popup("资源管理器",
                  {Cmd(ID_FILEVIEW_OPEN), Cmd(ID_FILEVIEW_OPEN_WITH), Sep(), Cmd(ID_FILEVIEW_COMPILE),
                   Sep(), Cmd(ID_EDIT_CUT), Cmd(ID_EDIT_COPY), Cmd(ID_EDIT_CLEAR, "移除(&R)"), Sep(),
                   Cmd(ID_FILEVIEW_PROPERTIES)})};
}

std::vector<SMenuItem> OutputPopup()
{
    // Texts given here replace the whole row text, key label included: Copy appears without
    // Ctrl+C, which the edit pop-up does show. The output pane's command needs its own text in any
    // case, as its row has none.
    return {Popup("弹出项", {Cmd(ID_EDIT_COPY, "复制(&C)"), Cmd(ID_EDIT_CLEAR), Sep(),
                             Cmd(ID_VIEW_OUTPUTWND, "隐藏(&H)")})};
}

std::vector<SMenuItem> EncodingPopup()
{
    return {Popup("编码", {Popup("以其他编码重新打开", {Cmd(ID_ENCODING_REOPEN_UTF8), Cmd(ID_ENCODING_REOPEN_GB18030)}),
                           Sep(), Cmd(ID_ENCODING_SAVE_UTF8), Cmd(ID_ENCODING_SAVE_GB18030)})};
}

} // namespace

const std::vector<SMenuItem>& ResMenu(UINT id)
{
    // The first call, for whatever id, builds all the trees. Cmd fetches the command table, which
    // creates itself on demand, so nothing has to be set up beforehand.
    static const std::vector<SMenuItem> main = MainMenu();
    static const std::vector<SMenuItem> document = DocumentMenu();
    static const std::vector<SMenuItem> edit = EditPopup();
    static const std::vector<SMenuItem> sort = SortPopup();
    static const std::vector<SMenuItem> explorer = ExplorerPopup();
    static const std::vector<SMenuItem> output = OutputPopup();
    static const std::vector<SMenuItem> encoding = EncodingPopup();
    // An unknown id needs a lasting empty vector to refer to; a temporary would be gone on return.
    static const std::vector<SMenuItem> none;
    switch (id) {
    case IDR_MAINFRAME: return main;
    case IDR_BriskTYPE: return document;
    case IDR_POPUP_EDIT: return edit;
    case IDR_SORT: return sort;
    case IDR_EXPLORER: return explorer;
    case IDR_OUTPUT_POPUP: return output;
    case IDR_POPUP_ENCODING: return encoding;
    default: return none;
    }
}

const SMenuItem* FindMenuItem(const std::vector<SMenuItem>& items, UINT id)
{
    for (const SMenuItem& item : items) {
        // Separators and pop-ups carry id 0, so without these tests a search for 0 would return
        // one of them.
        if (!item.IsSeparator() && !item.IsPopup() && item.nID == id)
            return &item;
        // For a command the inner list is empty and the call returns at once.
        // ID_VIEW_APPLOOK_OFF_2007_AQUA is reached through 视图, 应用程序外观 and Office 2007. The result
        // points into the caller's vector and is valid only as long as that is unchanged.
        if (const SMenuItem* inner = FindMenuItem(item.popup, id))
            return inner;
    }
    return nullptr;
}
