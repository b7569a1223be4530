#include "frame/LockKeys.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef TARN_HAVE_X11
#include <X11/Xlib.h>
#endif

// The indicators come from the X server itself: a private Xvfb, whose lock keys xdotool
// presses as a user would.
TEST(LockKeys, FollowTheXServer)
{
#ifndef TARN_HAVE_X11
    GTEST_SKIP() << "built without X11: the lock keys are read from the LEDs only";
#else
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb and xdotool)";
    QProcess server;
    // Xvfb writes its display number once it accepts clients.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("320x200x24")});
    ASSERT_TRUE(server.waitForReadyRead(20000)) << "Xvfb did not start";
    const QByteArray name = ":" + server.readAllStandardOutput().trimmed();
    Display* display = XOpenDisplay(name.constData());
    ASSERT_TRUE(display) << name.constData();

    const auto press = [&](const char* key) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name));
        tool.setProcessEnvironment(env);
        tool.start(xdotool, {QStringLiteral("key"), QString::fromLatin1(key)});
        ASSERT_TRUE(tool.waitForFinished(20000));
        ASSERT_EQ(tool.exitCode(), 0);
    };
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_CapsLock), std::optional<bool>(false));
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_NumLock), std::optional<bool>(false));
    press("Caps_Lock");
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_CapsLock), std::optional<bool>(true));
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_NumLock), std::optional<bool>(false));
    press("Num_Lock");
    press("Caps_Lock");
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_CapsLock), std::optional<bool>(false));
    EXPECT_EQ(LockKeys::X11State(display, Qt::Key_NumLock), std::optional<bool>(true));
    // Without a display nothing is known.
    EXPECT_EQ(LockKeys::X11State(nullptr, Qt::Key_CapsLock), std::nullopt);

    XCloseDisplay(display);
    server.terminate();
    server.waitForFinished(20000);
#endif
}
