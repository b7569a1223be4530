#pragma once

#include "platform/CCmdUI.h"

#include <functional>
#include <unordered_map>

// Something that handles commands: a view, a document, a frame, the application. Each keeps
// its own map of command and update handlers; a router asks the targets in the platform's
// order (focused view, its document, its frame, the main frame, the application) and stops
// at the first that knows the command.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the command's handler; false when this target has none.
    virtual bool OnCommand(UINT id);
    // Runs the command's update handler. Returns true when this target handles the command
    // at all (a command with a handler but no update handler counts, and stays enabled).
    virtual bool OnUpdateCommand(CCmdUI& ui);
    bool HasCommand(UINT id) const;

protected:
    using Handler = std::function<void(UINT)>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    void OnCommandRange(UINT first, UINT last, Handler h);
    void OnCommandId(UINT id, std::function<void()> h);
    void OnUpdateRange(UINT first, UINT last, UpdateHandler h);
    void OnUpdateId(UINT id, UpdateHandler h) { OnUpdateRange(id, id, std::move(h)); }

private:
    std::unordered_map<UINT, Handler> m_handlers;
    std::unordered_map<UINT, UpdateHandler> m_updates;
};
