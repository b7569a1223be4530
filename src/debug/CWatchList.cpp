/*
 * Keeps the watched expressions and fills in their values through callbacks from the session. Add
 * and Refresh both lead to Evaluate, which asks only while the session is stopped and otherwise
 * leaves the item as it was. The requests share m_generation: raising it makes earlier answers
 * void.
 */
#include "debug/CWatchList.h"

#include <algorithm>

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

void CWatchList::SetExpressions(const std::vector<std::string>& expressions)
{
    m_items.clear();
    ++m_generation;
    for (const auto& e : expressions)
        Add(e);
}

std::vector<std::string> CWatchList::Expressions() const
{
    std::vector<std::string> out;
    for (const auto& item : m_items)
        out.push_back(item.expression);
    return out;
}

void CWatchList::Add(const std::string& expression)
{
    const std::string text = Trimmed(expression);
    // The comparison uses the trimmed text, so " x" repeats "x". A text with a newline in it is
    // dropped as well.
    if (text.empty() || text.find('\n') != std::string::npos
        || std::any_of(m_items.begin(), m_items.end(), [&](const SWatch& w) { return w.expression == text; }))
        return;
    m_items.push_back({text, {}, false, false});
    Evaluate(m_items.size() - 1);
    if (onChanged)
        onChanged();
}

void CWatchList::Remove(std::size_t index)
{
    if (index >= m_items.size())
        return;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    Refresh(); // answers on their way belong to positions that moved: a new generation
}

void CWatchList::Refresh()
{
    ++m_generation;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        Evaluate(i);
    if (onChanged)
        onChanged();
}

void CWatchList::Evaluate(std::size_t index)
{
    if (m_session.State() != EDebugState::Stopped)
        return;
    const int generation = m_generation;
    const std::string expression = m_items[index].expression;
    m_session.Evaluate(expression, [this, index, generation, expression](bool ok, std::string value) {
        // The index alone is no proof of identity, so the answer must also belong to the current
        // generation and find the same expression there.
        if (generation != m_generation || index >= m_items.size() || m_items[index].expression != expression)
            return;
        SWatch& item = m_items[index];
        // Worked out before value and ok are overwritten. Both evaluations must have succeeded, so
        // going from an error message to a value is not marked as a change.
        item.changed = item.ok && ok && item.value != value;
        item.ok = ok;
        item.value = std::move(value);
        if (onChanged)
            onChanged();
    });
}
