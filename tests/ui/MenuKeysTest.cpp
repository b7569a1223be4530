// Keys and menus in a shown main window: the focus, the pop-up menu keys, leaving the menu
// bar and closing document windows, driven by key events sent where the system would send them.
#include "ShellFixture.h"

#include "editor/CCrystalTextView.h"
#include "frame/CContextMenuManager.h"
#include "host/CTextViewWidget.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>

namespace {

class MenuKeysTest : public ShellTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start());
        Frame().show();
        Frame().activateWindow();
        QApplication::processEvents();
        Host()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), Host());
    }
    CChildFrame* Child() { return dynamic_cast<CChildFrame*>(Frame().ActiveChild()); }
    CTextViewWidget* Host() { return Child()->ViewHost(); }
    CCrystalTextView* View() { return Child()->View(); }
    // A key press where the system delivers it: the open pop-up, else the focused widget.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    }
    QMenu* MenuBarMenu(int index) { return Frame().MenuBarMenus().at(std::size_t(index)); }
};

} // namespace

TEST_F(MenuKeysTest, ShiftF10OpensTheEditMenuAtTheCaret)
{
    QStringList shown;
    QPoint at;
    m_app->GetContextMenuManager().SetPresenter([&](QMenu& menu, QPoint pt) {
        shown << menu.title();
        at = pt;
    });
    Press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(shown, QStringList{"编辑"});
    EXPECT_TRUE(Host()->rect().contains(Host()->mapFromGlobal(at)));
    Press(Qt::Key_F10);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(MenuKeysTest, OpenMenusLeaveTheSelectionShown)
{
    Edit(*ActiveDoc(), "int a;");
    Run(ID_EDIT_SELECT_ALL);
    for (QMenu* menu : {MenuBarMenu(1), static_cast<QMenu*>(nullptr)}) {
        std::unique_ptr<QMenu> popup;
        if (!menu) { // the editor's own pop-up
            popup = m_app->GetContextMenuManager().CreatePopupMenu(IDR_POPUP_EDIT, *View());
            menu = popup.get();
        }
        SCOPED_TRACE(menu->title().toStdString());
        menu->popup(Frame().mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        EXPECT_TRUE(View()->HasFocus());
        menu->hide();
        QApplication::processEvents();
        EXPECT_TRUE(View()->HasFocus());
    }
}

TEST_F(MenuKeysTest, F10ActivatesTheMenuBarAndEscGivesTheKeysBack)
{
    // The first menu opens; Enter there reaches neither an item nor the document.
    const std::size_t nDocuments = m_app->Documents().size();
    Press(Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), MenuBarMenu(0));
    EXPECT_EQ(Frame().menuBar()->activeAction(), MenuBarMenu(0)->menuAction());
    Press(Qt::Key_Return);
    if (QApplication::activePopupWidget())
        Press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(QApplication::focusWidget(), Host());
    EXPECT_EQ(m_app->Documents().size(), nDocuments);
    EXPECT_EQ(ActiveDoc()->m_textBuffer.LineView(0), "");
    EXPECT_FALSE(ActiveDoc()->m_textBuffer.HasUndo());
}

TEST_F(MenuKeysTest, OneEscGivesTheKeysBackToTheEditor)
{
    Frame().menuBar()->setActiveAction(MenuBarMenu(0)->menuAction()); // as a click on 文件
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), MenuBarMenu(0));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(QApplication::focusWidget(), Host());
    Press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ActiveDoc()->m_textBuffer.LineView(0), "x");
}

TEST_F(MenuKeysTest, CtrlF4ClosesTheActiveDocumentWindow)
{
    Run(ID_FILE_NEW);
    ASSERT_EQ(m_app->Documents().size(), 2u);
    // On X the toolkit closes a document window with Ctrl+W only; this platform's key scheme
    // adds Ctrl+F4, which is taken away here so that the test sees what X users get.
    for (QAction* action : Frame().ActiveChild()->systemMenu()->actions())
        if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
            action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W)});
    Press(Qt::Key_F4, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(m_app->Documents().size(), 1u);
}

TEST_F(MenuKeysTest, CtrlAndAltDigitsReachTheEditorWithTwoDocumentsOpen)
{
    Run(ID_FILE_NEW);  // a second tab
    Host()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    CBriskDoc* doc = ActiveDoc();
    Edit(*doc, "a\r\nb\r\nc\r\nd\r\ne");
    View()->m_ptCaret = CPoint(1, 3);
    // Modifier pressed first, shortcut override, key, releases: as the system delivers them.
    QTest::keyClick(Host(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(doc->m_textBuffer.LineWithFlag(LINE_BOOKMARK(3)), 3);
    View()->m_ptCaret = CPoint(1, 0);
    QTest::keyClick(Host(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(View()->Caret(), CPoint(0, 3));
    EXPECT_EQ(ActiveDoc(), doc);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_FALSE(Frame().menuBar()->activeAction());
    EXPECT_EQ(QApplication::focusWidget(), Host());
    // The unnamed marks too.
    QTest::keyClick(Host(), Qt::Key_F2, Qt::ControlModifier);
    View()->m_ptCaret = CPoint(0, 1);
    QTest::keyClick(Host(), Qt::Key_F2);
    EXPECT_EQ(View()->Caret(), CPoint(0, 3));
}
