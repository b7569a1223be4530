#pragma once

#include "platform/CCmdUI.h"
#include "res/ResMenus.h"

#include <QString>

#include <functional>
#include <string_view>

class QAction;
class QMenu;
class QObject;
class QWidget;

// Turns menu resources into Qt menus and applies update requests to their items. Every
// command action carries its id in data() and runs onCommand when triggered; pop-ups call
// onAboutToShow before they open, which is where their items are brought up to date.
namespace CMenuBuilder {

using CommandFn = std::function<void(UINT)>;
using ShowFn = std::function<void(QMenu&)>;

QString ToQString(std::string_view utf8);

// A new menu (owned by parent) holding the pop-up's items.
QMenu* BuildPopup(const SMenuItem& popup, QWidget* parent, const CommandFn& onCommand,
                  const ShowFn& onAboutToShow);
// Adds the items to an existing menu.
void AddItems(QMenu& menu, const std::vector<SMenuItem>& items, const CommandFn& onCommand,
              const ShowFn& onAboutToShow);
QAction* MakeAction(UINT id, const QString& text, QObject* parent, const CommandFn& onCommand);

// The command id an action stands for; 0 for separators, pop-ups and foreign actions.
UINT CommandOf(const QAction* action);

// Applies what the update handlers set: enabled, check or radio mark, and (for menus) text.
void Apply(QAction& action, const CCmdUI& ui);

// "新建(&N)\tCtrl+N" -> "新建": the words of a menu text, for tool tips and lists.
QString PlainText(std::string_view menuText);

} // namespace CMenuBuilder
