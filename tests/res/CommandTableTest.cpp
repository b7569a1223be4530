// Properties of the command table and of what is built from it: every id the menus, table 128,
// the toolbar and the personalised menus use has a named row, and every key a menu names is
// really bound to its command, except the two labels that are labels only.
#include "platform/VirtualKeys.h"
#include "res/ResAccelerators.h"
#include "res/ResCommands.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"
#include "res/ResToolbars.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const UINT kMenus[] = {IDR_MAINFRAME, IDR_BriskTYPE, IDR_POPUP_EDIT, IDR_SORT, IDR_EXPLORER,
                       IDR_OUTPUT_POPUP};

void ForEachCommandItem(const std::function<void(UINT menu, const SMenuItem&)>& visit)
{
    const std::function<void(UINT, const std::vector<SMenuItem>&)> walk = [&](UINT menu, const auto& items) {
        for (const SMenuItem& item : items) {
            if (item.IsPopup())
                walk(menu, item.popup);
            else if (!item.IsSeparator())
                visit(menu, item);
        }
    };
    for (UINT menu : kMenus)
        walk(menu, ResMenu(menu));
}

// Reads a key label the way a user reads it: "Ctrl+Shift+F6" -> modifiers and key.
std::optional<SAccel> ParseKey(const std::string& label)
{
    SAccel accel;
    std::string rest = label;
    for (const auto& [prefix, bit] : {std::pair{"Ctrl+", FCONTROL}, {"Shift+", FSHIFT}, {"Alt+", FALT}})
        if (rest.rfind(prefix, 0) == 0) {
            accel.fMods |= bit;
            rest.erase(0, std::string(prefix).size());
        }
    if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9')))
        accel.key = unsigned(rest[0]);
    else if (rest.size() >= 2 && rest[0] == 'F' && rest.find_first_not_of("0123456789", 1) == std::string::npos)
        accel.key = VK_F1 + unsigned(std::stoi(rest.substr(1))) - 1;
    else if (rest == "Del")
        accel.key = VK_DELETE;
    else if (rest == "Ins")
        accel.key = VK_INSERT;
    else if (rest == "Backspace")
        accel.key = VK_BACK;
    else
        return std::nullopt;
    return accel;
}

TEST(CommandTable, EveryUsedIdHasOneNamedRow)
{
    std::set<UINT> ids;
    std::set<std::string_view> names;
    for (const SCommand& command : ResCommands()) {
        EXPECT_TRUE(ids.insert(command.nID).second) << "twice: " << command.nID;
        EXPECT_TRUE(names.insert(command.name).second) << "twice: " << command.name;
        EXPECT_EQ(command.name.substr(0, 3), "ID_") << command.nID;
    }

    std::vector<UINT> used;
    ForEachCommandItem([&](UINT, const SMenuItem& item) { used.push_back(item.nID); });
    for (const SAccel& accel : ResAccelerators(IDR_MAINFRAME).Entries())
        used.push_back(accel.cmd);
    for (UINT toolbar : {IDR_MAINFRAME, IDR_FILEVIEW_TOOLBAR, IDR_CLASSVIEW_TOOLBAR, IDR_PROPERTIES})
        for (UINT id : ResToolbar(toolbar))
            if (id != ID_SEPARATOR)
                used.push_back(id);
    for (UINT id : BasicCommands())
        used.push_back(id);
    for (UINT id : used)
        EXPECT_TRUE(FindCommand(id)) << id << " has no name";
}

TEST(CommandTable, EveryKeyAMenuNamesIsBoundToItsCommandExceptTheLabelsOnly)
{
    const CAcceleratorTable& table = ResAccelerators(IDR_MAINFRAME);
    std::set<std::pair<UINT, std::string>> labelsOnly;
    int nLabels = 0;
    ForEachCommandItem([&](UINT menu, const SMenuItem& item) {
        const auto tab = item.text.find('\t');
        if (tab == std::string::npos)
            return;
        ++nLabels;
        const std::string label = item.text.substr(tab + 1);
        const auto key = ParseKey(label);
        ASSERT_TRUE(key) << "menu " << menu << ": " << item.text;
        if (table.Translate(key->key, key->fMods) != item.nID)
            labelsOnly.insert({item.nID, label});
    });
    EXPECT_GT(nLabels, 10);
    // Compile and Run name F5 and F6, which run neither: F5 is bound to nothing and F6 goes
    // to the next pane.
    EXPECT_EQ(labelsOnly, (std::set<std::pair<UINT, std::string>>{{ID_COMPILE, "F5"}, {ID_RUN, "F6"}}));
    EXPECT_FALSE(table.Translate(VK_F5, 0));
    EXPECT_EQ(table.Translate(VK_F6, 0), ID_NEXT_PANE);
}

} // namespace
