/*
 * Fills a toolbar from a list of command ids, sends each click to the owner and asks the same
 * owner for the state of the buttons. The id travels inside the action and CommandOf reads it
 * back, so lookups and updates need no table of their own. The owner is held by reference and must
 * stay alive while the toolbar can be clicked or updated.
 */
#include "frame/CPaneToolBar.h"

#include "frame/CMenuBuilder.h"
#include "platform/CCmdTarget.h"
#include "res/ResCommands.h"
#include "res/ResToolbars.h"
#include "res/ResourceIds.h"
#include "res/icons/ResIcons.h"

#include <QAction>

CPaneToolBar::CPaneToolBar(CCmdTarget& owner, QWidget* parent) : QToolBar(parent), m_owner(owner)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void CPaneToolBar::LoadToolBar(UINT nResourceId)
{
    for (UINT id : ResToolbar(nResourceId)) {
        if (id == ID_SEPARATOR) {
            addSeparator();
            continue;
        }
        // An id without a command entry still gets a button, with an empty tool tip.
        const SCommand* command = FindCommand(id);
        const QString tip = command ? CMenuBuilder::PlainText(command->menuText) : QString();
        // All buttons are updated after a click, because one command can change the state of
        // others.
        QAction* action = CMenuBuilder::MakeAction(id, tip, this, [this](UINT cmd) {
            m_owner.OnCommand(cmd);
            OnUpdateCmdUI();
        });
        action->setIcon(CommandIcon(id));
        action->setToolTip(tip);
        addAction(action);
    }
    OnUpdateCmdUI();
}

QAction* CPaneToolBar::ActionOf(UINT id) const
{
    for (QAction* action : actions())
        if (CMenuBuilder::CommandOf(action) == id)
            return action;
    return nullptr;
}

void CPaneToolBar::OnUpdateCmdUI()
{
    for (QAction* action : actions()) {
        const UINT id = CMenuBuilder::CommandOf(action);
        if (!id)
            continue;
        CCmdUI ui(id, false);
        // A command the owner does not answer for is shown disabled.
        if (!m_owner.OnUpdateCommand(ui))
            ui.Enable(false);
        CMenuBuilder::Apply(*action, ui);
    }
}
