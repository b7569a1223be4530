#pragma once

#include "platform/CommandIds.h"

#include <QToolBar>

class CCmdTarget;

// The small toolbar above a pane's content. Its buttons run their commands on the pane and
// ask the pane, not the main frame, whether they are enabled or checked; the toolbar
// customisation never lists it.
class CPaneToolBar : public QToolBar {
    Q_OBJECT
public:
    CPaneToolBar(CCmdTarget& owner, QWidget* parent);

    // Makes the buttons of a toolbar resource, with their pictures and tool tips.
    void LoadToolBar(UINT nResourceId);
    // The button's action; null when the toolbar has none for the command.
    QAction* ActionOf(UINT id) const;
    // Brings every button up to date through the owner.
    void OnUpdateCmdUI();
    bool AllowShowOnList() const { return false; }

private:
    CCmdTarget& m_owner;
};
