/*
 * Drives the tests pane inside the running shell: cases kept as numbered .in and .out files beside
 * a source are loaded, edited, run, imported and exported, and one problem arrives over HTTP. Each
 * test starts the application, acts through the pane's widgets or the frame's commands, then
 * checks rows, status text and files on disk. Builds, runs and the saving of edits end later than
 * the call that starts them, so checks that depend on them follow a SpinUntil wait.
 */
#include "ShellFixture.h"

#include "app/CTestRunController.h"
#include "compile/CBuildCommands.h"
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "frame/CTestsPane.h"
#include "judge/CCompanionListener.h"
#include "res/AppCommandIds.h"
#include "support/CompanionHttp.h"
#include "support/QtWaitUntil.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The input alone decides the outcome: two numbers give their sum and exit code 0, while input
// that scanf can't read as two numbers gives exit code 1 and no output.
const QByteArray kSum = "#include <stdio.h>\nint main(void){long a,b;if(scanf(\"%ld %ld\",&a,&b)!=2)return 1;"
                        "printf(\"%ld\\n\",a+b);return 0;}\n";

class TestsPaneTest : public ShellTest {
protected:
    CTestsPane& Pane() { return Frame().TestsPane(); }
    CTestRunController& Tests() { return *m_app->Tests(); }
    // Reads one column from the top row down, so a test can compare all the rows at once. Column 0
    // holds the case number, 1 the verdict, 2 the time and 3 the memory.
    QStringList Column(int column)
    {
        QStringList texts;
        for (int i = 0; i < Pane().List()->topLevelItemCount(); ++i)
            texts << Pane().List()->topLevelItem(i)->text(column);
        return texts;
    }
    // A source with its cases on disk, opened.
    std::string OpenWithCases(const QString& name, const QByteArray& source,
                              const std::vector<std::pair<QByteArray, QByteArray>>& cases)
    {
        const std::string path = WriteFile(name + QStringLiteral(".c"), source);
        QDir().mkpath(m_dir.filePath(name + QStringLiteral(".tests")));
        // Files count from 1 and the vector from 0, so cases[0] becomes 1.in and 1.out. They are
        // written before Start because the pane loads them as the document opens.
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const QString stem = name + QStringLiteral(".tests/%1").arg(i + 1);
            WriteFile(stem + QStringLiteral(".in"), cases[i].first);
            WriteFile(stem + QStringLiteral(".out"), cases[i].second);
        }
        // EXPECT, because GoogleTest's ASSERT macros return without a value and can't be used in a
        // function that returns a string.
        EXPECT_TRUE(Start({QString::fromStdString(path)}));
        Tests().SetHelperPath(TARN_JUDGE_HELPER);
        return path;
    }
    // Waits for the build and the cases together, so it also ends when a failed build leaves
    // nothing to run. Gives false at once if the command was not carried out.
    bool RunToTheEnd()
    {
        if (!Run(ID_RUN_TESTS))
            return false;
        return SpinUntil([&] { return !Tests().IsRunning() && !m_app->BuildCommands()->IsCompiling(); });
    }
};

TEST_F(TestsPaneTest, CasesLoadWithTheDocumentAndEditsReachTheFolderExactly)
{
    const std::string source = OpenWithCases(QStringLiteral("和"), kSum, {{"1 2\n", "3\n"}, {"5 5\n", "10\n"}});
    EXPECT_EQ(Frame().dockWidgetArea(&Pane()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Pane().windowTitle(), QStringLiteral("测试"));
    EXPECT_EQ(Column(0), (QStringList{"1", "2"}));
    EXPECT_EQ(Pane().InputBox()->toPlainText(), QStringLiteral("1 2\n"));
    EXPECT_EQ(Pane().ExpectedBox()->toPlainText(), QStringLiteral("3\n"));

    // Typed Chinese, runs of spaces, a tab and a non-breaking space come back byte for byte.
    const QString typed = QStringLiteral("  你好  世界\t%1x  \n\n").arg(QChar(0xA0));
    Pane().InputBox()->setPlainText(typed);
    // With A the edited case and B the second one, the list goes from A, B to A, A, B, and moving
    // the copy up keeps that look. Index 2 is then B, which is deleted, and the added case takes
    // its place as number 3. So 1.in and 2.in both hold the typed text, 3.in is empty and no 4.in
    // is left.
    Pane().Action(QStringLiteral("DuplicateCase"))->trigger();
    Pane().Action(QStringLiteral("MoveCaseUp"))->trigger(); // the copy, first
    Pane().SelectCase(2);
    Pane().Action(QStringLiteral("DeleteCase"))->trigger();
    Pane().Action(QStringLiteral("AddCase"))->trigger();
    Pane().ExpectedBox()->setPlainText(QStringLiteral("新"));
    Pane().TimeLimitBox()->setValue(2500);
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3"}));
    ASSERT_TRUE(SpinUntil([&] { return !Tests().ActiveSheet()->IsDirty(); })) << "saved at once, by itself";
    const QString folder = m_dir.filePath(QStringLiteral("和.tests/"));
    // Compared on disk and not through the box, since toPlainText gives a non-breaking space back
    // as an ordinary one.
    EXPECT_EQ(ReadFile((folder + "1.in").toStdString()), typed.toUtf8());
    EXPECT_EQ(ReadFile((folder + "2.in").toStdString()), typed.toUtf8());
    EXPECT_EQ(ReadFile((folder + "3.in").toStdString()), QByteArray());
    EXPECT_EQ(ReadFile((folder + "3.out").toStdString()), QByteArray("新"));
    EXPECT_FALSE(QFile::exists(folder + "4.in"));
    EXPECT_TRUE(ReadFile((folder + "limits.ini").toStdString()).contains("TimeLimitMs=2500"));

    // Another document has its own cases; coming back reads what another program wrote.
    Run(ID_FILE_NEW);
    EXPECT_EQ(Pane().List()->topLevelItemCount(), 0);
    EXPECT_TRUE(Pane().Action(QStringLiteral("AddCase"))->isEnabled());
    WriteFile(QStringLiteral("和.tests/4.in"), "7 8\n");
    WriteFile(QStringLiteral("和.tests/4.out"), "15\n");
    m_app->OpenDocumentFile(source);
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(TestsPaneTest, RunTestsBuildsRunsAndShowsTheDifference)
{
    OpenWithCases(QStringLiteral("sum"), kSum, {{"1 2\n", "3\n"}, {"2 2\n", "1\n2\n  \n"}, {"x\n", "0\n"}});
    CCmdUI update(ID_RUN_TESTS);
    Frame().UpdateCmdUI(update);
    // An unset state passes too; only an explicit false means the command is disabled.
    EXPECT_NE(update.m_enabled, std::optional<bool>(false));
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("sum")))) << "built first";
    EXPECT_TRUE(Frame().OutputPane().CompileList()->count() > 0);
    EXPECT_EQ(Column(1), (QStringList{"通过", "答案错误", "运行错误"}));
    EXPECT_TRUE(Column(2)[0].endsWith(QStringLiteral(" 秒")));
    EXPECT_TRUE(Column(3)[0].endsWith(QStringLiteral(" MB")));
    EXPECT_TRUE(Pane().Status().startsWith(QStringLiteral("通过 1 个，共 3 个。"))) << Pane().Status().toStdString();

    // The first case that failed is shown with its difference, the line and character marked.
    ASSERT_EQ(Pane().CurrentCase(), 1);
    EXPECT_EQ(Pane().Pages()->currentWidget(), Pane().DifferencePage());
    EXPECT_EQ(Pane().DifferenceSentence()->text(), QStringLiteral("第 1 行不同：期望 “1”，实际 “4”"));
    EXPECT_EQ(Pane().DifferenceExpected()->toPlainText(), QStringLiteral("1\n2\n  \n"));
    EXPECT_EQ(Pane().DifferenceActual()->toPlainText(), QStringLiteral("4\n"));
    const QList<QTextEdit::ExtraSelection> marks = Pane().DifferenceActual()->extraSelections();
    // Must stop the test on a mismatch, because marks[1] is read next.
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[1].cursor.selectedText(), QStringLiteral("4"));
    EXPECT_TRUE(Pane().List()->topLevelItem(2)->toolTip(1).contains(QStringLiteral("返回值"))) << "the reason, explained";

    // A case without a wrong answer has no difference to show; an edit clears its verdict.
    Pane().SelectCase(0);
    EXPECT_FALSE(Pane().Pages()->isTabEnabled(Pane().Pages()->indexOf(Pane().DifferencePage())));
    Pane().SelectCase(1);
    // The program prints 4 and a line break. The pass expected below shows that a missing final
    // line break does not count as a difference.
    Pane().ExpectedBox()->setPlainText(QStringLiteral("4"));
    EXPECT_EQ(Column(1)[1], QString());

    // Unchanged since: no second build, and the fixed case passes.
    const int compileLines = Frame().OutputPane().CompileList()->count();
    // Tells an untouched list from one cleared and filled again with as many lines: the count is
    // compileLines + 1 only if the marker stays and nothing is added.
    Frame().OutputPane().CompileList()->AddItem(QStringLiteral("marker"));
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(Frame().OutputPane().CompileList()->count(), compileLines + 1);
    EXPECT_EQ(Column(1), (QStringList{"通过", "通过", "运行错误"}));
}

TEST_F(TestsPaneTest, ARunCanBeStoppedAndABuildThatFailsRunsNothing)
{
    OpenWithCases(QStringLiteral("loop"), "int main(void){for(;;);}\n", {{"", ""}, {"", ""}});
    // Ten minutes in milliseconds, so that the endless loop is ended by the stop command and not
    // by its time limit.
    Pane().TimeLimitBox()->setValue(600000);
    ASSERT_TRUE(Run(ID_RUN_TESTS));
    // Waits for the build only; RunToTheEnd would wait for a program that never ends.
    ASSERT_TRUE(SpinUntil([&] { return !m_app->BuildCommands()->IsCompiling(); }));
    ASSERT_TRUE(Tests().IsRunning());
    EXPECT_FALSE(Pane().InputBox()->isEnabled() && !Pane().InputBox()->isReadOnly()) << "no edits while it runs";
    EXPECT_FALSE(Pane().Action(QStringLiteral("AddCase"))->isEnabled());
    CCmdUI stop(ID_STOP_TESTS);
    Frame().UpdateCmdUI(stop);
    EXPECT_EQ(stop.m_enabled, std::optional<bool>(true));
    ASSERT_TRUE(Run(ID_STOP_TESTS));
    ASSERT_TRUE(SpinUntil([&] { return !Tests().IsRunning(); }));
    EXPECT_EQ(Column(1), (QStringList{"已停止", "已停止"}));
    EXPECT_TRUE(Pane().Action(QStringLiteral("AddCase"))->isEnabled());

    // A source that does not compile: the Compile list says why, the pane says nothing ran.
    Edit(*ActiveDoc(), "syntax error here\n");
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(Pane().Status(), QStringLiteral("编译失败，没有运行测试：请看“编译”列表中的消息。"));
    EXPECT_EQ(Column(1), (QStringList{"", ""}));
    EXPECT_FALSE(ActiveDoc()->IsModified()) << "saved before the build, as 编译并运行 does";
}

TEST_F(TestsPaneTest, FoldersImportAndExport)
{
    OpenWithCases(QStringLiteral("p"), kSum, {{"1 1\n", "2\n"}});
    QDir().mkpath(m_dir.filePath(QStringLiteral("given")));
    WriteFile(QStringLiteral("given/a.in"), "3 4\n");
    WriteFile(QStringLiteral("given/a.ans"), "7\n");
    WriteFile(QStringLiteral("given/b.in"), "9 9\n");
    QString chosen = m_dir.filePath(QStringLiteral("given"));
    // Takes the place of the folder dialog. It captures chosen by reference, so each later
    // assignment changes what the next import or export is given.
    Tests().chooseFolder = [&](const QString&) { return chosen; };
    Pane().Action(QStringLiteral("ImportCases"))->trigger();
    // Imported cases go after the existing one: a becomes number 2 and b number 3. The .ans file
    // is saved as 2.out.
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(Pane().Status().contains(QStringLiteral("导入了 2 个测试。"))) << Pane().Status().toStdString();
    EXPECT_TRUE(Pane().Status().contains(QStringLiteral("没有期望输出"))) << "b has no answer: said";
    EXPECT_EQ(ReadFile(TempPath(QStringLiteral("p.tests/2.out"))), QByteArray("7\n")) << "saved at once";

    chosen = m_dir.filePath(QStringLiteral("发给同学 的"));
    Pane().Action(QStringLiteral("ExportCases"))->trigger();
    EXPECT_EQ(ReadFile(TempPath(QStringLiteral("发给同学 的/3.in"))), QByteArray("9 9\n"));
    chosen.clear(); // cancelled: nothing happens
    Pane().Action(QStringLiteral("ImportCases"))->trigger();
    EXPECT_EQ(Pane().List()->topLevelItemCount(), 3);
}

TEST_F(TestsPaneTest, AProblemFromTheBrowserBecomesADocumentWithItsCases)
{
    const QString problems = m_dir.filePath(QStringLiteral("题目"));
    m_onAppCreated = [&](CBriskApp& app) {
        // Port 0 lets the system pick a free one, so the test asks CompanionPort() for the real
        // number. The entries are written from this hook so that they are there before the
        // controller reads them.
        app.GetProfile().WriteProfileString("Tests", "CompanionPort", "0");
        app.GetProfile().WriteProfileString("Tests", CTestRunController::kProblemFolderEntry, problems.toStdString());
    };
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Tests().IsCompanionListening()) << "off until switched on";
    Pane().CompanionBox()->click();
    ASSERT_TRUE(Tests().IsCompanionListening());
    EXPECT_EQ(m_profile->GetProfileString("Tests", "CompanionEnabled", ""), "true");

    // Not a problem: refused, said, nothing written.
    const std::string refused = companionhttp::Send(Tests().CompanionPort(), companionhttp::Post("{\"name\":1}"));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(refused.rfind("HTTP/1.1 400", 0), 0u) << refused;
    ASSERT_TRUE(SpinUntil([&] { return Pane().Status().contains(QStringLiteral("没有收下")); }));
    EXPECT_FALSE(QDir(problems).exists() && !QDir(problems).isEmpty());

    const std::string answer = companionhttp::Send(Tests().CompanionPort(), companionhttp::Post(companionhttp::kRecorded));
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    // The reply can arrive before the document is open, so the title is awaited before its
    // contents are checked. ActiveDoc() may be null until then.
    ASSERT_TRUE(SpinUntil([&] { return ActiveDoc() && ActiveDoc()->GetTitle() == "B. 最大值.c"; }));
    EXPECT_TRUE(ReadFile(ActiveDoc()->GetPathName()).contains("int main(void)"));
    ASSERT_EQ(Pane().List()->topLevelItemCount(), 1);
    EXPECT_EQ(Pane().InputBox()->toPlainText(), QStringLiteral("3\n1 5 2\n"));
    EXPECT_EQ(Pane().TimeLimitBox()->value(), 1500);
    EXPECT_EQ(Pane().MemoryLimitBox()->value(), 512);

    // Switched on at the next start as well, until switched off.
    Stop();
    ASSERT_TRUE(Start());
    // Tests() and Pane() look up the current application on each call; a reference kept across
    // Stop would belong to the previous one.
    EXPECT_TRUE(Tests().IsCompanionListening());
    Pane().CompanionBox()->click();
    EXPECT_FALSE(Tests().IsCompanionListening());
    EXPECT_EQ(m_profile->GetProfileString("Tests", "CompanionEnabled", ""), "false");
}

} // namespace
