#include "res/ResMenus.h"

#include "res/ResourceIds.h"

namespace {

SMenuItem Cmd(UINT id, std::string_view text) { return {id, text, {}, false}; }
SMenuItem Sep() { return {}; }
SMenuItem Popup(std::string_view text, std::vector<SMenuItem> items)
{
    return {0, text, std::move(items), false};
}

SMenuItem RecentFiles()
{
    // Stands in for the recently-used list; shown grayed while that list is empty.
    return {ID_FILE_MRU_FILE1, "最近的文件", {}, true};
}

SMenuItem ViewMenu()
{
    return Popup("视图(&V)",
                 {Popup("工具栏和停靠窗口(&T)", {Cmd(ID_VIEW_TOOLBAR, "<占位符>")}),
                  Cmd(ID_VIEW_STATUS_BAR, "状态栏(&S)"),
                  Popup("应用程序外观(&A)",
                        {Cmd(ID_VIEW_APPLOOK_WIN_2000, "Windows 2000(&2)"),
                         Cmd(ID_VIEW_APPLOOK_OFF_XP, "Office XP(&X)"),
                         Cmd(ID_VIEW_APPLOOK_WIN_XP, "Windows XP(&W)"),
                         Cmd(ID_VIEW_APPLOOK_OFF_2003, "Office 2003(&3)"),
                         Cmd(ID_VIEW_APPLOOK_VS_2005, "Visual Studio 200&5"),
                         Cmd(ID_VIEW_APPLOOK_VS_2008, "Visual Studio 200&8"),
                         Popup("Office 2007(&7)",
                               {Cmd(ID_VIEW_APPLOOK_OFF_2007_BLUE, "蓝色样式(&B)"),
                                Cmd(ID_VIEW_APPLOOK_OFF_2007_BLACK, "黑色样式(&L)"),
                                Cmd(ID_VIEW_APPLOOK_OFF_2007_SILVER, "银色样式(&S)"),
                                Cmd(ID_VIEW_APPLOOK_OFF_2007_AQUA, "水绿色样式(&A)")})})});
}

SMenuItem HelpMenu() { return Popup("帮助(&H)", {Cmd(ID_APP_ABOUT, "关于 Tarn C(&A)...")}); }

std::vector<SMenuItem> MainMenu()
{
    return {Popup("文件(&F)",
                  {Cmd(ID_FILE_NEW, "新建(&N)\tCtrl+N"), Cmd(ID_FILE_OPEN, "打开(&O)...\tCtrl+O"),
                   Cmd(ID_FILE_CLOSE, "关闭(&C)"), Sep(),
                   Cmd(ID_FILE_PRINT_SETUP, "打印设置(&R)..."), Sep(), RecentFiles(), Sep(),
                   Cmd(ID_APP_EXIT, "退出(&X)")}),
            ViewMenu(), HelpMenu()};
}

std::vector<SMenuItem> DocumentMenu()
{
    return {Popup("文件(&F)",
                  {Cmd(ID_FILE_NEW, "新建(&N)\tCtrl+N"), Cmd(ID_FILE_OPEN, "打开(&O)...\tCtrl+O"),
                   Cmd(ID_FILE_CLOSE, "关闭(&C)"), Cmd(ID_FILE_SAVE, "保存(&S)\tCtrl+S"),
                   Cmd(ID_FILE_SAVE_AS, "另存为(&A)..."), Sep(),
                   Cmd(ID_FILE_PRINT, "打印(&P)...\tCtrl+P"),
                   Cmd(ID_FILE_PRINT_PREVIEW, "打印预览(&V)"),
                   Cmd(ID_FILE_PRINT_SETUP, "打印设置(&R)..."), Sep(), RecentFiles(), Sep(),
                   Cmd(ID_APP_EXIT, "退出(&X)")}),
            Popup("编辑(&E)",
                  {Cmd(ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z"), Sep(),
                   Cmd(ID_EDIT_CUT, "剪切(&T)\tCtrl+X"), Cmd(ID_EDIT_COPY, "复制(&C)\tCtrl+C"),
                   Cmd(ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"),
                   Cmd(ID_EDIT_SELECT_ALL, "全选(&L)\tCtrl+A"), Sep(),
                   Cmd(ID_EDIT_FIND, "查找(&F)...\tCtrl+F"),
                   Cmd(ID_EDIT_REPEAT, "查找下一个(&I)\tF3"),
                   Cmd(ID_EDIT_REPLACE, "替换(&E)\tCtrl+H")}),
            ViewMenu(),
            Popup("窗口(&W)", {Cmd(ID_WINDOW_NEW, "新建窗口(&N)")}),
            HelpMenu(),
            Popup("生成(&B)", {Cmd(ID_COMPILE, "编译(&U)\tF5"), Cmd(ID_RUN, "运行(&R)\tF6")})};
}

std::vector<SMenuItem> EditPopup()
{
    return {Popup("编辑", {Cmd(ID_EDIT_CUT, "剪切(&T)\tCtrl+X"),
                           Cmd(ID_EDIT_COPY, "复制(&C)\tCtrl+C"),
                           Cmd(ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"), Sep(),
                           Cmd(ID_EDIT_SELECT_ALL, "全选(&L)\tCtrl+A")})};
}

std::vector<SMenuItem> SortPopup()
{
    return {Popup("排序", {Cmd(146, "按字母顺序排序(&S)"), Cmd(147, "按类型排序(&T)"),
                           Cmd(148, "按访问排序(&E)"), Cmd(145, "按类型分组(&Y)")})};
}

std::vector<SMenuItem> ExplorerPopup()
{
    return {Popup("资源管理器",
                  {Cmd(136, "打开(&O)"), Cmd(137, "打开方式(&W)...."), Sep(),
                   Cmd(138, "编译(&C)"), Sep(), Cmd(ID_EDIT_CUT, "剪切(&T)\tCtrl+X"),
                   Cmd(ID_EDIT_COPY, "复制(&C)\tCtrl+C"), Cmd(ID_EDIT_CLEAR, "移除(&R)"), Sep(),
                   Cmd(135, "属性(&P)...")})};
}

std::vector<SMenuItem> OutputPopup()
{
    return {Popup("弹出项", {Cmd(ID_EDIT_COPY, "复制(&C)"), Cmd(ID_EDIT_CLEAR, "清除(&C)"), Sep(),
                             Cmd(ID_VIEW_OUTPUTWND, "隐藏(&H)")})};
}

} // namespace

const std::vector<SMenuItem>& ResMenu(UINT id)
{
    static const std::vector<SMenuItem> main = MainMenu();
    static const std::vector<SMenuItem> document = DocumentMenu();
    static const std::vector<SMenuItem> edit = EditPopup();
    static const std::vector<SMenuItem> sort = SortPopup();
    static const std::vector<SMenuItem> explorer = ExplorerPopup();
    static const std::vector<SMenuItem> output = OutputPopup();
    static const std::vector<SMenuItem> none;
    switch (id) {
    case IDR_MAINFRAME: return main;
    case IDR_BriskTYPE: return document;
    case IDR_POPUP_EDIT: return edit;
    case IDR_SORT: return sort;
    case IDR_EXPLORER: return explorer;
    case IDR_OUTPUT_POPUP: return output;
    default: return none;
    }
}

const SMenuItem* FindMenuItem(const std::vector<SMenuItem>& items, UINT id)
{
    for (const SMenuItem& item : items) {
        if (!item.IsSeparator() && !item.IsPopup() && item.nID == id)
            return &item;
        if (const SMenuItem* inner = FindMenuItem(item.popup, id))
            return inner;
    }
    return nullptr;
}
