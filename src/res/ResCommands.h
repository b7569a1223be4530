#pragma once

#include "platform/CommandIds.h"

#include <string>
#include <string_view>
#include <vector>

// A key of the main frame's table 128: a virtual key with exact modifiers.
struct SCommandKey {
    unsigned fMods = 0;
    unsigned key = 0;
};

// One command of the menus and of table 128. The menus, table 128 and the basic commands of
// the personalised menus are all built from these rows; a new command with a key is one row
// here plus its place in a menu (ResMenus.cpp) and its handler.
struct SCommand {
    UINT nID = 0;
    std::string_view name;     // the constant's name, "ID_FILE_NEW"
    std::string_view menuText; // "&" before the mnemonic, without a key label
    std::vector<SCommandKey> keys; // bound in table 128; the first is named in the menus
    std::string_view keyLabel; // named in the menus although no table binds it (a label only)
    bool bBasic = false;       // shown by the personalised menus from the start
};

// Every command, in menu order.
const std::vector<SCommand>& ResCommands();
// The command's row; null when the id has none.
const SCommand* FindCommand(UINT id);

// "Ctrl+N", "Shift+F6", "F3": how menus name a key.
std::string KeyLabel(SCommandKey key);
// The command's default menu text: its words, then a tab and its key when it has one.
std::string CommandMenuText(const SCommand& command);
// The commands personalised menus show from the start.
std::vector<UINT> BasicCommands();
