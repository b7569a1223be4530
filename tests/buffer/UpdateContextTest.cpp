#include "buffer/CDeleteContext.h"
#include "buffer/CInsertContext.h"

#include <gtest/gtest.h>

namespace {

struct SAdjustCase {
    CPoint ptStart, ptEnd, pt, expected;
};

TEST(UpdateContext, InsertMovesPositionsBehindTheInsertionPoint)
{
    const SAdjustCase cases[] = {
        // two-line insertion at (5,2) ending at (3,4)
        {{5, 2}, {3, 4}, {9, 1}, {9, 1}},  // line before
        {{5, 2}, {3, 4}, {5, 2}, {5, 2}},  // exactly at the insertion point: stays in front
        {{5, 2}, {3, 4}, {4, 2}, {4, 2}},
        {{5, 2}, {3, 4}, {7, 2}, {5, 4}},  // behind it on the same line
        {{5, 2}, {3, 4}, {0, 3}, {0, 5}},  // later lines shift down
        // one-line insertion of three characters
        {{5, 2}, {8, 2}, {7, 2}, {10, 2}},
        {{5, 2}, {8, 2}, {0, 9}, {0, 9}},
    };
    for (const auto& c : cases) {
        CInsertContext context(c.ptStart, c.ptEnd);
        CPoint pt = c.pt;
        context.AdjustPoint(pt);
        EXPECT_EQ(pt, c.expected) << "from (" << c.pt.x << "," << c.pt.y << ")";
    }
}

TEST(UpdateContext, DeleteCollapsesRemovedPositionsToTheStart)
{
    const SAdjustCase cases[] = {
        {{2, 1}, {4, 3}, {3, 2}, {2, 1}},  // inside the range
        {{2, 1}, {4, 3}, {6, 3}, {4, 1}},  // behind the end on the end line
        {{2, 1}, {4, 3}, {4, 3}, {2, 1}},  // exactly at the end
        {{2, 1}, {4, 3}, {1, 3}, {2, 1}},  // end line, before the end
        {{2, 1}, {4, 3}, {7, 5}, {7, 3}},  // later line
        {{2, 1}, {4, 3}, {9, 1}, {2, 1}},  // start line behind the start
        {{2, 1}, {4, 3}, {1, 1}, {1, 1}},  // start line before the start
        {{2, 1}, {4, 3}, {8, 0}, {8, 0}},  // earlier line
        {{2, 1}, {5, 1}, {3, 1}, {2, 1}},  // one-line removal
        {{2, 1}, {5, 1}, {7, 1}, {4, 1}},
        {{2, 1}, {5, 1}, {0, 2}, {0, 2}},
    };
    for (const auto& c : cases) {
        CDeleteContext context(c.ptStart, c.ptEnd);
        CPoint pt = c.pt;
        context.AdjustPoint(pt);
        EXPECT_EQ(pt, c.expected) << "from (" << c.pt.x << "," << c.pt.y << ")";
    }
}

} // namespace
