#include "ShellFixture.h"

#include "frame/CMenuBuilder.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Opens a menu as a click would, then each of its pop-ups, and closes them again.
void OpenAndClose(QMenu& menu)
{
    menu.popup(QPoint(10, 10));
    QApplication::processEvents();
    for (QAction* action : menu.actions())
        if (QMenu* sub = action->menu(); sub && action->isVisible())
            OpenAndClose(*sub);
    menu.hide();
    QApplication::processEvents();
}

// The recently-used files a menu lists, in order; empty for a menu without them.
std::vector<std::string> RecentFileItems(const QMenu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions()) {
        const UINT id = CMenuBuilder::CommandOf(action);
        if (action->isVisible() && id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4)
            texts.push_back(action->text().toStdString());
    }
    return texts;
}

} // namespace

// Every menu opened twice, with recent files listed, with and without a document and with
// personalised menus on and off: menus filled in when they open must survive being
// refilled.
TEST_F(ShellTest, EveryMenuOpensTwiceWithRecentFiles)
{
    for (const bool bFull : {true, false}) {
        m_bFullMenus = bFull;
        const std::string a = WriteFile(QStringLiteral("a.c"), "int a;\n");
        const std::string b = WriteFile(QStringLiteral("b.c"), "int b;\n");
        ASSERT_TRUE(Start({QString::fromStdString(a)}));
        m_app->OpenDocumentFile(b);
        Run(ID_FILE_NEW);
        const auto openEveryMenuTwice = [&] {
            for (int round = 0; round < 2; ++round) {
                int nRecentLists = 0;
                for (QMenu* menu : Frame().MenuBarMenus()) {
                    OpenAndClose(*menu);
                    if (const auto recent = RecentFileItems(*menu); !recent.empty()) {
                        ++nRecentLists;
                        EXPECT_EQ(recent, m_app->RecentFileMenuTexts()) << "round " << round;
                    }
                }
                EXPECT_EQ(nRecentLists, 1) << "round " << round;
            }
        };
        ASSERT_EQ(m_app->RecentFileMenuTexts().size(), 2u);
        openEveryMenuTwice();
        while (!m_app->Documents().empty()) {
            Run(ID_FILE_CLOSE);
            Settle();
        }
        openEveryMenuTwice();
        Stop();
    }
}

// The menus of the document menu button and of the toolbar's customise button are filled in
// when they open too: twice in a row they must come back whole, the old content gone.
TEST_F(ShellTest, ButtonMenusOpenTwice)
{
    ASSERT_TRUE(Start());
    Run(ID_FILE_NEW);
    QMenu* documents = Frame().DocumentMenuButton()->menu();
    auto* customize = Frame().Toolbars().StandardToolBar()->findChild<QToolButton*>(QStringLiteral("CustomizeButton"));
    ASSERT_TRUE(customize);
    QMenu* quick = customize->menu();
    for (int round = 0; round < 2; ++round) {
        OpenAndClose(*documents);
        OpenAndClose(*quick);
        EXPECT_EQ(documents->actions().size(), 2);
        EXPECT_EQ(quick->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
    }
}
