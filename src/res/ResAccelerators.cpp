/*
 * Flattens the command rows into one key table on the first call and keeps it; a row with two
 * keys, such as Undo, adds two entries.
 */
#include "res/ResAccelerators.h"

#include "res/ResCommands.h"
#include "res/ResourceIds.h"

namespace {

CAcceleratorTable MainTable()
{
    CAcceleratorTable table;
    for (const SCommand& command : ResCommands())
        for (const SCommandKey& key : command.keys)
            table.Add({key.fMods, key.key, command.nID});
    return table;
}

} // namespace

const CAcceleratorTable& ResAccelerators(UINT id)
{
    static const CAcceleratorTable main = MainTable();
    static const CAcceleratorTable none;
    return id == IDR_MAINFRAME ? main : none;
}
