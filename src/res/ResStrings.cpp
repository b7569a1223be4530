/*
 * Looks up fixed interface texts by id in a constant table.
 */
#include "res/ResStrings.h"

#include "res/ResourceIds.h"

#include <utility>

namespace {

// The IDR_BriskTYPE entry packs seven fields separated by line breaks, the first of them empty. It
// is returned whole, so a reader must split it and keep the field order.
constexpr std::pair<UINT, std::string_view> kStrings[] = {
    {IDP_OLE_INIT_FAILED, "OLE 初始化失败。请确保 OLE 库是正确的版本。"},
    {IDS_TOOLBAR_STANDARD, "标准"},
    {IDS_TOOLBAR_CUSTOMIZE, "自定义..."},
    {IDR_MAINFRAME, "Tarn C"},
    {IDR_BriskTYPE, "\nBrisk\nBrisk\nBrisk Files (*.c)\n.c\nBrisk.Document\nBrisk.Document"},
    {IDS_WINDOWS_MANAGER, "窗口(&W)..."},
    {IDS_FILE_VIEW, "文件视图"},
    {IDS_CLASS_VIEW, "类视图"},
    {IDS_OUTPUT_WND, "输出"},
    {IDS_PROPERTIES_WND, "属性"},
    {IDS_TESTS_WND, "测试"},
    {IDS_BUILD_TAB, "编译"},
    {IDS_DEBUG_TAB, "调试"},
    {IDS_FIND_TAB, "关于"},
    {IDS_VARIABLES_WND, "变量"},
    {IDS_WATCH_WND, "监视"},
    {IDS_CALL_STACK_WND, "调用栈"},
    {IDS_EXPLORER, "资源管理器"},
    {IDS_EDIT_MENU, "编辑"},
    {AFX_IDS_APP_TITLE, "Brisk"},
    {AFX_IDS_IDLEMESSAGE, "就绪"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, "OVR"},
};

} // namespace

std::string_view ResString(UINT id)
{
    // The first match wins. An unknown id gives an empty view, and the views refer to literals, so
    // they never expire.
    for (const auto& [key, text] : kStrings)
        if (key == id)
            return text;
    return {};
}
