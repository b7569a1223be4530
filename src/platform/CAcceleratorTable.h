#pragma once

#include "platform/CommandIds.h"
#include "platform/VirtualKeys.h"

#include <initializer_list>
#include <optional>
#include <vector>

// One key binding: a virtual key with exact modifiers (FSHIFT | FCONTROL | FALT).
struct SAccel {
    unsigned fMods = 0;
    unsigned key = 0;
    UINT cmd = 0;
};

// A table of key bindings. A key translates only when its modifiers match exactly, so
// Ctrl+Shift+Up finds nothing when only Ctrl+Up is bound.
class CAcceleratorTable {
public:
    CAcceleratorTable() = default;
    CAcceleratorTable(std::initializer_list<SAccel> entries) : m_entries(entries) {}

    std::optional<UINT> Translate(unsigned key, unsigned mods) const
    {
        for (const SAccel& a : m_entries)
            if (a.key == key && a.fMods == mods)
                return a.cmd;
        return std::nullopt;
    }
    const std::vector<SAccel>& Entries() const { return m_entries; }
    void Add(const SAccel& entry) { m_entries.push_back(entry); }

private:
    std::vector<SAccel> m_entries;
};
