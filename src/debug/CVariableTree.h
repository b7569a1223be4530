#pragma once

// The variables pane's content: the selected frame's variables, and below each array,
// struct or pointer the user has opened its members. Members are fetched only for opened
// nodes (at most kWindow of them at a time), and what was open stays open from stop to stop,
// fetched again there, with changed values marked.

#include "debug/CDebugSession.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CVariableTree {
public:
    static constexpr int kWindow = 100;

    struct SNode {
        SDebugVariable var;
        bool expanded = false;
        bool loading = false;
        std::vector<SNode> children;
    };

    explicit CVariableTree(CDebugSession& session) : m_session(session) {}

    // Takes the session's variables at a stop (or a newly selected frame) and fetches the
    // members of what was open.
    void Refresh();
    // Opens or closes the node with this expression.
    void Expand(const std::string& expression);
    void Collapse(const std::string& expression);
    const std::vector<SNode>& Roots() const { return m_roots; }
    const SNode* Find(const std::string& expression) const;

    // The tree changed (members arrived).
    std::function<void()> onChanged;

private:
    SNode* FindIn(std::vector<SNode>& nodes, const std::string& expression);
    void Load(const std::string& expression);
    void Restore(std::vector<SNode>& nodes);

    CDebugSession& m_session;
    std::vector<SNode> m_roots;
    std::map<std::string, bool> m_open;                 // expression -> open
    std::map<std::string, std::string> m_lastValues;    // frame function + expression -> value
    int m_generation = 0;                               // answers for an older stop are dropped
};
