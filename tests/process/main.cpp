#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Process tests need an event loop for QProcess; no window is ever shown, but the platform
// is fixed before the application object exists all the same.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
