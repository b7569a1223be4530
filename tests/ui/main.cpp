#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The UI tests run without a display. The platform must be chosen before the application
// object exists, and test discovery runs this program outside CTest's environment.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
