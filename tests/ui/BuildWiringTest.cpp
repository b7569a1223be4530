#include "ShellFixture.h"

#include "compile/CBuildCommands.h"
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "frame/CMenuBuilder.h"
#include "platform/VirtualKeys.h"
#include "res/AppCommandIds.h"
#include "support/QtWaitUntil.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

namespace {
// Puts a folder first on PATH for the life of the object.
class ScopedPath {
public:
    explicit ScopedPath(const QString& dir) : m_old(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", (dir.toStdString() + ":" + m_old).c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// Puts a shell script named tcc into dir/bin.
void WriteCompiler(const QString& dir, const QByteArray& script)
{
    const QString bin = dir + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile tcc(bin + QStringLiteral("/tcc"));
    ASSERT_TRUE(tcc.open(QIODevice::WriteOnly));
    tcc.write(script);
    tcc.close();
    tcc.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
}
} // namespace

TEST_F(ShellTest, RunWaitsForTheCompileAndClosingItsDocumentLetsTheCompileEnd)
{
    // A compiler that runs until the test lets it finish.
    const QString gate = m_dir.filePath(QStringLiteral("gate"));
    WriteCompiler(m_dir.path(), "#!/bin/sh\nwhile [ ! -e '" + gate.toUtf8() + "' ]; do sleep 0.02; done\n");
    ScopedPath path(m_dir.filePath(QStringLiteral("bin")));
    const std::string source = WriteFile(QStringLiteral("slow.c"), "int main(void){return 0;}\n");
    WriteFile(QStringLiteral("slow"), "#!/bin/sh\n"); // an older executable
    QFile::setPermissions(QString::fromStdString(TempPath(QStringLiteral("slow"))), QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    ASSERT_TRUE(Start({QString::fromStdString(source)}));
    Run(ID_FILE_NEW); // a second document stays open
    m_app->OpenDocumentFile(source);
    const QString idle = Frame().MessagePane()->text();
    COutputWnd& pane = Frame().OutputPane();
    Frame().show();
    pane.hide();
    pane.Tabs()->setCurrentWidget(pane.AboutList());

    ASSERT_TRUE(Run(ID_COMPILE));
    EXPECT_TRUE(pane.isVisible());
    EXPECT_EQ(pane.Tabs()->currentWidget(), pane.CompileList());
    ASSERT_TRUE(m_runner.IsRunning());
    EXPECT_EQ(Frame().MessagePane()->text(), QStringLiteral("正在编译…"));
    CCmdUI run(ID_RUN, true);
    Frame().UpdateCmdUI(run);
    EXPECT_EQ(run.m_enabled, std::optional<bool>(false));
    const int runItems = Frame().OutputPane().RunList()->count();
    Run(ID_RUN);
    EXPECT_EQ(Frame().OutputPane().RunList()->count(), runItems);

    // The document being compiled goes away; the compile ends and reports all the same.
    Run(ID_FILE_CLOSE);
    Settle();
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_TRUE(TabbedLayoutHolds(Frame()));
    QFile(gate).open(QIODevice::WriteOnly);
    ASSERT_TRUE(SpinUntil([&] { return !m_runner.IsRunning(); }));
    Settle();
    EXPECT_EQ(Frame().MessagePane()->text(), idle);
    EXPECT_EQ(Frame().OutputPane().CompileList()->count(), 3);
    Frame().UpdateCmdUI(run);
    EXPECT_NE(run.m_enabled, std::optional<bool>(false));
    m_profile->WriteProfileString("Build", "Terminal", "true"); // no window opens
    Run(ID_RUN);
    EXPECT_EQ(pane.Tabs()->currentWidget(), pane.RunList());
}

TEST_F(ShellTest, ClosingTheMainWindowDuringACompileStopsTheCompilerAfterThePrompts)
{
    // A compiler that would run for a long time.
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile tcc(bin + QStringLiteral("/tcc"));
    ASSERT_TRUE(tcc.open(QIODevice::WriteOnly));
    tcc.write("#!/bin/sh\nexec sleep 60\n");
    tcc.close();
    tcc.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    ScopedPath path(bin);

    const std::string source = WriteFile(QStringLiteral("slow.c"), "int main(void){return 0;}\n");
    ASSERT_TRUE(Start({QString::fromStdString(source)}));
    Edit(*ActiveDoc(), " ");
    ASSERT_TRUE(Run(ID_COMPILE));
    ASSERT_TRUE(m_runner.IsRunning());

    // Cancelling the close keeps the compile running; answering lets the window go and stops it.
    Frame().show();
    m_prompts.Answer(IDCANCEL);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(m_runner.IsRunning());
    m_prompts.Answer(IDNO);
    EXPECT_TRUE(Frame().close());
    EXPECT_FALSE(m_runner.IsRunning());
    Settle();
}

TEST_F(ShellTest, CompileAndRunSavesCompilesAndRunsOnlyASuccess)
{
    // Silent and successful, or loud and failed, as the file "fail" says.
    const QString fail = m_dir.filePath(QStringLiteral("fail"));
    WriteCompiler(m_dir.path(), "#!/bin/sh\nif [ -e '" + fail.toUtf8() + "' ]; then echo 'x.c:1: error: no'; exit 1; fi\n"
                                "touch \"$3\"; chmod +x \"$3\"\n");
    ScopedPath path(m_dir.filePath(QStringLiteral("bin")));
    ASSERT_TRUE(Start());
    m_profile->WriteProfileString("Build", "Terminal", "true"); // no window opens
    const auto waitForCompiler = [&] {
        QElapsedTimer clock;
        clock.start();
        while (m_runner.IsRunning() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Settle();
    };
    // On F11, in the 生成 menu after Compile and Run, and on the standard toolbar with them;
    // F5 stays unbound and F6 the next pane.
    QMenu* build = nullptr;
    for (QMenu* menu : Frame().MenuBarMenus())
        if (menu->title() == QStringLiteral("生成(&B)"))
            build = menu;
    ASSERT_TRUE(build);
    QStringList items;
    for (QAction* action : build->actions())
        items << action->text();
    EXPECT_EQ(items.mid(0, 3), (QStringList{"编译(&U)\tF5", "运行(&R)\tF6", "编译并运行(&G)\tF11"}));
    const std::vector<UINT> buttons = Frame().Toolbars().ToolbarButtons();
    for (UINT id : {ID_COMPILE, ID_RUN, ID_COMPILE_RUN})
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), id), buttons.end()) << id;
    EXPECT_FALSE(Frame().TranslateAccelerator(VK_F5, 0));

    // A new document is saved under the name chosen, compiled, and run.
    Edit(*ActiveDoc(), "int main(void){return 0;}");
    const std::string source = TempPath(QStringLiteral("first.c"));
    m_prompts.ChooseFile(source);
    const int runItems = Frame().OutputPane().RunList()->count();
    ASSERT_TRUE(Frame().TranslateAccelerator(VK_F11, 0));
    ASSERT_EQ(m_prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(m_prompts.fileRequests[0].save);
    EXPECT_TRUE(ReadFile(source).startsWith("int main(void){return 0;}"));
    EXPECT_FALSE(ActiveDoc()->IsModified());
    waitForCompiler();
    EXPECT_GT(Frame().OutputPane().RunList()->count(), runItems);
    EXPECT_EQ(Frame().OutputPane().Tabs()->currentWidget(), Frame().OutputPane().RunList());

    // A failed compile runs nothing; a changed document is saved without asking.
    QFile(fail).open(QIODevice::WriteOnly);
    Edit(*ActiveDoc(), "x");
    const int afterFirst = Frame().OutputPane().RunList()->count();
    ASSERT_TRUE(Run(ID_COMPILE_RUN));
    EXPECT_EQ(m_prompts.fileRequests.size(), 1u);
    EXPECT_FALSE(ActiveDoc()->IsModified());
    waitForCompiler();
    EXPECT_EQ(Frame().OutputPane().RunList()->count(), afterFirst);
    EXPECT_EQ(Frame().OutputPane().Tabs()->currentWidget(), Frame().OutputPane().CompileList());

    // A cancelled Save As compiles nothing.
    Run(ID_FILE_NEW);
    Edit(*ActiveDoc(), "y");
    const int compileItems = Frame().OutputPane().CompileList()->count();
    ASSERT_TRUE(Run(ID_COMPILE_RUN));
    EXPECT_EQ(m_prompts.fileRequests.size(), 2u);
    EXPECT_FALSE(m_runner.IsRunning());
    EXPECT_EQ(Frame().OutputPane().CompileList()->count(), compileItems);
}
