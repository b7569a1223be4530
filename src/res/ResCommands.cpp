/*
 * Holds the one table of commands and turns its rows into menu texts, key names and the basic
 * list. The rows are built on first use and then never change, so the other functions can read
 * them without copying. CommandMenuText joins a row's words with a key name, which is either the
 * row's fixed label or what KeyLabel makes of its first key. A change to a row therefore shows in
 * the menu text and in the bound keys together.
 */
#include "res/ResCommands.h"

#include "platform/VirtualKeys.h"
#include "res/ResourceIds.h"

#include <algorithm>

// Each row names only the fields it sets; the others keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The constant and its name, written once.
#define NAMED(id) .nID = id, .name = #id

// These four helpers cover a key with at most one modifier. A row that needs two writes the flags
// out itself, as {FCONTROL | FSHIFT, VK_F9} does for removing all breakpoints.
constexpr SCommandKey Key(unsigned key) { return {0, key}; }
constexpr SCommandKey Ctrl(unsigned key) { return {FCONTROL, key}; }
constexpr SCommandKey Shift(unsigned key) { return {FSHIFT, key}; }
constexpr SCommandKey Alt(unsigned key) { return {FALT, key}; }

// Fields in a row must keep the order in which SCommand declares them (nID, name, menuText, keys,
// keyLabel, bBasic), because C++ designated initialisers may not be reordered. The string_view
// members point at string literals, which outlive the table; a text from a temporary string would
// dangle.
std::vector<SCommand> MakeCommands()
{
    // The first key of a row is the one its menu shows: Undo displays Ctrl+Z, while Alt+Backspace
    // is bound as well but named nowhere in the menu. A key goes into .keys to be bound and into
    // .keyLabel merely to be displayed, so moving one between the two fields changes what the
    // keyboard does.
    return {
        // File
        {NAMED(ID_FILE_NEW), .menuText = "新建(&N)", .keys = {Ctrl('N')}, .bBasic = true},
        {NAMED(ID_FILE_OPEN), .menuText = "打开(&O)...", .keys = {Ctrl('O')}, .bBasic = true},
        {NAMED(ID_FILE_CLOSE), .menuText = "关闭(&C)"},
        {NAMED(ID_FILE_SAVE), .menuText = "保存(&S)", .keys = {Ctrl('S')}, .bBasic = true},
        {NAMED(ID_FILE_SAVE_AS), .menuText = "另存为(&A)..."},
        {NAMED(ID_FILE_PRINT), .menuText = "打印(&P)...", .keys = {Ctrl('P')}, .bBasic = true},
        {NAMED(ID_FILE_PRINT_PREVIEW), .menuText = "打印预览(&V)"},
        {NAMED(ID_FILE_PRINT_SETUP), .menuText = "打印设置(&R)..."},
        {NAMED(ID_FILE_PAGE_SETUP), .menuText = "页面设置(&U)..."},
        // Stands in for the recently-used list; ID_FILE_MRU_FILE1 + 1 to + 3 follow it.
        {NAMED(ID_FILE_MRU_FILE1), .menuText = "最近的文件"},
        {NAMED(ID_APP_EXIT), .menuText = "退出(&X)", .bBasic = true},
        // Edit
        {NAMED(ID_EDIT_UNDO), .menuText = "撤消(&U)", .keys = {Ctrl('Z'), Alt(VK_BACK)}, .bBasic = true},
        {NAMED(ID_EDIT_CUT), .menuText = "剪切(&T)", .keys = {Ctrl('X'), Shift(VK_DELETE)}, .bBasic = true},
        {NAMED(ID_EDIT_COPY), .menuText = "复制(&C)", .keys = {Ctrl('C'), Ctrl(VK_INSERT)}},
        {NAMED(ID_EDIT_PASTE), .menuText = "粘贴(&P)", .keys = {Ctrl('V'), Shift(VK_INSERT)}, .bBasic = true},
        {NAMED(ID_EDIT_CLEAR), .menuText = "清除(&C)"},
        {NAMED(ID_EDIT_COPY_WITH_NOTES), .menuText = "复制（含说明）(&N)"},
        {NAMED(ID_EDIT_SELECT_ALL), .menuText = "全选(&L)", .keys = {Ctrl('A')}},
        {NAMED(ID_EDIT_FIND), .menuText = "查找(&F)...", .keys = {Ctrl('F')}},
        {NAMED(ID_EDIT_REPEAT), .menuText = "查找下一个(&I)", .keys = {Key(VK_F3)}},
        {NAMED(ID_EDIT_REPLACE), .menuText = "替换(&E)", .keys = {Ctrl('H')}},
        // In no menu and on no key: a user may put it on a toolbar.
        {NAMED(ID_EDIT_BM_CLEAR_NUMBERED), .menuText = "清除所有编号书签"},
        // View: the list of bars is filled in where this placeholder stands.
        {NAMED(ID_VIEW_TOOLBAR), .menuText = "<占位符>", .bBasic = true},
        {NAMED(ID_VIEW_STATUS_BAR), .menuText = "状态栏(&S)", .bBasic = true},
        {NAMED(ID_VIEW_CUSTOMIZE)},
        {NAMED(ID_VIEW_FILEVIEW)},
        {NAMED(ID_VIEW_CLASSVIEW)},
        {NAMED(ID_VIEW_OUTPUTWND)},
        {NAMED(ID_VIEW_PROPERTIESWND)},
        {NAMED(ID_VIEW_TESTSWND)},
        {NAMED(ID_VIEW_APPLOOK_WIN_2000), .menuText = "Windows 2000(&2)"},
        {NAMED(ID_VIEW_APPLOOK_OFF_XP), .menuText = "Office XP(&X)"},
        {NAMED(ID_VIEW_APPLOOK_WIN_XP), .menuText = "Windows XP(&W)"},
        {NAMED(ID_VIEW_APPLOOK_OFF_2003), .menuText = "Office 2003(&3)", .bBasic = true},
        {NAMED(ID_VIEW_APPLOOK_VS_2005), .menuText = "Visual Studio 200&5", .bBasic = true},
        {NAMED(ID_VIEW_APPLOOK_VS_2008), .menuText = "Visual Studio 200&8"},
        {NAMED(ID_VIEW_APPLOOK_OFF_2007_BLUE), .menuText = "蓝色样式(&B)", .bBasic = true},
        {NAMED(ID_VIEW_APPLOOK_OFF_2007_BLACK), .menuText = "黑色样式(&L)", .bBasic = true},
        {NAMED(ID_VIEW_APPLOOK_OFF_2007_SILVER), .menuText = "银色样式(&S)", .bBasic = true},
        {NAMED(ID_VIEW_APPLOOK_OFF_2007_AQUA), .menuText = "水绿色样式(&A)", .bBasic = true},
        // A look without a menu item: chosen only through the stored setting.
        {NAMED(ID_VIEW_APPLOOK_WINDOWS_7), .bBasic = true},
        // Window
        {NAMED(ID_WINDOW_NEW), .menuText = "新建窗口(&N)"},
        {NAMED(ID_WINDOW_MANAGER)},
        {NAMED(ID_NEXT_PANE), .keys = {Key(VK_F6)}},
        {NAMED(ID_PREV_PANE), .keys = {Shift(VK_F6)}},
        // Help
        {NAMED(ID_APP_ABOUT), .menuText = "关于 Tarn C(&A)...", .bBasic = true},
        // Build: the keys are labels only; F6 is the next pane.
        {NAMED(ID_COMPILE), .menuText = "编译(&U)", .keyLabel = "F5"},
        {NAMED(ID_RUN), .menuText = "运行(&R)", .keyLabel = "F6"},
        {NAMED(ID_COMPILE_RUN), .menuText = "编译并运行(&G)", .keys = {Key(VK_F11)}},
        {NAMED(ID_RUN_TESTS), .menuText = "运行测试(&T)", .keys = {Ctrl(VK_F11)}},
        {NAMED(ID_STOP_TESTS), .menuText = "停止测试(&S)"},
        // Debug: keys no table of the editor or the frame binds (F5 and F6 keep their meaning).
        {NAMED(ID_DEBUG_START), .menuText = "开始调试(&S)", .keys = {Key(VK_F8)}},
        {NAMED(ID_DEBUG_STEP_OVER), .menuText = "逐过程(&O)", .keys = {Key(VK_F7)}},
        {NAMED(ID_DEBUG_STEP_INTO), .menuText = "逐语句(&I)", .keys = {Shift(VK_F7)}},
        {NAMED(ID_DEBUG_STEP_OUT), .menuText = "跳出(&T)", .keys = {Ctrl(VK_F7)}},
        {NAMED(ID_DEBUG_RUN_TO_CURSOR), .menuText = "运行到光标处(&R)", .keys = {Ctrl(VK_F8)}},
        {NAMED(ID_DEBUG_STOP), .menuText = "停止调试(&X)", .keys = {Shift(VK_F8)}},
        {NAMED(ID_DEBUG_TOGGLE_BREAKPOINT), .menuText = "切换断点(&B)", .keys = {Key(VK_F9)}},
        {NAMED(ID_DEBUG_REMOVE_BREAKPOINTS), .menuText = "删除所有断点(&A)", .keys = {{FCONTROL | FSHIFT, VK_F9}}},
        {NAMED(ID_VIEW_VARIABLES), .menuText = "变量(&V)"},
        {NAMED(ID_VIEW_WATCH), .menuText = "监视(&W)"},
        {NAMED(ID_VIEW_CALL_STACK), .menuText = "调用栈(&K)"},
        // Help while typing. Ctrl+Shift+I, as other editors on Linux format with it.
        {NAMED(ID_FORMAT_CODE), .menuText = "格式化代码(&O)", .keys = {{FCONTROL | FSHIFT, 'I'}}},
        {NAMED(ID_GO_TO_DEFINITION), .menuText = "转到定义(&D)", .keys = {Key(VK_F12)}},
        // The encoding pane of the status bar and its menu.
        {NAMED(ID_INDICATOR_ENCODING)},
        {NAMED(ID_ENCODING_REOPEN_UTF8), .menuText = "UTF-8"},
        {NAMED(ID_ENCODING_REOPEN_GB18030), .menuText = "GB18030"},
        {NAMED(ID_ENCODING_SAVE_UTF8), .menuText = "保存为 UTF-8 编码"},
        {NAMED(ID_ENCODING_SAVE_GB18030), .menuText = "保存为 GB18030 编码"},
        // The file view's context menu.
        {NAMED(ID_FILEVIEW_OPEN), .menuText = "打开(&O)"},
        {NAMED(ID_FILEVIEW_OPEN_WITH), .menuText = "打开方式(&W)...."},
        {NAMED(ID_FILEVIEW_COMPILE), .menuText = "编译(&C)"},
        {NAMED(ID_FILEVIEW_PROPERTIES), .menuText = "属性(&P)..."},
        // The class view's sort menu.
        {NAMED(ID_SORT_ALPHABETIC), .menuText = "按字母顺序排序(&S)", .bBasic = true},
        {NAMED(ID_SORT_BY_TYPE), .menuText = "按类型排序(&T)", .bBasic = true},
        {NAMED(ID_SORT_BY_ACCESS), .menuText = "按访问排序(&E)", .bBasic = true},
        {NAMED(ID_SORT_GROUP_BY_TYPE), .menuText = "按类型分组(&Y)", .bBasic = true},
        // The class view's other commands and the properties pane's toolbar: the texts name
        // their buttons.
        {NAMED(ID_CLASS_ADD_MEMBER_FUNCTION), .menuText = "添加成员函数(&F)..."},
        {NAMED(ID_CLASS_ADD_MEMBER_VARIABLE), .menuText = "添加成员变量(&V)..."},
        {NAMED(ID_CLASS_DEFINITION), .menuText = "转到定义(&D)"},
        {NAMED(ID_CLASS_PROPERTIES), .menuText = "属性(&P)..."},
        {NAMED(ID_NEW_FOLDER), .menuText = "新建文件夹(&N)..."},
        {NAMED(ID_SORT_MENU), .menuText = "排序(&S)"},
        {NAMED(ID_EXPAND_ALL), .menuText = "全部展开(&E)"},
        {NAMED(ID_SORTPROPERTIES), .menuText = "按字母顺序(&A)"},
        {NAMED(ID_PROPERTIES1), .menuText = "属性(&P)"},
        {NAMED(ID_PROPERTIES2), .menuText = "属性页(&G)"},
    };
}

#undef NAMED

} // namespace

// A local static is built when first asked for, so code that runs during static initialisation
// also finds a complete table, and C++ guarantees that it is built once even when threads race for
// it. The reference stays valid until the statics are destroyed at exit.
const std::vector<SCommand>& ResCommands()
{
    static const std::vector<SCommand> commands = MakeCommands();
    return commands;
}

const SCommand* FindCommand(UINT id)
{
    // A plain scan from the top, so if an id stood in two rows, the later row would never be found
    // here, though its keys would still reach the key table.
    const auto& commands = ResCommands();
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [id](const SCommand& c) { return c.nID == id; });
    // The pointer leads into the static vector: the caller does not own it and may keep it while
    // the program runs.
    return it == commands.end() ? nullptr : &*it;
}

// The result depends on the key alone, not on how a row spelled its flags: modifiers come out in
// the fixed order Ctrl, Shift, Alt. For {FCONTROL | FSHIFT, VK_F9} the label grows from Ctrl+ to
// Ctrl+Shift+ to Ctrl+Shift+F9.
std::string KeyLabel(SCommandKey key)
{
    std::string label;
    if (key.fMods & FCONTROL)
        label += "Ctrl+";
    if (key.fMods & FSHIFT)
        label += "Shift+";
    if (key.fMods & FALT)
        label += "Alt+";
    // Virtual-key codes of letters and digits equal their ASCII characters, so the code itself is
    // appended; letters must be given in upper case, as a lower-case one fails this test. Function
    // keys are numbered by their distance from VK_F1, so VK_F6 gives 5 + 1 = 6, up to F24. A key
    // with no name here returns an empty string and drops the modifiers gathered so far, so that
    // no menu shows a bare Ctrl+. A new kind of key in the table needs its own branch to be shown.
    if ((key.key >= 'A' && key.key <= 'Z') || (key.key >= '0' && key.key <= '9'))
        label += char(key.key);
    else if (key.key >= VK_F1 && key.key < VK_F1 + 24)
        label += "F" + std::to_string(key.key - VK_F1 + 1);
    else if (key.key == VK_BACK)
        label += "Backspace";
    else if (key.key == VK_DELETE)
        label += "Del";
    else if (key.key == VK_INSERT)
        label += "Ins";
    else
        return {};
    return label;
}

std::string CommandMenuText(const SCommand& command)
{
    std::string text(command.menuText);
    // The fixed label wins over a bound key, so a row with both would show the label. The
    // emptiness test must stay ahead of front(), which is undefined on an empty vector. ID_COMPILE
    // yields F5 from its label, ID_FILE_NEW yields Ctrl+N from its key.
    const std::string key = !command.keyLabel.empty() ? std::string(command.keyLabel)
                            : command.keys.empty()    ? std::string()
                                                      : KeyLabel(command.keys.front());
    // The tab is added only together with a key, so 关闭(&C) stays as it is while 新建(&N) becomes
    // 新建(&N), a tab and Ctrl+N. A row with a key but no words, such as ID_NEXT_PANE, gives a text
    // that begins with the tab.
    if (!key.empty())
        text += "\t" + key;
    return text;
}

// Ids come out in table order, in a new vector on each call. The list can hold commands that stand
// in no menu, such as ID_VIEW_APPLOOK_WINDOWS_7, so a caller should not expect to find a menu item
// for every id.
std::vector<UINT> BasicCommands()
{
    std::vector<UINT> ids;
    for (const SCommand& command : ResCommands())
        if (command.bBasic)
            ids.push_back(command.nID);
    return ids;
}
