/*
 * Keeps the button order of the main frame's and the panes' toolbars, and the pane order of the
 * status bar, as fixed tables looked up by resource id. The tables are local statics built on
 * first call, so the returned references stay valid while the program runs.
 */
#include "res/ResToolbars.h"

#include "res/ResourceIds.h"

const std::vector<UINT>& ResToolbar(UINT id)
{
    static const std::vector<UINT> standard{
        ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE,  ID_SEPARATOR,  ID_EDIT_CUT,
        ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT, ID_SEPARATOR,
        ID_COMPILE, ID_RUN, ID_COMPILE_RUN, ID_SEPARATOR,
        ID_DEBUG_START, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP_INTO, ID_DEBUG_STEP_OUT, ID_DEBUG_STOP,
        ID_DEBUG_TOGGLE_BREAKPOINT};
    static const std::vector<UINT> fileView{ID_FILEVIEW_PROPERTIES};
    static const std::vector<UINT> classView{ID_SORT_MENU, ID_NEW_FOLDER};
    static const std::vector<UINT> properties{ID_EXPAND_ALL, ID_SORTPROPERTIES, ID_PROPERTIES1, ID_PROPERTIES2};
    static const std::vector<UINT> none;
    switch (id) {
    case IDR_MAINFRAME: case IDR_MAINFRAME_256: return standard;
    case IDR_FILEVIEW_TOOLBAR: case IDB_FILEVIEW_24: return fileView;
    case IDR_CLASSVIEW_TOOLBAR: case IDB_CLASSVIEW_24: return classView;
    // ResourceIds.h also gives 183 to the encoding pop-up; menus have their own lookup, so here it
    // means the toolbar.
    case IDR_PROPERTIES: case IDB_PROPERTIES_HC: return properties;
    default: return none;
    }
}

const std::vector<UINT>& StatusIndicators()
{
    static const std::vector<UINT> indicators{ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                              ID_INDICATOR_SCRL};
    return indicators;
}
