#pragma once

#include "platform/CCmdTarget.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMenu;

// The application's pop-up menus by name: a window asks for a registered menu resource at a
// screen point, and its commands go to the window that asked.
class CContextMenuManager {
public:
    CContextMenuManager();
    ~CContextMenuManager();

    void AddMenu(std::string name, UINT nMenuId);
    const std::vector<std::pair<std::string, UINT>>& Menus() const { return m_menus; }
    bool IsRegistered(UINT nMenuId) const;

    // The menu's first pop-up as a Qt menu whose items are brought up to date by target
    // (items it does not handle are disabled) and run their command on it. Null when the
    // menu is not registered.
    std::unique_ptr<QMenu> CreatePopupMenu(UINT nMenuId, CCmdTarget& target) const;
    // Shows the menu at the screen point and runs the chosen command on target; false
    // when the menu is not registered.
    bool ShowPopupMenu(UINT nMenuId, QPoint screenPoint, CCmdTarget& target) const;

    // How a menu is put on screen; by default it runs modally at the point. Tests record.
    using Presenter = std::function<void(QMenu&, QPoint)>;
    void SetPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    // Puts a menu made elsewhere on screen the same way.
    void Present(QMenu& menu, QPoint screenPoint) const { m_presenter(menu, screenPoint); }

private:
    std::vector<std::pair<std::string, UINT>> m_menus;
    Presenter m_presenter;
};
