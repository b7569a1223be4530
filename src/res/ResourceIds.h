#pragma once

#include "res/AppCommandIds.h"

// Resource identifiers: menus, tables, strings and pictures are looked up by these numbers,
// which saved layouts and earlier versions share.
constexpr UINT IDR_MAINFRAME = 128;        // menu, accelerators, toolbar, icon, title string
constexpr UINT IDR_BriskTYPE = 130;        // the .c document template: menu 130 and its strings
constexpr UINT IDR_POPUP_EDIT = 119;       // the editor's context menu "编辑"
constexpr UINT IDR_EXPLORER = 174;         // the file view's context menu "资源管理器"
constexpr UINT IDR_SORT = 173;             // the class view's sort menu
constexpr UINT IDR_OUTPUT_POPUP = 182;     // the output lists' context menu
constexpr UINT IDR_POPUP_ENCODING = 183;   // the status bar's encoding pane
constexpr UINT IDR_MAINFRAME_256 = 129;    // the standard toolbar, high-colour images
// The panes' own toolbars (the second of each pair: high-colour images) and tree pictures.
constexpr UINT IDR_FILEVIEW_TOOLBAR = 169;
constexpr UINT IDB_FILEVIEW_24 = 170;
constexpr UINT IDR_CLASSVIEW_TOOLBAR = 171;
constexpr UINT IDB_CLASSVIEW_24 = 172;
constexpr UINT IDB_FILE_VIEW = 175;       // 3 pictures of 16 x 15
constexpr UINT IDB_FILE_VIEW_24 = 176;
constexpr UINT IDB_CLASS_VIEW = 177;      // 7 pictures of 16 x 15
constexpr UINT IDB_CLASS_VIEW_24 = 178;
constexpr UINT IDR_PROPERTIES = 183;
constexpr UINT IDB_PROPERTIES_HC = 184;

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_SPLASH = 316;
constexpr UINT IDB_SPLASH = 311;

// Strings.
constexpr UINT IDP_OLE_INIT_FAILED = 100;
constexpr UINT IDS_TOOLBAR_STANDARD = 124;
constexpr UINT IDS_TOOLBAR_CUSTOMIZE = 125;
constexpr UINT IDS_WINDOWS_MANAGER = 131;
constexpr UINT IDS_FILE_VIEW = 155;
constexpr UINT IDS_CLASS_VIEW = 156;
constexpr UINT IDS_OUTPUT_WND = 157;
constexpr UINT IDS_PROPERTIES_WND = 158;
constexpr UINT IDS_TESTS_WND = 4200;
constexpr UINT IDS_BUILD_TAB = 300;
constexpr UINT IDS_DEBUG_TAB = 301;
constexpr UINT IDS_FIND_TAB = 302;
constexpr UINT IDS_EXPLORER = 305;
constexpr UINT IDS_EDIT_MENU = 306;
// The debugger's panes.
constexpr UINT IDS_VARIABLES_WND = 4100;
constexpr UINT IDS_WATCH_WND = 4101;
constexpr UINT IDS_CALL_STACK_WND = 4102;
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

// Small icons of the docking panes (normal / high colour).
constexpr UINT IDI_FILE_VIEW = 161;
constexpr UINT IDI_FILE_VIEW_HC = 162;
constexpr UINT IDI_CLASS_VIEW = 163;
constexpr UINT IDI_CLASS_VIEW_HC = 164;
constexpr UINT IDI_OUTPUT_WND = 165;
constexpr UINT IDI_OUTPUT_WND_HC = 166;
constexpr UINT IDI_PROPERTIES_WND = 167;
constexpr UINT IDI_PROPERTIES_WND_HC = 168;

// Bar and pane identifiers.
constexpr UINT AFX_IDW_MENUBAR = 59398;
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT ID_SEPARATOR = 0;
