#include "frame/LockKeys.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TARN_HAVE_X11
#include <X11/Xlib.h>
#endif

// The indicators come from the X server itself: the private Xvfb that scripts/test.sh starts
// (never the desktop's own server), whose lock keys xdotool presses as a user would.
TEST(LockKeys, FollowTheXServer)
{
#ifndef TARN_HAVE_X11
    GTEST_SKIP() << "built without X11: the lock keys are read from the LEDs only";
#else
    const char* name = std::getenv("TARN_TEST_DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "no private X server: scripts/test.sh starts an Xvfb and names it in TARN_TEST_DISPLAY";
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/setup.sh installs it)";
    Display* display = XOpenDisplay(name);
    ASSERT_TRUE(display) << name;

    const auto press = [&](const char* key) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name));
        tool.setProcessEnvironment(env);
        tool.start(xdotool, {QStringLiteral("key"), QString::fromLatin1(key)});
        ASSERT_TRUE(tool.waitForFinished(20000));
        ASSERT_EQ(tool.exitCode(), 0);
    };
    // The server may be left in any state by an earlier run: each press must turn its own
    // indicator over and leave the other alone.
    const std::optional<bool> caps = LockKeys::X11State(display, Qt::Key_CapsLock);
    const std::optional<bool> num = LockKeys::X11State(display, Qt::Key_NumLock);
    ASSERT_TRUE(caps.has_value() && num.has_value());
    press("Caps_Lock");
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_CapsLock), std::optional<bool>(!*caps));
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_NumLock), num);
    press("Num_Lock");
    press("Caps_Lock");
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_CapsLock), caps);
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_NumLock), std::optional<bool>(!*num));
    press("Num_Lock");
    // Without a display nothing is known.
    EXPECT_EQ(LockKeys::X11State(nullptr, Qt::Key_CapsLock), std::nullopt);

    XCloseDisplay(display);
#endif
}
