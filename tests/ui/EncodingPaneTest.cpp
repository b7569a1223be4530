// The status bar's encoding pane: what it shows for the active document and the commands its
// menu runs.
#include "ShellFixture.h"

#include "compile/CBuildCommands.h"
#include "res/AppCommandIds.h"

#include <QMenu>
#include <QToolButton>

namespace {

QAction* ActionNamed(QMenu& menu, const QString& text)
{
    emit menu.aboutToShow();
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

TEST_F(ShellTest, TheEncodingPaneShowsTheDocumentsEncodingAndItsMenuChangesIt)
{
    ASSERT_TRUE(Start());
    QToolButton* pane = Frame().EncodingPane();
    Frame().IdleUpdate();
    EXPECT_EQ(pane->text(), QStringLiteral("UTF-8"));

    const std::string path = WriteFile(QStringLiteral("gbk.c"), QByteArray("// \xBA\xBA\xD7\xD6\r\n"));
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    CBriskDoc* doc = ActiveDoc();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_textBuffer.LineView(0), "// 汉字");
    Frame().IdleUpdate();
    EXPECT_TRUE(pane->isVisibleTo(&Frame()));
    EXPECT_EQ(pane->text(), QStringLiteral("GB18030"));

    QMenu* menu = pane->menu();
    ASSERT_TRUE(menu);
    QAction* toGb = ActionNamed(*menu, QStringLiteral("保存为 GB18030 编码"));
    QAction* toUtf8 = ActionNamed(*menu, QStringLiteral("保存为 UTF-8 编码"));
    QAction* reopen = ActionNamed(*menu, QStringLiteral("以其他编码重新打开"));
    ASSERT_TRUE(toGb && toUtf8 && reopen && reopen->menu());
    EXPECT_FALSE(toGb->isEnabled());
    EXPECT_TRUE(toUtf8->isEnabled());

    // Converting goes through the view, is undoable, and the pane follows.
    toUtf8->trigger();
    Frame().IdleUpdate();
    EXPECT_EQ(pane->text(), QStringLiteral("UTF-8"));
    EXPECT_TRUE(doc->IsModified());
    Run(ID_EDIT_UNDO);
    Frame().IdleUpdate();
    EXPECT_EQ(pane->text(), QStringLiteral("GB18030"));

    // Reopening as UTF-8: the bytes are not UTF-8, which the user is told; nothing changes.
    QAction* reopenUtf8 = ActionNamed(*reopen->menu(), QStringLiteral("UTF-8"));
    ASSERT_TRUE(reopenUtf8);
    EXPECT_TRUE(reopenUtf8->isEnabled());
    const std::size_t nBoxes = m_prompts.boxes.size();
    reopenUtf8->trigger();
    ASSERT_EQ(m_prompts.boxes.size(), nBoxes + 1);
    EXPECT_NE(m_prompts.LastText().find("UTF-8"), std::string::npos);
    EXPECT_EQ(doc->Encoding(), ENC_GB18030);

    // No document, no pane.
    m_prompts.Answer(IDNO);
    m_app->CloseAllDocuments();
    Settle();
    Frame().IdleUpdate();
    EXPECT_FALSE(pane->isVisibleTo(&Frame()));
}

TEST_F(ShellTest, CompileTellsRunTheSourcesEncoding)
{
    ASSERT_TRUE(Start());
    for (const auto& [bytes, expected] : {std::pair{QByteArray("// \xBA\xBA\xD7\xD6\n"), "GB18030"},
                                          std::pair{QByteArray("// 汉字\n"), "UTF-8"}}) {
        const std::string path = WriteFile(QStringLiteral("enc %1.c").arg(expected), bytes);
        ASSERT_TRUE(m_app->OpenDocumentFile(path));
        ASSERT_TRUE(Run(ID_COMPILE));
        EXPECT_EQ(CBuildCommands::s_lastExeEncoding, expected);
        m_app->BuildCommands()->Cancel();
    }
}
