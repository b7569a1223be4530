#pragma once

#include "platform/CommandIds.h"

#include <string>
#include <vector>

// One entry of a menu resource: a command, a pop-up holding further entries, or a separator.
// Texts are UTF-8 with "&" before the mnemonic and "\t" before the key label; a command's
// text comes from its row in the command table (ResCommands.h) unless the menu gives its own.
struct SMenuItem {
    UINT nID = 0;
    std::string text;
    std::vector<SMenuItem> popup;
    bool bGrayed = false;

    bool IsSeparator() const { return nID == 0 && text.empty(); }
    bool IsPopup() const { return nID == 0 && !text.empty(); }
};

// The top-level entries of a menu resource (128, 130, 119, 173, 174, 182, 183); empty for an
// unknown id. For the context menus that is one pop-up holding the items.
const std::vector<SMenuItem>& ResMenu(UINT id);

// Depth-first search for the first entry with command id; null when absent.
const SMenuItem* FindMenuItem(const std::vector<SMenuItem>& items, UINT id);
