#pragma once

#include "panes/CGridProperty.h"

#include <memory>
#include <vector>

// The content of a property grid and its modes: top-level properties (mostly groups) in
// the order added, shown either by group or, in alphabetical mode, as one flat list of
// every property sorted by name. Changed values are marked when marking is on.
class CPropertyGridModel {
public:
    CGridProperty& AddProperty(std::unique_ptr<CGridProperty> property);
    const std::vector<std::unique_ptr<CGridProperty>>& Properties() const { return m_properties; }

    bool IsAlphabeticMode() const { return m_bAlphabetic; }
    void SetAlphabeticMode(bool bAlphabetic) { m_bAlphabetic = bAlphabetic; }
    // Expands (or collapses) every group; in alphabetical mode there are none to expand.
    void ExpandAll(bool bExpand = true);

    void MarkModifiedProperties(bool bMark) { m_bMarkModified = bMark; }
    bool IsMarkModifiedProperties() const { return m_bMarkModified; }
    // Whether the property's row is drawn as changed (bold).
    bool IsShownModified(const CGridProperty& property) const;

    // The rows at the top of the grid in the current mode: the top-level properties, whose
    // sub-items hang below them; or, alphabetically, every property that is not a group,
    // each without sub-items.
    std::vector<CGridProperty*> TopRows() const;
    // The first property of this name, depth first, preferring one that is not a group (the
    // font group holds a font property); null when none.
    CGridProperty* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<CGridProperty>> m_properties;
    bool m_bAlphabetic = false;
    bool m_bMarkModified = false;
};
