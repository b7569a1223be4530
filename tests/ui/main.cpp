#include "app/CQtApplication.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// The UI tests run without a display. The platform must be chosen before the application
// object exists, and test discovery runs this program outside CTest's environment.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CQtApplication app(argc, argv);
    // Settings written by the tests go to a folder of their own, never the user's.
    QTemporaryDir settingsDir;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, settingsDir.path());
    // Journals of unsaved work too; a child run started by a test inherits the folder.
    QTemporaryDir stateDir;
    if (!std::getenv("TARN_TEST_KEEP_STATE"))
        setenv("XDG_STATE_HOME", stateDir.path().toLocal8Bit().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
