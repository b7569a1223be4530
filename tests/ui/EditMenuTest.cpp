#include "ShellFixture.h"

#include "editor/CCrystalEditView.h"
#include "frame/CMenuBuilder.h"
#include "support/BufferText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

QAction* ActionFor(QMenu& menu, UINT id)
{
    for (QAction* action : menu.actions())
        if (CMenuBuilder::CommandOf(action) == id)
            return action;
    return nullptr;
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
}

} // namespace

TEST_F(ShellTest, EditingKeysReachTheViewThroughBothTablesAndUndoTextFollowsTheHistory)
{
    ASSERT_TRUE(Start());
    auto* child = dynamic_cast<CChildFrame*>(Frame().ActiveChild());
    ASSERT_TRUE(child);
    ASSERT_TRUE(dynamic_cast<CCrystalEditView*>(child->View())) << "the document's view does not edit text";
    QWidget* viewWidget = child->ViewWidget();
    CBriskDoc* doc = ActiveDoc();
    ASSERT_TRUE(doc);

    QMenu* edit = nullptr;
    for (QMenu* menu : Frame().MenuBarMenus())
        if (menu->title() == QStringLiteral("编辑(&E)"))
            edit = menu;
    ASSERT_TRUE(edit);
    QAction* undo = ActionFor(*edit, ID_EDIT_UNDO);
    ASSERT_TRUE(undo);
    const auto undoItem = [&] {
        Frame().UpdateMenu(*edit);
        return undo->text().toStdString();
    };
    EXPECT_EQ(undoItem(), "&Undo\tCtrl+Z");
    EXPECT_FALSE(undo->isEnabled());

    // Typed text and Enter go to the view; Tab is the editor table's.
    SendKey(viewWidget, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    SendKey(viewWidget, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    SendKey(viewWidget, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(BufferText(doc->m_textBuffer), "a\tb");
    EXPECT_EQ(undoItem(), "&Undo Typing\tCtrl+Z");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(doc->IsModified());

    // Ctrl+Z in the view: table 22901. The tab began a group of its own.
    SendKey(viewWidget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BufferText(doc->m_textBuffer), "a");
    // Ctrl+Z where the view does not see it: table 128 routes it to the active view.
    EXPECT_TRUE(Frame().TranslateAccelerator('Z', FCONTROL));
    EXPECT_EQ(BufferText(doc->m_textBuffer), "");
    EXPECT_EQ(undoItem(), "&Undo\tCtrl+Z");
    EXPECT_FALSE(undo->isEnabled());

    // Ctrl+Y is in the editor's table only.
    SendKey(viewWidget, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(BufferText(doc->m_textBuffer), "a");
    EXPECT_FALSE(Frame().TranslateAccelerator('Y', FCONTROL));
}
