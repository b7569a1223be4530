// The status bar's encoding pane: what it shows for the active document and the commands its
// menu runs.
#include "ShellFixture.h"

#include "compile/CBuildCommands.h"
#include "editor/CCrystalTextView.h"
#include "frame/CStatusMenuButton.h"
#include "res/AppCommandIds.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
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

TEST_F(ShellTest, TheStatusBarShowsTheCaretTheLineEndingsAndOverwrite)
{
    ASSERT_TRUE(Start());
    const std::string path = WriteFile(QStringLiteral("unix.c"), QByteArray("int a;\n\tb中c;\n"));
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    auto* child = dynamic_cast<CChildFrame*>(Frame().ActiveChild());
    ASSERT_TRUE(child);
    CCrystalTextView* view = child->View();
    const auto texts = [&] {
        Frame().IdleUpdate();
        QStringList shown;
        for (int i = 0; i < 3; ++i)
            shown << Frame().ViewIndicatorPane(i)->text();
        return shown;
    };
    // Lines and columns count from 1, a column per character; beside the encoding pane. (A
    // file of LF line ends is what the buffer calls MAC.)
    view->PlaceCaret(CPoint(5, 1)); // after the tab, 'b' and 中
    EXPECT_EQ(texts(), (QStringList{"Ln 2, Col 4", "MAC", ""}));
    Run(ID_EDIT_TOGGLE_OVERWRITE);
    EXPECT_EQ(texts(), (QStringList{"Ln 2, Col 4", "MAC", "OVR"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Frame().ViewIndicatorPane(i)->isVisibleTo(&Frame()));
        EXPECT_EQ(Frame().ViewIndicatorPane(i)->parentWidget(), Frame().statusBar());
    }
    // The encoding pane's text stays clear of its drop-down arrow.
    auto* encoding = qobject_cast<CStatusMenuButton*>(Frame().EncodingPane());
    ASSERT_TRUE(encoding);
    encoding->setText(QStringLiteral("GB18030"));
    encoding->resize(encoding->sizeHint());
    EXPECT_LT(encoding->TextRect().right(), encoding->ArrowRect().left())
        << encoding->TextRect().right() << " " << encoding->ArrowRect().left() << " " << encoding->width();
    EXPECT_GE(encoding->TextRect().width(), encoding->fontMetrics().horizontalAdvance(QStringLiteral("GB18030")));
    // As drawn: from the right, the arrow's ink, then at least three clear columns, then
    // the text's.
    const QImage face = encoding->grab().toImage();
    const QRgb background = face.pixel(1, 1);
    const auto inkAt = [&](int x) {
        for (int y = 2; y < face.height() - 2; ++y)
            if (face.pixel(x, y) != background)
                return true;
        return false;
    };
    int x = face.width() - 2;
    while (x > 0 && !inkAt(x))
        --x;
    const int arrowRight = x;
    while (x > 0 && inkAt(x))
        --x;
    int nClear = 0;
    for (; x > 0 && !inkAt(x); --x)
        ++nClear;
    EXPECT_LT(arrowRight - x, face.width() / 2) << "no text or no arrow";
    EXPECT_GE(nClear, 3) << "the arrow touches the text";
    // No document, no view panes.
    m_app->CloseAllDocuments();
    Settle();
    Frame().IdleUpdate();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Frame().ViewIndicatorPane(i)->isVisibleTo(&Frame()));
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
