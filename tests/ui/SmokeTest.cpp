/*
 * Checks that a plain widget can be shown at all.
 */
#include <QWidget>

#include <gtest/gtest.h>

TEST(UiSmoke, OffscreenWidgetsWork)
{
    QWidget w;
    w.resize(100, 50);
    w.show();
    EXPECT_TRUE(w.isVisible());
}
