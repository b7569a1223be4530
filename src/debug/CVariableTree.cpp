/*
 * Rebuilds the tree from the session at each Refresh and fills in members through callbacks.
 * Expand and Restore mark a node open and call Load; its callback stores the members and runs
 * Restore on them, so a nested open path comes back one level per answer. m_open and m_lastValues
 * outlive a rebuild but the nodes do not, so a waiting callback keeps the expression and finds its
 * node again.
 */
#include "debug/CVariableTree.h"

namespace {

std::string FrameFunction(const CDebugSession& session)
{
    const auto& frames = session.Frames();
    const int selected = session.SelectedFrame();
    return selected >= 0 && selected < static_cast<int>(frames.size())
               ? frames[static_cast<std::size_t>(selected)].function
               : std::string();
}

} // namespace

void CVariableTree::Refresh()
{
    // Raised before the rebuild, so a callback still holding the old number returns without
    // touching the new nodes.
    ++m_generation;
    m_roots.clear();
    for (const auto& v : m_session.Variables())
        m_roots.push_back({v, false, false, {}});
    Restore(m_roots);
    if (onChanged)
        onChanged();
}

void CVariableTree::Restore(std::vector<SNode>& nodes)
{
    for (auto& node : nodes)
        if (node.var.expandable && m_open.count(node.var.expression)) {
            node.expanded = true;
            Load(node.var.expression);
        }
}

void CVariableTree::Expand(const std::string& expression)
{
    SNode* node = FindIn(m_roots, expression);
    if (!node || !node->var.expandable || node->expanded)
        return;
    // Only the presence of the key counts: Restore tests it with count and Collapse erases it.
    m_open[expression] = true;
    node->expanded = true;
    Load(expression);
}

void CVariableTree::Collapse(const std::string& expression)
{
    m_open.erase(expression);
    if (SNode* node = FindIn(m_roots, expression)) {
        node->expanded = false;
        node->children.clear();
    }
    if (onChanged)
        onChanged();
}

void CVariableTree::Load(const std::string& expression)
{
    SNode* node = FindIn(m_roots, expression);
    if (!node)
        return;
    node->loading = true;
    const int generation = m_generation;
    // Captures the expression instead of node: a Refresh or a Collapse higher up destroys nodes,
    // and a kept pointer would dangle.
    m_session.FetchChildren(node->var, 0, kWindow, [this, expression, generation](std::vector<SDebugVariable> members) {
        if (generation != m_generation)
            return;
        SNode* parent = FindIn(m_roots, expression);
        if (!parent)
            return;
        parent->loading = false;
        parent->children.clear();
        const std::string function = FrameFunction(m_session);
        for (auto& member : members) {
            const std::string key = function + "/" + member.expression;
            // The function is part of the key, so main/p->x and f/p->x are compared apart. A
            // member seen for the first time has no entry and is not marked.
            auto last = m_lastValues.find(key);
            member.changed = last != m_lastValues.end() && last->second != member.value;
            m_lastValues[key] = member.value;
            parent->children.push_back({std::move(member), false, false, {}});
        }
        Restore(parent->children);
        if (onChanged)
            onChanged();
    });
}

const CVariableTree::SNode* CVariableTree::Find(const std::string& expression) const
{
    return const_cast<CVariableTree*>(this)->FindIn(const_cast<std::vector<SNode>&>(m_roots), expression);
}

CVariableTree::SNode* CVariableTree::FindIn(std::vector<SNode>& nodes, const std::string& expression)
{
    for (auto& node : nodes) {
        if (node.var.expression == expression)
            return &node;
        if (SNode* found = FindIn(node.children, expression))
            return found;
    }
    return nullptr;
}
