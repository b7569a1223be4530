/*
 * Checks how the program comes up and how it reports what fails: the splash order, a file named on
 * the command line, the recent files and an exception in a handler. Failures are read from the
 * message boxes that the fake prompt service records. Start ends the running program first, so
 * calling it again within a test is a restart on the same INI file.
 */
#include "ShellFixture.h"

#include "app/Splash.h"
#include "res/ResourceIds.h"

#include <QApplication>

#include <new>

#include <sys/stat.h>

TEST_F(ShellTest, SplashComesFirstAndTheWindowShowsOnlyAfterIt)
{
    // Built by hand because Start offers no way to pass the start-up hooks used below. The profile
    // comes first, as the program is constructed on it.
    m_profile = std::make_unique<CQtProfile>(IniPath());
    m_app = std::make_unique<CBriskApp>(*m_profile, m_prompts, m_runner);
    bool splashSeen = false;
    SStartupOptions options;
    options.splashDelayMs = 0;
    options.onSplashShown = [&](Splash& splash) {
        splashSeen = splash.isVisible();
        EXPECT_EQ(m_app->GetMainWnd(), nullptr) << "no main window while the splash is up";
    };
    // Starts as false, so the check below also fails if the hook is never called.
    bool createdHidden = false;
    options.onMainFrameCreated = [&](QWidget& frame) { createdHidden = !frame.isVisible(); };
    ASSERT_TRUE(m_app->InitInstance(QStringList(), options));
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(createdHidden);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Splash().DelayMs(), 3000);

    // The context menus are registered by name.
    const auto& menus = m_app->GetContextMenuManager().Menus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], (std::pair<std::string, UINT>{"编辑", IDR_POPUP_EDIT}));
    EXPECT_EQ(menus[1], (std::pair<std::string, UINT>{"资源管理器", IDR_EXPLORER}));
}

TEST_F(ShellTest, CommandLineOpensTheFileOrEndsWhenItCannot)
{
    const std::string path = WriteFile(QStringLiteral("hello.c"), "int main(void)\r\n{\r\n}\r\n");
    ASSERT_TRUE(Start({QStringLiteral("-someswitch"), QString::fromStdString(path)}));
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(ActiveDoc()->GetTitle(), "hello.c");
    // Three line ends make four lines, the last one empty.
    EXPECT_EQ(ActiveDoc()->m_textBuffer.LineCount(), 4);

    EXPECT_FALSE(Start({QString::fromStdString(TempPath(QStringLiteral("gone.c")))}));
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_EQ(m_prompts.boxes[0].caption, "Brisk");
    EXPECT_NE(m_prompts.boxes[0].text.find("无法打开文件"), std::string::npos);
    // The program object outlives a failed start, so its hidden window can still be examined.
    EXPECT_FALSE(m_app->GetMainWnd()->isVisible());

    // A FIFO is never opened (that would wait for a writer); a file that fails to read says
    // why. Either way start-up ends after the message.
    const std::string fifo = TempPath(QStringLiteral("pipe.c"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> failing[] = {
        {fifo, "“" + fifo + "”不是普通文件，无法打开。"},
        {"/proc/self/mem", "无法打开文件“/proc/self/mem”。\n读写时发生输入/输出错误。"},
    };
    for (const auto& [file, message] : failing) {
        // The recorded boxes belong to the fixture and survive a restart.
        m_prompts.boxes.clear();
        EXPECT_FALSE(Start({QString::fromStdString(file)}));
        ASSERT_EQ(m_prompts.boxes.size(), 1u);
        EXPECT_EQ(m_prompts.boxes[0].text, message);
    }
}

TEST_F(ShellTest, RecentFilesKeepFourNewestFirstAndSurviveARestart)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> paths;
    for (int i = 1; i <= 5; ++i)
        paths.push_back(WriteFile(QStringLiteral("f%1.c").arg(i), "x"));
    for (const std::string& path : paths)
        ASSERT_TRUE(m_app->OpenDocument(path));
    m_app->OpenDocument(paths[2]); // already open: activated, moves nothing
    // Five files were opened and four are kept: f5, f4, f3, f2. f1 has dropped out.
    const std::vector<std::string> expected{paths[4], paths[3], paths[2], paths[1]};
    EXPECT_EQ(m_app->RecentFiles().Entries(), expected);

    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->RecentFiles().Entries(), expected);
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""), paths[4]);

    // An entry whose file is gone leaves the list when chosen.
    QFile::remove(QString::fromStdString(paths[3]));
    // Offset 1 is the second entry, f4, whose file was just removed. The list closes up to f5, f3,
    // f2, so offset 2 below opens f2.
    Run(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(m_app->RecentFiles().Entries(), (std::vector<std::string>{paths[4], paths[2], paths[1]}));
    Run(ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(ActiveDoc()->GetTitle(), "f2.c");
}

// An allocation failure inside an event handler ends nothing: the user is told, and the
// unsaved documents stay.
TEST_F(ShellTest, AnAllocationFailureInAHandlerDoesNotEndTheProgram)
{
    ASSERT_TRUE(Start());
    Edit(*ActiveDoc(), "unsaved");
    class CThrower : public QObject {
    public:
        bool event(QEvent*) override { throw std::bad_alloc(); }
    } thrower;
    QEvent event(QEvent::User);
    // sendEvent passes through the application's notify, which stops the exception and reports the
    // event as not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_NE(m_prompts.boxes[0].text.find("内存不足"), std::string::npos);
    ASSERT_TRUE(ActiveDoc());
    EXPECT_TRUE(ActiveDoc()->IsModified());
}
