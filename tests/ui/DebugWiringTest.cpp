// The debug menu in the shell: its items, keys and greying, breakpoints as line flags from
// the menu and the margin, and real sessions with tcc and gdb driven to a breakpoint, a step,
// a crash and Stop, the program in a console of ours.
#include "ShellFixture.h"

#include "app/CBriskView.h"
#include "app/CDebugController.h"
#include "buffer/SLineInfo.h"
#include "compile/CBuildCommands.h"
#include "compile/CExecutableSearch.h"
#include "console/ConsoleTestSupport.h"
#include "console/qt/CConsoleLauncher.h"
#include "console/qt/CConsoleWindow.h"
#include "frame/CDebugPanes.h"
#include "frame/CMenuBuilder.h"
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "host/CTextViewWidget.h"
#include "res/AppCommandIds.h"
#include "support/QtWaitUntil.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <csignal>
#include <cstdlib>

namespace {

// Returns an empty string when the tool is not found. An unset PATH is searched as an empty one,
// since getenv then gives null and a string cannot be built from that.
std::string OnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    return CExecutableSearch::FindOnPath(name, path ? path : "");
}

// Flattens the debug menu into one string per item: "-" for a separator, and " [灰]" behind the
// text of a disabled item. UpdateMenu has to run first, because texts and greying depend on the
// session's state at that moment. The list is empty if no menu has exactly this title.
QStringList DebugMenuLines(CMainFrame& frame)
{
    QStringList lines;
    for (QMenu* menu : frame.MenuBarMenus()) {
        if (menu->title() != QStringLiteral("调试(&D)"))
            continue;
        frame.UpdateMenu(*menu);
        for (QAction* action : menu->actions())
            lines << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + (action->isEnabled() ? "" : " [灰]"));
    }
    return lines;
}

// Asks the command routing for the state of one command. A command whose handlers leave m_enabled
// unset counts as enabled.
bool Enabled(CMainFrame& frame, UINT id)
{
    CCmdUI ui(id);
    frame.UpdateCmdUI(ui);
    return ui.m_enabled.value_or(true);
}

const char* const kLoop = R"(#include <stdio.h>
int main(void) {
    int a[5] = {3, 1, 4, 1, 5};
    int sum = 0;
    for (int i = 0; i < 5; i++)
        sum += a[i];
    printf("%d\n", sum);
    return 0;
}
)";

const char* const kNull = R"(#include <stdio.h>
int main(void) {
    int *p = 0;
    printf("start\n");
    *p = 1;
    return 0;
}
)";

} // namespace

class DebugWiringTest : public ShellTest {
protected:
    CDebugController& Debugger() { return *m_app->Debugger(); }
    // Needs an active child frame: the result of the cast is used without a check.
    CBriskView& View() { return *static_cast<CBriskView*>(dynamic_cast<CChildFrame*>(Frame().ActiveChild())->View()); }
    std::uint32_t Flags(int line) { return View().GetDocument()->m_textBuffer.FlagsOfLine(line); }

    // Opens a C file; false (and the test is skipped) without tcc and gdb.
    bool OpenProgram(const char* text)
    {
        if (OnPath("tcc").empty() || OnPath("gdb").empty())
            return false;
        // The blank, quotes, ampersand and Chinese character make the path fail wherever it is
        // passed on to the compiler or gdb without proper quoting.
        m_source = WriteFile(QStringLiteral("prog 'x' & 文.c"), text);
        if (!Start({QString::fromStdString(m_source)}))
            return false;
        // Has to come before the first debug command, so that the session works in the test's own
        // directory.
        Debugger().SetCacheDir(TempPath(QStringLiteral("cache")));
        Frame().show();
        Settle();
        return true;
    }

    // Asks for the end of the build as well, so a state that holds while a build is still running
    // does not count.
    bool WaitForState(EDebugState state) { return SpinUntil([&] { return Debugger().State() == state && !Debugger().IsBuilding(); }); }
    // Used right after a step or continue, this relies on CanStep turning false as soon as the
    // command is sent. Otherwise it would return at once on the stop before.
    bool WaitForStop() { return SpinUntil([&] { return Debugger().Session().CanStep(); }); }

    std::string m_source;
};

TEST_F(DebugWiringTest, TheMenuNamesItsKeysAndGreysWhatCannotAct)
{
    ASSERT_TRUE(Start());
    // With no session the step, run-to-cursor and stop items are grey. 删除所有断点 is grey because the
    // new document has no breakpoint yet.
    EXPECT_EQ(DebugMenuLines(Frame()),
              (QStringList{"开始调试(&S)\tF8", "逐过程(&O)\tF7 [灰]", "逐语句(&I)\tShift+F7 [灰]", "跳出(&T)\tCtrl+F7 [灰]",
                           "运行到光标处(&R)\tCtrl+F8 [灰]", "停止调试(&X)\tShift+F8 [灰]", "-", "切换断点(&B)\tF9",
                           "删除所有断点(&A)\tCtrl+Shift+F9 [灰]"}));
    // The menu follows 生成.
    QStringList titles;
    for (QMenu* menu : Frame().MenuBarMenus())
        titles << menu->title();
    EXPECT_EQ(titles.indexOf(QStringLiteral("调试(&D)")), titles.indexOf(QStringLiteral("生成(&B)")) + 1);
}

TEST_F(DebugWiringTest, BreakpointsAreLineFlagsToggledByTheKeyAndTheMarginStripAndMoveWithEdits)
{
    ASSERT_TRUE(Start({QString::fromStdString(WriteFile(QStringLiteral("b.c"), "int a;\nint b;\nint c;\n"))}));
    Frame().show();
    Settle();
    CBriskView& view = View();
    // Lines count from zero, so this is "int b;".
    view.GoToLineStart(1);
    Run(ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_TRUE(Flags(1) & LINE_BREAKPOINT);
    EXPECT_TRUE(Enabled(Frame(), ID_DEBUG_REMOVE_BREAKPOINTS));

    // The margin's icon strip toggles; the rest of the margin still selects the line.
    const int y = view.LineHeight() * 2 + 2;
    view.OnLButtonDown(0, CPoint(3, y));
    view.OnLButtonUp(0, CPoint(3, y));
    EXPECT_TRUE(Flags(2) & LINE_BREAKPOINT);
    EXPECT_EQ(view.SelFrom(), view.SelTo());
    view.OnLButtonDown(0, CPoint(CBriskView::kBreakpointStrip + 2, y));
    view.OnLButtonUp(0, CPoint(CBriskView::kBreakpointStrip + 2, y));
    EXPECT_TRUE(Flags(2) & LINE_BREAKPOINT);
    EXPECT_NE(view.SelFrom(), view.SelTo());

    // A line inserted above carries the flags down with their lines.
    Edit(*View().GetDocument(), "// new\r\n");
    // The three statements, the inserted comment and the empty line behind the last line end.
    ASSERT_EQ(View().GetDocument()->m_textBuffer.LineCount(), 5);
    EXPECT_FALSE(Flags(1) & LINE_BREAKPOINT);
    EXPECT_TRUE(Flags(2) & LINE_BREAKPOINT);
    EXPECT_TRUE(Flags(3) & LINE_BREAKPOINT);

    Run(ID_DEBUG_REMOVE_BREAKPOINTS);
    for (int line = 0; line < 4; ++line)
        EXPECT_FALSE(Flags(line) & LINE_BREAKPOINT) << line;
}

TEST_F(DebugWiringTest, ARealSessionStopsAtABreakpointStepsShowsThePanesAndStopsLeavingNothing)
{
    if (!OpenProgram(kLoop))
        GTEST_SKIP() << "tcc or gdb is not installed";
    View().GoToLineStart(3); // int sum = 0;
    Run(ID_DEBUG_TOGGLE_BREAKPOINT);
    Run(ID_DEBUG_START);
    // Everything below needs a stopped program, so a failure ends the test here and prints the run
    // list.
    ASSERT_TRUE(WaitForStop()) << Frame().OutputPane().RunList()->ItemTexts().join('\n').toStdString();

    // The line, the caret, the menu and the build commands.
    EXPECT_TRUE(Flags(3) & LINE_EXECUTION);
    // A position is column first, then line.
    EXPECT_EQ(View().Caret(), CPoint(0, 3));
    // The start command doubles as continue while the program is stopped, which is why
    // ID_DEBUG_START resumes it below.
    EXPECT_EQ(DebugMenuLines(Frame()).front(), QStringLiteral("继续(&S)\tF8"));
    for (UINT id : {ID_DEBUG_STEP_OVER, ID_DEBUG_STEP_INTO, ID_DEBUG_STEP_OUT, ID_DEBUG_STOP})
        EXPECT_TRUE(Enabled(Frame(), id)) << id;
    for (UINT id : {ID_COMPILE, ID_RUN, ID_COMPILE_RUN})
        EXPECT_FALSE(Enabled(Frame(), id)) << id;
    ASSERT_TRUE(Debugger().Console());
    ASSERT_GE(Frame().CallStackPane().List()->count(), 1);
    // Item 0 is the innermost frame, and the program has no function but main.
    EXPECT_TRUE(Frame().CallStackPane().List()->item(0)->text().startsWith(QStringLiteral("main")));

    // A step moves the band and the caret to the next line.
    Run(ID_DEBUG_STEP_OVER);
    ASSERT_TRUE(WaitForStop());
    EXPECT_FALSE(Flags(3) & LINE_EXECUTION);
    EXPECT_TRUE(Flags(4) & LINE_EXECUTION);
    EXPECT_EQ(View().Caret(), CPoint(0, 4));

    // A breakpoint set while stopped is hit; the variables and a watch follow each stop,
    // a value that changed in red.
    View().GoToLineStart(5); // sum += a[i];
    Run(ID_DEBUG_TOGGLE_BREAKPOINT);
    Debugger().Watches().Add("sum * 2");
    Run(ID_DEBUG_START);
    ASSERT_TRUE(WaitForStop());
    EXPECT_TRUE(Flags(5) & LINE_EXECUTION);
    QTreeWidget* vars = Frame().VariablesPane().Tree();
    // Column 1 holds the value. An empty string stands for a variable that is not listed, so the
    // lambda can be polled while the pane fills.
    const auto sumText = [&] {
        auto found = vars->findItems(QStringLiteral("sum"), Qt::MatchExactly);
        return found.isEmpty() ? QString() : found.front()->text(1);
    };
    // The stop comes before the line runs, so nothing has been added yet.
    EXPECT_EQ(sumText(), QStringLiteral("0"));
    // Runs one round of the loop: a[0] = 3 is added and the breakpoint is hit again with i = 1 and
    // sum = 3, which makes the watch 6.
    Run(ID_DEBUG_START);
    ASSERT_TRUE(WaitForStop());
    // Polled, because the tree may still show the old 0 when the stop is noticed. Once this holds,
    // the item exists and front() below is valid.
    ASSERT_TRUE(SpinUntil([&] { return sumText() == QStringLiteral("3"); }));
    EXPECT_EQ(vars->findItems(QStringLiteral("sum"), Qt::MatchExactly).front()->foreground(1).color(), QColor(200, 0, 0));
    ASSERT_TRUE(SpinUntil([&] {
        QTreeWidget* w = Frame().WatchPane().List();
        return w->topLevelItemCount() == 1 && w->topLevelItem(0)->text(1) == QStringLiteral("6");
    }));

    // A hover over a name asks for its value.
    std::string hover;
    Debugger().HoverValue(View(), 5, 9, [&](const std::string& text) { hover = text; });
    EXPECT_TRUE(SpinUntil([&] { return !hover.empty(); }));
    EXPECT_EQ(hover, "sum = 3");

    // Stop: nothing left, the band gone, Compile and Run back, the console told.
    const int program = Debugger().Session().ProgramPid();
    // The id is read before Stop, while the session still has its program. It must be positive:
    // kill with 0 addresses the test's own process group and would succeed for as long as the test
    // runs.
    ASSERT_GT(program, 0);
    Run(ID_DEBUG_STOP);
    ASSERT_TRUE(WaitForState(EDebugState::Ended));
    EXPECT_FALSE(Flags(5) & LINE_EXECUTION);
    EXPECT_TRUE(Flags(5) & LINE_BREAKPOINT); // kept for the next session
    // Signal 0 sends nothing and just asks whether the process exists. A zombie still exists, so
    // this also waits until the program has been reaped.
    EXPECT_TRUE(SpinUntil([&] { return ::kill(program, 0) != 0; }));
    for (UINT id : {ID_COMPILE, ID_RUN, ID_COMPILE_RUN, ID_DEBUG_START})
        EXPECT_TRUE(Enabled(Frame(), id)) << id;
    ASSERT_TRUE(Debugger().Console());
    // Stop ends the console's session but leaves its window open, so the test closes it itself.
    EXPECT_TRUE(SpinUntil([&] { return Debugger().Console()->Session().State() == CConsoleSession::EState::Ended; }));
    Debugger().Console()->close();
}

TEST_F(DebugWiringTest, ACrashStopsAtItsLineWithTheExplanationAndTheProgramWritesToOurConsole)
{
    if (!OpenProgram(kNull))
        GTEST_SKIP() << "tcc or gdb is not installed";
    Run(ID_DEBUG_START);
    ASSERT_TRUE(WaitForStop());
    EXPECT_TRUE(Flags(4) & LINE_EXECUTION); // *p = 1;
    EXPECT_TRUE(Frame().MessagePane()->text().contains(QStringLiteral("空指针"))) << Frame().MessagePane()->text().toStdString();
    COutputList* list = Frame().OutputPane().RunList();
    EXPECT_TRUE(list->ItemTexts().join('\n').contains(QStringLiteral("空指针")));
    ASSERT_TRUE(Debugger().Console());
    // The newline behind "start" flushes a line-buffered terminal stream before the crash; text
    // still in the buffer would be lost with the process.
    EXPECT_TRUE(SpinUntil([&] { return consoletest::Contains(Debugger().Console()->Session().Screen(), "start"); }));

    // Closing the program's console ends the session.
    Debugger().Console()->close();
    EXPECT_TRUE(WaitForState(EDebugState::Ended));
}

TEST_F(DebugWiringTest, AFailedDebugBuildLeavesItsMessagesInTheCompileListAndStartsNoGdb)
{
    // x is undeclared, so the compiler rejects the program.
    if (!OpenProgram("int main(void) { return x; }\n"))
        GTEST_SKIP() << "tcc or gdb is not installed";
    Run(ID_DEBUG_START);
    ASSERT_TRUE(SpinUntil([&] { return !Debugger().IsBuilding(); }));
    Settle();
    // Idle and not Ended, as no session ever began.
    EXPECT_EQ(Debugger().State(), EDebugState::Idle);
    EXPECT_FALSE(Debugger().Console());
    COutputList* list = Frame().OutputPane().CompileList();
    EXPECT_TRUE(list->ItemTexts().join('\n').contains(QStringLiteral("失败 1 个")));
    // What Compile wrote is not the debug build's.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(CBuildCommands::ExecutablePathFor(m_source))));
}

TEST_F(DebugWiringTest, AnUnsavedDocumentIsOfferedASaveFirstAndACancelStartsNothing)
{
    ASSERT_TRUE(Start());
    Edit(*ActiveDoc(), "int main(void){return 0;}\n");
    // Queued before the command, because the box is answered while Run is still executing.
    m_prompts.answers.push_back(IDCANCEL);
    Run(ID_DEBUG_START);
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_EQ(m_prompts.boxes.front().text, CDebugController::kSaveFirst);
    EXPECT_FALSE(Debugger().IsBuilding());
    EXPECT_EQ(Debugger().State(), EDebugState::Idle);
}
