/*
 * Checks that rectangles exclude their right and bottom edges, and that points order by y before
 * x, strictly.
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
