#include "ShellFixture.h"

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
        for (int round = 0; round < 2; ++round)
            for (QMenu* menu : Frame().MenuBarMenus())
                OpenAndClose(*menu);
        while (!m_app->Documents().empty()) {
            Run(ID_FILE_CLOSE);
            Settle();
        }
        for (int round = 0; round < 2; ++round)
            for (QMenu* menu : Frame().MenuBarMenus())
                OpenAndClose(*menu);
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
