/*
 * Holds the grid's property tree and derives from it the rows to show and the answers to name
 * lookups. Both walk the tree through ForEach, which visits a parent before its sub-items. The
 * pointers handed out refer to properties the model owns.
 */
#include "panes/CPropertyGridModel.h"

#include <algorithm>
#include <functional>

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    // Folds only the letters A to Z; other bytes, such as those of UTF-8 text, are compared
    // unchanged.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) < lower(y);
    });
}

void ForEach(const std::vector<std::unique_ptr<CGridProperty>>& items, const std::function<void(CGridProperty&)>& visit)
{
    for (const auto& item : items) {
        visit(*item);
        ForEach(item->SubItems(), visit);
    }
}

} // namespace

CGridProperty& CPropertyGridModel::AddProperty(std::unique_ptr<CGridProperty> property)
{
    m_properties.push_back(std::move(property));
    return *m_properties.back();
}

void CPropertyGridModel::ExpandAll(bool bExpand)
{
    // The expansion states stay as they were for the return to grouped mode.
    if (m_bAlphabetic)
        return;
    ForEach(m_properties, [bExpand](CGridProperty& p) {
        if (!p.SubItems().empty())
            p.Expand(bExpand);
    });
}

bool CPropertyGridModel::IsShownModified(const CGridProperty& property) const
{
    return m_bMarkModified && property.IsModified();
}

std::vector<CGridProperty*> CPropertyGridModel::TopRows() const
{
    std::vector<CGridProperty*> rows;
    if (!m_bAlphabetic) {
        for (const auto& p : m_properties)
            rows.push_back(p.get());
        return rows;
    }
    ForEach(m_properties, [&rows](CGridProperty& p) {
        // Value lists are groups too, so their items appear here as separate rows.
        if (!p.IsGroup())
            rows.push_back(&p);
    });
    // Names equal apart from case keep their tree order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CGridProperty* a, const CGridProperty* b) { return LessIgnoringCase(a->Name(), b->Name()); });
    return rows;
}

CGridProperty* CPropertyGridModel::Find(std::string_view name) const
{
    CGridProperty* property = nullptr;
    CGridProperty* group = nullptr;
    ForEach(m_properties, [&](CGridProperty& p) {
        // Binds to the slot for this kind of row, so the first match of each sort is kept.
        CGridProperty*& found = p.IsGroup() ? group : property;
        if (!found && p.Name() == name)
            found = &p;
    });
    return property ? property : group;
}
