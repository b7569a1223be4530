#pragma once

#include "platform/CommandIds.h"

#include <set>
#include <vector>

class CWinAppEx;
class QAction;
class QMenu;
class QTimer;

// Personalised menus: a menu first shows its basic commands and those the user has used;
// the rest wait behind an expand item at the bottom, which shows the whole menu when it is
// chosen or merely hovered. Usage and the "always show full menus" option live in the
// workspace settings.
class CMenuPersonalizer {
public:
    explicit CMenuPersonalizer(CWinAppEx& app);

    void SetBasicCommands(std::vector<UINT> ids);
    const std::vector<UINT>& BasicCommands() const { return m_basic; }

    // Counts a command as used; it shows from the next time its menu opens.
    void NoteUsed(UINT id);
    bool IsUsed(UINT id) const { return m_used.count(id) != 0; }
    void ResetUsage();

    bool AlwaysFull() const { return m_bAlwaysFull; }
    void SetAlwaysFull(bool bFull);
    // A shortened menu shows in full by itself once the pointer has rested on it a moment.
    bool ExpandsAfterDelay() const { return m_bAfterDelay; }
    void SetExpandsAfterDelay(bool bOn);
    static constexpr int kExpandDelayMs = 1500;
    // The timer that runs while the pointer rests on a shortened menu; null when none runs.
    static const QTimer* ExpandTimer(const QMenu& menu);
    // The delay has passed: a shortened menu that is still open shows in full.
    void OnExpandDelay(QMenu& menu);

    // A menu is about to open: a top-level menu starts collapsed again.
    void Prepare(QMenu& menu, bool bTopLevel);
    // Shows every item of the menu and of its pop-ups.
    void Expand(QMenu& menu);
    // The expand item of a menu, null when none was added.
    static QAction* ExpandItem(const QMenu& menu);
    // Marks an item that is always shown (lists filled in when the menu opens).
    static void Keep(QAction& action);

private:
    bool IsShown(UINT id) const;
    bool HasShownItem(const QMenu& menu) const;
    void Apply(QMenu& menu, bool bExpanded);
    void ArmMenu(QMenu& menu);
    void SaveUsage();

    CWinAppEx& m_app;
    std::vector<UINT> m_basic;
    std::set<UINT> m_used;
    bool m_bAlwaysFull = false;
    bool m_bAfterDelay = true;
};
