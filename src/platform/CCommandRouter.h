#pragma once

#include "platform/CCmdTarget.h"

#include <vector>

// Routes one command through targets in order; the first that knows it takes it. A command
// that no target knows is disabled, so menus never offer what nothing would do.
class CCommandRouter {
public:
    // The targets in routing order; null entries (no focused view, no document) are skipped.
    explicit CCommandRouter(std::vector<CCmdTarget*> targets) : m_targets(std::move(targets)) {}

    bool Execute(UINT id) const
    {
        for (CCmdTarget* t : m_targets)
            if (t && t->OnCommand(id))
                return true;
        return false;
    }

    // Fills ui from the first target that handles the command; disables it when none does.
    void Update(CCmdUI& ui) const
    {
        for (CCmdTarget* t : m_targets)
            if (t && t->OnUpdateCommand(ui))
                return;
        ui.Enable(false);
    }

    // True when some target has a handler or an update rule for the command.
    bool Handles(UINT id) const
    {
        CCmdUI ui(id);
        for (CCmdTarget* t : m_targets)
            if (t && t->OnUpdateCommand(ui))
                return true;
        return false;
    }

private:
    std::vector<CCmdTarget*> m_targets;
};
