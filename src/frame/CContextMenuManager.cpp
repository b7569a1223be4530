/*
 * Keeps a list of registered menu ids and turns one into a Qt menu bound to the command target
 * that asked for it. ShowPopupMenu creates the menu, passes it to the presenter and destroys it on
 * return.
 */
#include "frame/CContextMenuManager.h"

#include "frame/CMenuBuilder.h"
#include "res/ResMenus.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

CContextMenuManager::CContextMenuManager()
    : m_presenter([](QMenu& menu, QPoint pt) { menu.exec(pt); })
{
}

CContextMenuManager::~CContextMenuManager() = default;

void CContextMenuManager::AddMenu(std::string name, UINT nMenuId)
{
    m_menus.emplace_back(std::move(name), nMenuId);
}

bool CContextMenuManager::IsRegistered(UINT nMenuId) const
{
    // Only the id counts; the name is not compared.
    return std::any_of(m_menus.begin(), m_menus.end(), [&](const auto& m) { return m.second == nMenuId; });
}

std::unique_ptr<QMenu> CContextMenuManager::CreatePopupMenu(UINT nMenuId, CCmdTarget& target) const
{
    const auto& items = ResMenu(nMenuId);
    // A registered id also gives null when its resource is empty or does not start with a pop-up.
    if (!IsRegistered(nMenuId) || items.empty() || !items.front().IsPopup())
        return nullptr;
    auto menu = std::make_unique<QMenu>(CMenuBuilder::ToQString(items.front().text));
    // The items hold target by reference, so it must outlive the menu.
    CMenuBuilder::AddItems(*menu, items.front().popup, [&target](UINT id) { target.OnCommand(id); }, {});
    for (QAction* action : menu->actions()) {
        const UINT id = CMenuBuilder::CommandOf(action);
        if (!id)
            continue;
        CCmdUI ui(id, true);
        if (!target.OnUpdateCommand(ui))
            ui.Enable(false);
        CMenuBuilder::Apply(*action, ui);
    }
    return menu;
}

bool CContextMenuManager::ShowPopupMenu(UINT nMenuId, QPoint screenPoint, CCmdTarget& target) const
{
    std::unique_ptr<QMenu> menu = CreatePopupMenu(nMenuId, target);
    if (!menu)
        return false;
    // The menu dies when this function returns, so a presenter must be finished with it by then;
    // the default one blocks in exec.
    m_presenter(*menu, screenPoint);
    return true;
}
