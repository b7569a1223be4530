// The console window with real programs compiled by tcc: keys, input-method commits, paste,
// the mouse, resizing and closing reach the program as a terminal would pass them.
#include "console/qt/CConsoleLauncher.h"
#include "console/qt/CConsoleWindow.h"

#include "console/ConsoleTestSupport.h"
#include "support/QtWaitUntil.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>

#include <csignal>

using namespace consoletest;

namespace {

// Runs small C programs in real console windows, sends Qt events straight to the window and reads
// the outcome from the session's screen. Open builds the request and returns the window the
// launcher has just added, or null. The program runs as a separate process, so its output, its end
// and the window's disappearance are waited for with SpinUntil. Tests that close a window hold it
// in a QPointer, which turns null once the window is deleted.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
}

void Type(QWidget* w, const QString& text)
{
    // Qt's codes for Latin letters equal the upper-case character codes, so "a" is sent as Key_A,
    // while the text keeps the case as typed.
    for (QChar c : text)
        Key(w, c.toUpper().unicode(), {}, QString(c));
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // A move is not caused by a button, so its button is NoButton and the held ones are told by
    // buttons alone. For a release the caller passes NoButton there, since the button is already
    // up.
    QMouseEvent e(type, QPointF(at), QPointF(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

class ConsoleWindowTest : public TccProgramTest {
protected:
    static bool Shows(CConsoleWindow& w, const std::string& text) { return Contains(w.Session().Screen(), text); }

    CConsoleWindow* Open(CConsoleLauncher& launcher, const std::string& exe, const char* encoding = "UTF-8")
    {
        SConsoleRequest request;
        request.program = exe;
        request.workingDir = dir.path.string();
        // A fixed terminal type and a UTF-8 locale are requested here, not taken from the machine
        // that runs the test.
        request.environment = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
        request.encoding = encoding;
        if (!launcher.Open(request))
            return nullptr;
        // The newest window is the last in the launcher's list.
        return launcher.OpenWindows().back();
    }
};

// fgets keeps the newline, so the closing bracket lands on the next row. That is why the tests
// look for "got[...\n" without it. "ready" shows that the program has started.
const char* const kEcho = R"(#include <stdio.h>
int main(void) {
    char line[256];
    printf("ready\n");
    fflush(stdout);
    while (fgets(line, sizeof line, stdin)) {
        printf("got[%s]\n", line);
        fflush(stdout);
    }
    return 0;
})";

TEST_F(ConsoleWindowTest, TypedKeysInputMethodAndPasteReachTheProgramAndEnterClosesAfterItsEnd)
{
    const std::string exe = Build("echo", kEcho);
    CConsoleLauncher launcher;
    QPointer<CConsoleWindow> w = Open(launcher, exe);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle().toStdString(), exe);
    ASSERT_TRUE(SpinUntil([&] { return Shows(*w, "ready"); }));

    Type(w, "ab");
    // Backspace removes the "b" before the line is handed over, so with the committed text the
    // program reads "a中文".
    Key(w, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("中文"));
    QCoreApplication::sendEvent(w, &commit);
    Key(w, Qt::Key_Return);
    EXPECT_TRUE(SpinUntil([&] { return Shows(*w, "got[a中文\n"); }));

    // The pasted text ends with a newline, which completes the line without a press of Return.
    QApplication::clipboard()->setText(QString::fromUtf8("粘贴的\n"));
    Key(w, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(SpinUntil([&] { return Shows(*w, "got[粘贴的\n"); }));

    // Ctrl+D on an empty line is the end of input.
    Key(w, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(SpinUntil([&] { return w->Session().State() == CConsoleSession::EState::Ended; }));
    EXPECT_TRUE(Shows(*w, "返回值 0。"));
    Key(w, Qt::Key_Return);
    EXPECT_TRUE(SpinUntil([&] { return w.isNull(); }));
}

TEST_F(ConsoleWindowTest, ClosingEndsTheProgramAndSeveralConsolesLiveSideBySide)
{
    // The loop never ends by itself, so the process can only go away because its window was
    // closed.
    const std::string exe = Build("spin", "int main(void) { for (;;) {} }");
    CConsoleLauncher launcher;
    QPointer<CConsoleWindow> first = Open(launcher, exe);
    QPointer<CConsoleWindow> second = Open(launcher, exe);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(launcher.OpenWindows().size(), 2u);
    // Taken before closing, as the session cannot be asked once the window is gone.
    const pid_t pid = first->Session().Pid();
    first->close();
    ASSERT_TRUE(SpinUntil([&] { return first.isNull(); }));
    // Signal 0 delivers nothing and only asks whether the process exists. An ended process that
    // has not been reaped still counts as existing, so this also waits for the reaping.
    EXPECT_TRUE(SpinUntil([&] { return ::kill(pid, 0) != 0; }, 5000));
    EXPECT_EQ(launcher.OpenWindows().size(), 1u);
    EXPECT_EQ(second->Session().State(), CConsoleSession::EState::Running);
}

// A program that dies by a signal is offered to the debugger in one step; one that ends by
// itself, whatever it returns, is not.
TEST_F(ConsoleWindowTest, AProgramKilledByASignalIsOfferedToTheDebugger)
{
    // Writing through a null pointer ends the first program by a signal. The second returns 3,
    // which is a failure to a shell but still a normal end, so no button is expected.
    const struct {
        const char* name;
        const char* source;
        bool bOffered;
    } cases[] = {
        {"null", "int main(void) { int *p = 0; *p = 1; return 0; }", true},
        {"fails", "int main(void) { return 3; }", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string exe = Build(c.name, c.source);
        CConsoleLauncher launcher;
        std::vector<std::string> asked;
        launcher.onDebugAgain = [&](const std::string& program) { asked.push_back(program); };
        QPointer<CConsoleWindow> w = Open(launcher, exe);
        ASSERT_TRUE(w);
        // The button is looked for only after the program has ended, since how it ended decides
        // whether there is an offer.
        ASSERT_TRUE(SpinUntil([&] { return w->Session().State() == CConsoleSession::EState::Ended; }));
        auto* offer = w->findChild<QPushButton*>(QStringLiteral("debugAgain"));
        ASSERT_EQ(offer != nullptr, c.bOffered);
        // Without an offer there is nothing to click, so the window is closed here. In the other
        // case the click itself closes it.
        if (!offer) {
            w->close();
            continue;
        }
        EXPECT_EQ(offer->text(), QStringLiteral("用调试方式重新运行，找到出错的行"));
        offer->click();
        // Comparing the whole list also proves that the callback ran exactly once, with this
        // program's path.
        EXPECT_EQ(asked, std::vector<std::string>{exe});
        EXPECT_TRUE(SpinUntil([&] { return w.isNull(); }));
    }
}

TEST_F(ConsoleWindowTest, ResizingTheWindowResizesTheTerminal)
{
    const std::string exe = Build("spin", "int main(void) { for (;;) {} }");
    CConsoleLauncher launcher;
    CConsoleWindow* w = Open(launcher, exe);
    ASSERT_TRUE(w);
    const int cx = w->View().CellWidth(), cy = w->View().CellHeight();
    const int cols = w->Session().Screen().Cols();
    // The width grows by a whole number of cells, so the column count rises by exactly 10 even if
    // a part of a cell was left over before. The expected rows come from integer division, which
    // drops a partial row at the bottom.
    w->resize(w->width() + 10 * cx, w->height() - 5 * cy);
    EXPECT_EQ(w->Session().Screen().Cols(), cols + 10);
    EXPECT_EQ(w->Session().Screen().Rows(), (w->height()) / cy);
}

TEST_F(ConsoleWindowTest, DraggingSelectsTextForCopy)
{
    const std::string exe = Build("hello", R"(#include <stdio.h>
int main(void) { printf("你好 world\nsecond line\n"); return 0; })");
    CConsoleLauncher launcher;
    CConsoleWindow* w = Open(launcher, exe);
    ASSERT_TRUE(w);
    // Once the program has ended, both lines are on the screen and no later output can move them.
    ASSERT_TRUE(SpinUntil([&] { return w->Session().State() == CConsoleSession::EState::Ended; }));
    const int cx = w->View().CellWidth(), cy = w->View().CellHeight();
    // From the start of the first line to the end of "second".
    Mouse(w, QEvent::MouseButtonPress, QPoint(1, cy / 2), Qt::LeftButton);
    // "second" fills cells 0 to 5, so one pixel into cell 6 ends the selection right behind it.
    // The height is the middle of the second row.
    Mouse(w, QEvent::MouseMove, QPoint(6 * cx + 1, cy + cy / 2), Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, QPoint(6 * cx + 1, cy + cy / 2), Qt::NoButton);
    Key(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The first row is taken to its end and joined by a newline, and each Chinese character is
    // copied once although it is wider than a Latin one on the screen.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "你好 world\nsecond");
    // Painting the screen, Chinese and report included, goes through the editor's canvas.
    EXPECT_FALSE(w->grab().isNull());
}

} // namespace
