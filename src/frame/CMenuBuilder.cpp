/*
 * Turns a tree of menu resources into Qt menus and writes command states back onto their actions.
 * BuildPopup and AddItems call each other to descend through nested pop-ups, and MakeAction stores
 * in each command action the id that CommandOf later reads. The callbacks are copied into the
 * signal connections, so whatever they capture by pointer must outlive the menus.
 */
#include "frame/CMenuBuilder.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QRegularExpression>

namespace CMenuBuilder {

QString ToQString(std::string_view utf8)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QAction* MakeAction(UINT id, const QString& text, QObject* parent, const CommandFn& onCommand)
{
    auto* action = new QAction(text, parent);
    action->setData(QVariant::fromValue(id));
    // Shortcuts stay with the accelerator tables: the text after the tab is a label only.
    action->setShortcutContext(Qt::WidgetShortcut);
    // With the action as context, the connection ends when the action is deleted.
    QObject::connect(action, &QAction::triggered, action, [onCommand, id] { onCommand(id); });
    return action;
}

void AddItems(QMenu& menu, const std::vector<SMenuItem>& items, const CommandFn& onCommand,
              const ShowFn& onAboutToShow)
{
    for (const SMenuItem& item : items) {
        if (item.IsSeparator())
            menu.addSeparator();
        else if (item.IsPopup())
            menu.addMenu(BuildPopup(item, &menu, onCommand, onAboutToShow));
        else {
            QAction* action = MakeAction(item.nID, ToQString(item.text), &menu, onCommand);
            // Only the starting state: Apply replaces it, and enables the item if no handler set
            // anything.
            action->setEnabled(!item.bGrayed);
            menu.addAction(action);
        }
    }
}

QMenu* BuildPopup(const SMenuItem& popup, QWidget* parent, const CommandFn& onCommand,
                  const ShowFn& onAboutToShow)
{
    auto* menu = new QMenu(ToQString(popup.text), parent);
    AddItems(*menu, popup.popup, onCommand, onAboutToShow);
    // An empty callback is allowed and leaves the menu without updates on opening.
    if (onAboutToShow)
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, onAboutToShow] { onAboutToShow(*menu); });
    return menu;
}

UINT CommandOf(const QAction* action)
{
    if (!action || action->isSeparator() || action->menu())
        return 0;
    bool ok = false;
    // Actions without a number in data() fail the conversion and yield 0, which callers take as
    // "no command".
    const UINT id = action->data().toUInt(&ok);
    return ok ? id : 0;
}

void Apply(QAction& action, const CCmdUI& ui)
{
    action.setEnabled(ui.m_enabled.value_or(true));
    if (ui.m_radio) {
        // A radio mark is drawn for members of an exclusive group; "optional" lets every
        // item of the group be unmarked, as an unknown look leaves them.
        if (!action.actionGroup()) {
            QObject* owner = action.parent();
            // Radio items with the same owner share one group, so at most one of them is marked.
            // Searching direct children only keeps a submenu's group out of it.
            auto* group = owner->findChild<QActionGroup*>(QStringLiteral("radio"), Qt::FindDirectChildrenOnly);
            if (!group) {
                group = new QActionGroup(owner);
                group->setObjectName(QStringLiteral("radio"));
                group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            group->addAction(&action);
        }
        action.setCheckable(true);
        action.setChecked(*ui.m_radio);
    } else if (ui.m_check) {
        action.setCheckable(true);
        // An action is either marked or not, so any value but 0 shows as marked.
        action.setChecked(*ui.m_check != 0);
    }
    if (ui.m_text && ui.IsFromMenu())
        action.setText(ToQString(*ui.m_text));
}

QString PlainText(std::string_view menuText)
{
    QString text = ToQString(menuText);
    // "Open(&O)...\tCtrl+O" becomes "Open(&O)...", then "Open...", then "Open". The bracketed
    // mnemonic must go before the lone "&", or "(O)" would be left behind.
    text = text.section(QLatin1Char('\t'), 0, 0);
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    text.remove(mnemonic);
    text.remove(QLatin1Char('&'));
    text.remove(QStringLiteral("..."));
    return text.trimmed();
}

} // namespace CMenuBuilder
