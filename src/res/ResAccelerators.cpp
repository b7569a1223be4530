#include "res/ResAccelerators.h"

#include "res/ResourceIds.h"

const CAcceleratorTable& ResAccelerators(UINT id)
{
    static const CAcceleratorTable main{
        {FCONTROL, 'N', ID_FILE_NEW},
        {FCONTROL, 'O', ID_FILE_OPEN},
        {FCONTROL, 'S', ID_FILE_SAVE},
        {FCONTROL, 'P', ID_FILE_PRINT},
        {FCONTROL, 'Z', ID_EDIT_UNDO},
        {FCONTROL, 'X', ID_EDIT_CUT},
        {FCONTROL, 'C', ID_EDIT_COPY},
        {FCONTROL, 'V', ID_EDIT_PASTE},
        {FCONTROL, 'A', ID_EDIT_SELECT_ALL},
        {FCONTROL, 'F', ID_EDIT_FIND},
        {0, VK_F3, ID_EDIT_REPEAT},
        {FCONTROL, 'H', ID_EDIT_REPLACE},
        {FALT, VK_BACK, ID_EDIT_UNDO},
        {FSHIFT, VK_DELETE, ID_EDIT_CUT},
        {FCONTROL, VK_INSERT, ID_EDIT_COPY},
        {FSHIFT, VK_INSERT, ID_EDIT_PASTE},
        {0, VK_F6, ID_NEXT_PANE},
        {FSHIFT, VK_F6, ID_PREV_PANE},
    };
    static const CAcceleratorTable none;
    return id == IDR_MAINFRAME ? main : none;
}
