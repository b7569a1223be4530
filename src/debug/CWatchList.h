#pragma once

// The watch pane's content: expressions the user added, each evaluated in the selected
// frame at every stop, a value that changed since the last stop marked. The expressions
// belong to the document (the shell keeps them with it), the values to the stop.

#include "debug/CDebugSession.h"

#include <functional>
#include <string>
#include <vector>

class CWatchList {
public:
    struct SWatch {
        std::string expression;
        std::string value; // or gdb's message when it cannot be evaluated
        bool ok = false;
        bool changed = false;
    };

    explicit CWatchList(CDebugSession& session) : m_session(session) {}

    void SetExpressions(const std::vector<std::string>& expressions);
    std::vector<std::string> Expressions() const;
    // Adds an expression (blank ones and repeats are ignored) and evaluates it when stopped.
    void Add(const std::string& expression);
    void Remove(std::size_t index);
    const std::vector<SWatch>& Items() const { return m_items; }

    // Evaluates every expression again (at a stop, or a newly selected frame).
    void Refresh();

    std::function<void()> onChanged;

private:
    void Evaluate(std::size_t index);

    CDebugSession& m_session;
    std::vector<SWatch> m_items;
    int m_generation = 0;
};
