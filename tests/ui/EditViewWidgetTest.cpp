/*
 * Drives an edit view through a real Qt widget with made-up key, input method, focus and wheel
 * events, and checks the buffer's text, the caret and the clipboard afterwards. A test first calls
 * Open, which fills the buffer and attaches the view to the widget, and then Select, which places
 * the caret. Events go in through sendEvent, which returns after the widget has handled them, so
 * the result can be checked on the next line. Positions count bytes of UTF-8 within a line, while
 * Qt's own interfaces count UTF-16 units.
 */
#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "host/CTextViewWidget.h"
#include "support/BufferText.h"
#include "ui/HostedView.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using CHostedEditView = CHosted<CCrystalEditView>;

// An edit view in a real widget, offscreen: keys go in as Qt key events, text as the
// keyboard and the input method deliver it. The widget itself hands the view the typed
// text and the system clipboard.
class EditViewWidgetTest : public ::testing::Test {
protected:
    // Declaration order matters: members are destroyed in reverse, so the widget goes before the
    // view it shows, and the view before the buffer it points to.
    CCrystalTextBuffer buf;
    CHostedEditView view;
    CTextViewWidget widget;

    void Open(std::string_view text)
    {
        // Drops the text of an earlier call, so one test can open several texts in turn.
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, WithCrLf(text), l, c);
        // Set before AttachView, because the view finds its buffer only through this pointer.
        view.pBuffer = &buf;
        widget.resize(640, 400);
        ASSERT_TRUE(widget.AttachView(&view));
        widget.show();
        // Sent by hand, so that focus handling does not depend on a window system activating the
        // window.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&widget, &focusIn);
    }
    void TearDown() override { widget.DetachView(); }

    // Sends a key press the way Qt delivers one; true when the widget used it.
    bool Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        // A new event counts as accepted until a handler ignores it, so the flag read below tells
        // whether the key was refused.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&widget, &press);
        return press.isAccepted();
    }
    void Commit(const QString& text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&widget, &commit);
    }
    // Equal points give a bare caret with nothing selected. A point is (byte in line, line), both
    // from 0.
    void Select(CPoint from, CPoint to)
    {
        view.m_ptSelPivot = from;
        view.m_ptCaret = to;
        view.SelectRange(from, to);
    }
    std::string Text() const { return BufferText(buf); }
};

} // namespace

TEST_F(EditViewWidgetTest, EditingKeysReachTheirCommandsThroughTheEditorTable)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;  // what Qt attaches to the key press
        const char* before;
        CPoint caret;
        const char* after;
        CPoint caretAfter;
    };
    // In the Enter row the split at byte 3 of "  ab" leaves "  a", and the new line repeats the
    // two blanks, so the caret lands at (2, 1). The Backspace, Delete and Enter rows carry control
    // characters as text, which must not end up in the buffer.
    const Case cases[] = {
        {"Tab indents", Qt::Key_Tab, Qt::NoModifier, "\t", "ab", {1, 0}, "a\tb", {2, 0}},
        {"Shift+Tab steps back", Qt::Key_Backtab, Qt::ShiftModifier, "", "    ab", {4, 0},
         "    ab", {0, 0}},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", "ab", {1, 0}, "b", {0, 0}},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", "ab", {1, 0}, "a", {1, 0}},
        {"Enter with auto-indent", Qt::Key_Return, Qt::NoModifier, "\r", "  ab", {3, 0},
         "  a\n  b", {2, 1}},
        {"Space is typed", Qt::Key_Space, Qt::NoModifier, " ", "ab", {1, 0}, "a b", {2, 0}},
        {"a letter is typed", Qt::Key_X, Qt::NoModifier, "x", "ab", {1, 0}, "axb", {2, 0}},
        {"Ctrl+Backspace does nothing", Qt::Key_Backspace, Qt::ControlModifier, "", "ab",
         {1, 0}, "ab", {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.before);
        Select(c.caret, c.caret);
        // Holds for Ctrl+Backspace too: the widget uses up the key although nothing changes.
        EXPECT_TRUE(Key(c.key, c.mods, QString::fromUtf8(c.text)));
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(view.Caret(), c.caretAfter);
    }
}

TEST_F(EditViewWidgetTest, UndoRedoAndOverwriteKeys)
{
    Open("abc");
    Select(CPoint(1, 0), CPoint(1, 0));
    Key(Qt::Key_Insert);
    EXPECT_TRUE(view.m_bOverwrite);
    // With overwrite on, "x" takes the place of "b" at the caret, and the single undo below brings
    // "b" back.
    Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(Text(), "axc");
    Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(Text(), "abc");
    Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    EXPECT_EQ(Text(), "axc");
    // Alt+Backspace is a second key for Undo.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(EditViewWidgetTest, AnInputMethodCommitIsOneInsertion)
{
    Open("ab");
    Select(CPoint(1, 0), CPoint(1, 0));
    Commit(QStringLiteral("中文输入"));
    EXPECT_EQ(Text(), "a中文输入b");
    // Four characters of three bytes each after the "a": 1 + 4 * 3 = 13. One undo then removes all
    // four.
    EXPECT_EQ(view.Caret(), CPoint(13, 0));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditViewWidgetTest, PreeditIsShownInTheLineAndTheInputMethodSeesTheCaretsLine)
{
    Open("int 中x = 1;");
    Select(CPoint(7, 0), CPoint(7, 0)); // after 中
    // The cursor attribute puts the caret after the first of the two composed characters.
    QInputMethodEvent compose(QStringLiteral("ni"), {{QInputMethodEvent::Cursor, 1, 1, {}}});
    QApplication::sendEvent(&widget, &compose);
    EXPECT_EQ(view.Composition(), "ni");
    EXPECT_EQ(Text(), "int 中x = 1;");
    // The caret stands after "n" of the composition, 5 + 1 cells in.
    EXPECT_EQ(widget.CaretRect().left(), view.ClientPointOfChar(CPoint(7, 0)).x + view.CharWidth());
    // The call goes through QWidget, where inputMethodQuery is public; being virtual, it still
    // reaches the widget's own version.
    EXPECT_EQ(static_cast<QWidget&>(widget).inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("int 中x = 1;"));
    // Qt counts UTF-16 units: four for "int " and one for 中 make 5, where the view's caret is at
    // byte 7.
    EXPECT_EQ(static_cast<QWidget&>(widget).inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
    EXPECT_EQ(static_cast<QWidget&>(widget).inputMethodQuery(Qt::ImAnchorPosition).toInt(), 5);
    // Losing the focus drops the composition; the text never had it.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&widget, &focusOut);
    EXPECT_EQ(view.Composition(), "");
    EXPECT_EQ(Text(), "int 中x = 1;");
}

TEST_F(EditViewWidgetTest, TheCaretStaysOnItsLineWhenTheWheelScrolls)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    Open(text);
    for (int i = 0; i < 41; ++i)
        Key(Qt::Key_Down);
    ASSERT_EQ(view.Caret().y, 41);
    // The view must have scrolled down already, or the wheel step up would have nowhere to go.
    ASSERT_GT(view.FirstLine(), 0);
    const QPointF at(100, 100);
    // An angle of +120 is one wheel notch away from the user, which scrolls towards the start.
    QWheelEvent wheel(at, widget.viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.viewport(), &wheel);
    // Worked out after the wheel event, so it uses the new scroll position.
    const CPoint expected = view.ClientPointOfChar(view.Caret());
    EXPECT_EQ(widget.CaretRect().topLeft(), QPoint(expected.x, expected.y));
}

TEST_F(EditViewWidgetTest, CopyCutAndPasteUseTheSystemClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    Open("abc\ndef");
    // The selection runs from after "a" to before "f" and takes in the line break, so cutting it
    // joins the rest to "af".
    Select(CPoint(1, 0), CPoint(2, 1));
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), "bc\r\nde");
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), "af");

    clipboard->setText(QStringLiteral("1\n二"));  // as another program would put it
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), "a1\n二f");
    // Shift+Insert pastes again at the caret, which the first paste left between 二 and "f".
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Text(), "a1\n二1\n二f");
}

TEST_F(EditViewWidgetTest, ACancelledDragLeavesTheTextAndTypingWorksAfterwards)
{
    Open("hello world");
    Select(CPoint(6, 0), CPoint(11, 0));
    // Escape ends Qt's drag loop as soon as it runs.
    QTimer::singleShot(0, &widget, [] {
        QWidget* target = QApplication::focusWidget();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target ? static_cast<QObject*>(target) : qApp, &escape);
    });
    // This call blocks while the drag runs, so the timer with the Escape key has to be queued
    // beforehand. A move is on offer too, and a cancelled one must not take the selected "world"
    // out of the text.
    const int nEffect = widget.DoDragDrop("world", DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(nEffect, DROPEFFECT_NONE);
    EXPECT_EQ(Text(), "hello world");
    Select(CPoint(0, 0), CPoint(0, 0));
    Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(Text(), "xhello world");
}
