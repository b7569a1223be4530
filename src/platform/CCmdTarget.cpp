/*
 * Keeps command handlers and update handlers in two maps keyed by command id. A lookup that finds
 * nothing returns false, which lets the router go on to the next target.
 */
#include "platform/CCmdTarget.h"

bool CCmdTarget::OnCommand(UINT id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return false;
    it->second(id);
    return true;
}

bool CCmdTarget::OnUpdateCommand(CCmdUI& ui)
{
    auto it = m_updates.find(ui.m_nID);
    if (it != m_updates.end()) {
        it->second(ui);
        return true;
    }
    if (HasCommand(ui.m_nID)) {
        ui.Enable(true);
        return true;
    }
    return false;
}

bool CCmdTarget::HasCommand(UINT id) const { return m_handlers.count(id) != 0; }

void CCmdTarget::OnCommandRange(UINT first, UINT last, Handler h)
{
    // Both ends belong to the range, and each id gets its own copy of h, replacing any handler it
    // had before.
    for (UINT id = first; id <= last; ++id)
        m_handlers[id] = h;
}

void CCmdTarget::OnCommandId(UINT id, std::function<void()> h)
{
    m_handlers[id] = [h = std::move(h)](UINT) { h(); };
}

void CCmdTarget::OnUpdateRange(UINT first, UINT last, UpdateHandler h)
{
    for (UINT id = first; id <= last; ++id)
        m_updates[id] = h;
}
