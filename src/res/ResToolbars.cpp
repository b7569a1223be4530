#include "res/ResToolbars.h"

#include "res/ResourceIds.h"

const std::vector<UINT>& ResToolbar(UINT id)
{
    static const std::vector<UINT> standard{
        ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE,  ID_SEPARATOR,  ID_EDIT_CUT,
        ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT};
    static const std::vector<UINT> none;
    return id == IDR_MAINFRAME || id == IDR_MAINFRAME_256 ? standard : none;
}

const std::vector<UINT>& StatusIndicators()
{
    static const std::vector<UINT> indicators{ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                              ID_INDICATOR_SCRL};
    return indicators;
}
