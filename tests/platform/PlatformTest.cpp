/*
 * Checks rectangle edges and point order, then how a command id reaches its handler. A router asks
 * its targets in the order given, both to run a command and to set its enabled and checked state,
 * and an accelerator table turns a key with modifiers into such an id.
 */
#include "platform/CRect.h"

#include <gtest/gtest.h>

TEST(Geometry, RectIntersectionAndHits)
{
    const CRect a(0, 0, 10, 10);
    EXPECT_EQ(a.Intersect(CRect(5, 5, 20, 20)), CRect(5, 5, 10, 10));
    EXPECT_TRUE(a.Intersect(CRect(10, 0, 20, 10)).IsRectEmpty());
    EXPECT_TRUE(a.PtInRect({0, 0}));
    EXPECT_FALSE(a.PtInRect({10, 5}));
    EXPECT_TRUE(PointBefore({5, 1}, {0, 2}));
    EXPECT_FALSE(PointBefore({5, 2}, {5, 2}));
}

#include "platform/CAcceleratorTable.h"
#include "platform/CCommandRouter.h"

namespace {
struct Target : CCmdTarget {
    int runs = 0;
    explicit Target(UINT id, bool withUpdate)
    {
        // The handler captures this, so a Target must stay where it was built.
        OnCommandId(id, [this] { ++runs; });
        if (withUpdate)
            OnUpdateId(id, [](CCmdUI& ui) { ui.Enable(false); ui.SetCheck(1); });
    }
};
} // namespace

TEST(Commands, RouteToFirstTargetThatKnowsTheCommand)
{
    // View and frame both know command 1, so the run counts show that the search stops at the
    // first. The null entry in the router is skipped.
    Target view(1, false), frame(1, true), app(2, false);
    CCommandRouter router({&view, nullptr, &frame, &app});
    EXPECT_TRUE(router.Execute(1));
    EXPECT_EQ(view.runs, 1);
    EXPECT_EQ(frame.runs, 0);
    EXPECT_TRUE(router.Execute(2));
    EXPECT_FALSE(router.Execute(3));

    CCmdUI known(1), updated(1), unknown(3, true);
    router.Update(known);
    EXPECT_EQ(known.m_enabled, true); // handler without update handler: enabled
    // Frame is asked alone because view comes first in the other router and would answer for
    // command 1.
    CCommandRouter({&frame}).Update(updated);
    EXPECT_EQ(updated.m_enabled, false);
    EXPECT_EQ(updated.m_check, 1);
    router.Update(unknown);
    EXPECT_EQ(unknown.m_enabled, false);
}

TEST(Commands, AcceleratorsMatchModifiersExactly)
{
    const CAcceleratorTable t{{FCONTROL, VK_UP, ID_SCROLL_ONE_UP}, {0, VK_UP, ID_CARET_UP}};
    EXPECT_EQ(t.Translate(VK_UP, 0), ID_CARET_UP);
    EXPECT_EQ(t.Translate(VK_UP, FCONTROL), ID_SCROLL_ONE_UP);
    // An extra Shift must not fall back to the Ctrl entry.
    EXPECT_EQ(t.Translate(VK_UP, FCONTROL | FSHIFT), std::nullopt);
}
