#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "host/CTextViewWidget.h"
#include "ui/HostedView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using CHostedView = CHosted<CCrystalTextView>;

QColor ColorOf(COLORREF c)
{
    return QColor(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
}

int Distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// Pixels inside r that are nearer to the ink colour than to the background: what a glyph
// drew, whatever the font and its antialiasing.
int InkPixels(const QImage& img, const QRect& r, QColor ink, QColor back)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (Distance(c, ink) < Distance(c, back))
                ++n;
        }
    return n;
}

// A view on a small buffer in a real widget, offscreen. Every check is made against cells
// computed from the metrics the view measured, never against a particular font.
class TextViewWidgetTest : public ::testing::Test {
protected:
    CCrystalTextBuffer buf;
    CHostedView view;
    CTextViewWidget widget;
    std::vector<std::string> typed;

    static constexpr int kMargin = 60;

    void Open(std::string_view text, QSize size = QSize(640, 400))
    {
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, WithCrLf(text), l, c);
        view.pBuffer = &buf;
        widget.resize(size);
        ASSERT_TRUE(widget.AttachView(&view));
        widget.show();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&widget, &focusIn);
        ASSERT_TRUE(view.HasFocus());
    }

    int cx() { return view.CharWidth(); }
    int cy() { return view.LineHeight(); }
    QRect Cells(int nColumn, int nRow, int nCells = 1)
    {
        return QRect(kMargin + nColumn * cx(), nRow * cy(), nCells * cx(), cy());
    }
    QImage Grab() { return widget.viewport()->grab().toImage(); }
    QColor Color(int nIndex) { return ColorOf(view.ColorOfIndex(nIndex)); }

    bool Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&widget, &e);
        return e.isAccepted();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Moves are sent with the button still held (a drag); a release holds nothing.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), widget.viewport()->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(widget.viewport(), &e);
    }
    void ListenForText()
    {
        widget.SetTextInputHandler([this](std::string_view s) { typed.emplace_back(s); });
    }
};

TEST_F(TextViewWidgetTest, PaintsTextMarginAndEmptyArea)
{
    Open("int x;\n    y = 1; // \xE4\xB8\xAD\xE6\x96\x87 z\nbad \xFF!\n");
    ASSERT_GT(cx(), 0);
    ASSERT_GT(cy(), 0);
    const QImage img = Grab();
    const QColor text = Color(TCLR_NORMAL_TEXT);
    const QColor back = Color(TCLR_TEXT_BACKGROUND);
    const QColor empty = Color(TCLR_EMPTY_AREA);

    EXPECT_GT(InkPixels(img, Cells(0, 0), text, back), 0) << "the i of int";
    EXPECT_EQ(InkPixels(img, Cells(3, 0), text, back), 0) << "the space after int";
    EXPECT_EQ(img.pixelColor(Cells(30, 0).center()), empty) << "after the end of a line";
    EXPECT_EQ(img.pixelColor(Cells(2, 6).center()), empty) << "below the last line";
    EXPECT_EQ(img.pixelColor(2, cy() * 5 + cy() / 2), Color(TCLR_MARGIN));

    // Line 1: "    y = 1; // " is 14 cells, then two wide characters of two cells each and
    // " z". Each wide glyph stays inside its own pair of cells, and the z sits exactly on
    // column 19 whatever the fallback font's advance.
    EXPECT_GT(InkPixels(img, Cells(14, 1, 2), text, back), 0);
    EXPECT_GT(InkPixels(img, Cells(16, 1, 2), text, back), 0);
    EXPECT_EQ(InkPixels(img, Cells(13, 1).adjusted(0, 0, -1, 0), text, back), 0);
    EXPECT_EQ(InkPixels(img, Cells(18, 1).adjusted(1, 0, 0, 0), text, back), 0);
    EXPECT_GT(InkPixels(img, Cells(19, 1), text, back), 0) << "z on its own column";

    // Line 2: the invalid byte is one cell with a visible placeholder; "!" follows in the
    // next cell.
    EXPECT_GT(InkPixels(img, Cells(4, 2), text, back), 0);
    EXPECT_GT(InkPixels(img, Cells(5, 2), text, back), 0);
    EXPECT_EQ(img.pixelColor(Cells(6, 2).center()), empty);
}

TEST_F(TextViewWidgetTest, PaintsSelectionAndCaret)
{
    Open("alpha beta\ngamma\n");
    view.SelectRange(CPoint(0, 0), CPoint(8, 0));
    view.PlaceCaret(CPoint(3, 1));
    const QImage img = Grab();
    const QColor selBack = Color(TCLR_SELECTION_BACKGROUND);

    EXPECT_EQ(img.pixelColor(Cells(5, 0).center()), selBack) << "the selected space";
    EXPECT_GT(InkPixels(img, Cells(1, 0), Color(TCLR_SELECTION_TEXT), selBack), 0);
    EXPECT_EQ(img.pixelColor(Cells(8, 0).topLeft()), Color(TCLR_TEXT_BACKGROUND))
        << "the selection ends before the t";

    // The caret: 2 pixels wide, a row high, at the left edge of its cell, inverting what is
    // under it. Column 3 of "gamma" is the second m, so its cell's top row is background.
    ASSERT_TRUE(widget.IsCaretVisible());
    EXPECT_EQ(widget.CaretRect(), QRect(Cells(3, 1).topLeft(), QSize(2, cy())));
    const QColor back = Color(TCLR_TEXT_BACKGROUND);
    const QColor inverted(255 - back.red(), 255 - back.green(), 255 - back.blue());
    const QRect cell = Cells(3, 1);
    EXPECT_EQ(img.pixelColor(cell.left(), cell.top()), inverted);
    EXPECT_EQ(img.pixelColor(cell.left() + 1, cell.top()), inverted);
    EXPECT_EQ(img.pixelColor(cell.left() + 2, cell.top()), back);

    // The drop point's caret is grey.
    widget.SetCaretGrey(true);
    const QImage grey = Grab();
    EXPECT_EQ(grey.pixelColor(cell.left(), cell.top()),
              QColor(std::abs(back.red() - 128), std::abs(back.green() - 128),
                     std::abs(back.blue() - 128)));

    // Without the focus the caret and the selection colours go.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&widget, &focusOut);
    EXPECT_FALSE(widget.IsCaretVisible());
    const QImage unfocused = Grab();
    EXPECT_NE(unfocused.pixelColor(Cells(5, 0).center()), selBack);
    EXPECT_EQ(unfocused.pixelColor(cell.left(), cell.top()), back);
}

TEST_F(TextViewWidgetTest, EditorKeysReachTheViewAndOthersPassOn)
{
    Open("one two\nthree\n");
    EXPECT_TRUE(Key(Qt::Key_Right));
    EXPECT_EQ(view.Caret(), CPoint(1, 0));
    EXPECT_TRUE(Key(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(view.SelFrom(), CPoint(1, 0));
    EXPECT_EQ(view.SelTo(), CPoint(2, 0));
    EXPECT_TRUE(Key(Qt::Key_Down));
    EXPECT_EQ(view.Caret().y, 1);
    EXPECT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
    EXPECT_EQ(view.Caret(), CPoint(0, 2));

    // The editor table wins over the frame's shortcuts for its own keys only.
    QKeyEvent overrideRight(QEvent::ShortcutOverride, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&widget, &overrideRight);
    EXPECT_TRUE(overrideRight.isAccepted());
    QKeyEvent overrideSave(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(&widget, &overrideSave);
    EXPECT_FALSE(overrideSave.isAccepted());

    // Tab belongs to the view (table 22901), not to the focus chain.
    EXPECT_TRUE(Key(Qt::Key_Tab, Qt::NoModifier, "\t"));

    // Keys the table does not know go on to the frame, typing included while nobody
    // listens for text.
    EXPECT_FALSE(Key(Qt::Key_F12));
    EXPECT_FALSE(Key(Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(Key(Qt::Key_Q, Qt::NoModifier, "q"));
}

TEST_F(TextViewWidgetTest, TypedTextAndInputMethodCommitsArriveAsUtf8)
{
    Open("x\n");
    ListenForText();
    EXPECT_TRUE(Key(Qt::Key_Q, Qt::NoModifier, "q"));
    EXPECT_TRUE(Key(Qt::Key_Q, Qt::ShiftModifier, "Q"));
    EXPECT_TRUE(Key(Qt::Key_Return, Qt::NoModifier, "\r"));
    EXPECT_FALSE(Key(Qt::Key_Q, Qt::ControlModifier, "\x11"));
    EXPECT_FALSE(Key(Qt::Key_Escape, Qt::NoModifier, "\x1b")) << "Escape is the frame's";

    QInputMethodEvent preedit(QString::fromUtf8("zhong"), {});
    QApplication::sendEvent(&widget, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));
    QApplication::sendEvent(&widget, &commit);

    EXPECT_EQ(typed, (std::vector<std::string>{"q", "Q", "\r", "\xE4\xB8\xAD\xE6\x96\x87"}));
    EXPECT_EQ(view.Caret(), CPoint(0, 0)) << "typing itself is the edit view's job";
}

// The segment the input method is converting stands out as it asks (a background of its
// own); the rest of the pre-edit is plain.
TEST_F(TextViewWidgetTest, ThePreEditShowsTheSegmentTheInputMethodHighlights)
{
    Open("x\n");
    view.PlaceCaret(CPoint(1, 0));
    QTextCharFormat converting;
    converting.setBackground(Qt::blue);
    QTextCharFormat plain;
    plain.setFontUnderline(true);
    // "中guo": 中 is converted already (two cells), "guo" is the segment being converted.
    QInputMethodEvent preedit(QString::fromUtf8("\xE4\xB8\xADguo"),
                              {{QInputMethodEvent::TextFormat, 0, 1, plain},
                               {QInputMethodEvent::TextFormat, 1, 3, converting}});
    QApplication::sendEvent(&widget, &preedit);
    const QImage img = Grab();
    const QColor selBack = Color(TCLR_SELECTION_BACKGROUND);
    for (int column = 3; column < 6; ++column)
        EXPECT_EQ(img.pixelColor(Cells(column, 0).topLeft()), selBack) << column;
    EXPECT_EQ(img.pixelColor(Cells(1, 0).topLeft()), Color(TCLR_TEXT_BACKGROUND)) << "中 is plain";
    EXPECT_EQ(view.Composition(), "\xE4\xB8\xADguo");
}

TEST_F(TextViewWidgetTest, MouseClickPlacesCaretOnCharacterBoundaries)
{
    // Columns: a b c space = 0-3, the two wide characters 4-5 and 6-7 (bytes 4 and 7),
    // then a space at column 8 (byte 10).
    Open("abc \xE4\xB8\xAD\xE6\x96\x87 def\nsecond line\n");
    auto click = [&](int x, int y) {
        Mouse(QEvent::MouseButtonPress, QPoint(x, y));
        Mouse(QEvent::MouseButtonRelease, QPoint(x, y));
        return view.Caret();
    };
    const int mid = cy() / 2;
    EXPECT_EQ(click(Cells(1, 0).left() + cx() / 4, mid), CPoint(1, 0));
    EXPECT_EQ(click(Cells(1, 0).right() - cx() / 4, mid), CPoint(2, 0));
    EXPECT_EQ(click(Cells(0, 1).left() + 1, cy() + mid), CPoint(0, 1));
    EXPECT_EQ(click(widget.viewport()->width() - 30, mid), CPoint(14, 0)) << "past the end";

    // Wherever the wide characters are hit, the caret lands on one of their edges.
    for (int x = Cells(4, 0).left(); x < Cells(8, 0).left(); ++x) {
        const int at = click(x, mid).x;
        EXPECT_TRUE(at == 4 || at == 7 || at == 10) << "x " << x << " gave " << at;
    }

    // A press holds the mouse and the autoscroll timer until the release.
    const QPoint second(Cells(3, 1).left() + 1, cy() + cy() / 2);
    Mouse(QEvent::MouseButtonPress, second);
    EXPECT_EQ(view.Caret(), CPoint(3, 1));
    EXPECT_TRUE(widget.HasCapture());
    EXPECT_TRUE(widget.IsTimerRunning(CCrystalTextView::TIMER_AUTOSCROLL));
    Mouse(QEvent::MouseMove, QPoint(Cells(6, 1).left() + 1, cy() + 2));
    EXPECT_EQ(view.SelFrom(), CPoint(3, 1));
    EXPECT_EQ(view.SelTo(), CPoint(6, 1));
    Mouse(QEvent::MouseButtonRelease, QPoint(Cells(6, 1).left() + 1, cy() + 2));
    EXPECT_FALSE(widget.HasCapture());
    EXPECT_FALSE(widget.IsTimerRunning(CCrystalTextView::TIMER_AUTOSCROLL));
}

TEST_F(TextViewWidgetTest, CursorFollowsMarginTextAndSelection)
{
    Open("select me\n");
    view.SelectRange(CPoint(0, 0), CPoint(6, 0));
    struct SCase {
        QPoint at;
        EViewCursor cursor;
    } cases[] = {
        {{10, 5}, EViewCursor::Margin},
        {{kMargin + 1, 5}, EViewCursor::Arrow},
        {{kMargin + 20 * 8 + 1, 5}, EViewCursor::IBeam},
        {{kMargin + 2, 5}, EViewCursor::Arrow},
        {{kMargin + 1, 60}, EViewCursor::IBeam},
    };
    for (const SCase& c : cases) {
        QMouseEvent move(QEvent::MouseMove, QPointF(c.at), widget.viewport()->mapToGlobal(QPointF(c.at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget.viewport(), &move);
        EXPECT_EQ(widget.CurrentCursor(), c.cursor) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(widget.viewport()->cursor().shape(), Qt::IBeamCursor);
    QMouseEvent toMargin(QEvent::MouseMove, QPointF(5, 5), widget.viewport()->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget.viewport(), &toMargin);
    EXPECT_EQ(widget.viewport()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(TextViewWidgetTest, ScrollBarsDriveTheViewAndGreyWhenAllFits)
{
    Open("short\n");
    QScrollBar* v = widget.verticalScrollBar();
    QScrollBar* h = widget.horizontalScrollBar();
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(v->isEnabled());
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(h->isEnabled());

    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + std::string(i % 7 * 30, 'x') + "\n";
    int l = 0, c = 0;
    buf.EditInsert(nullptr, 1, 0, WithCrLf(text), l, c);
    EXPECT_TRUE(v->isEnabled());
    EXPECT_TRUE(h->isEnabled());
    EXPECT_EQ(v->pageStep(), view.VisibleLineCount());

    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.FirstLine(), 1);
    EXPECT_EQ(v->value(), 1);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.FirstLine(), view.VisibleLineCount());
    EXPECT_EQ(v->value(), view.FirstLine());
    v->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.FirstLine(), view.LineTotal() - view.VisibleLineCount() + 1);
    v->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(view.FirstLine(), 0);
    v->setSliderPosition(42);  // dragging the thumb
    EXPECT_EQ(view.FirstLine(), 42);
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.FirstColumn(), 1);

    // One wheel notch down scrolls the system's number of lines.
    const QPointF inside(100, 50);
    QWheelEvent wheel(inside, widget.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.viewport(), &wheel);
    EXPECT_EQ(view.FirstLine(), 42 + QApplication::wheelScrollLines());

    // Growing the window until everything fits snaps back to the top and greys the bar.
    widget.resize(2000, 8000);
    EXPECT_EQ(view.FirstLine(), 0);
    EXPECT_FALSE(v->isEnabled());
    EXPECT_TRUE(v->isVisible());
}

TEST_F(TextViewWidgetTest, AutoscrollTimerScrollsWhileTheMouseIsBelow)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "row " + std::to_string(i) + "\n";
    Open(text, QSize(400, 200));
    Mouse(QEvent::MouseButtonPress, QPoint(Cells(1, 0).left() + 1, 2));
    ASSERT_TRUE(widget.IsTimerRunning(CCrystalTextView::TIMER_AUTOSCROLL));
    // Held far below the window: three lines per tick. The tick is the view's handler,
    // called here instead of waiting for the real timer.
    Mouse(QEvent::MouseMove, QPoint(50, widget.viewport()->height() + 3 * cy()));
    view.OnTimer(CCrystalTextView::TIMER_AUTOSCROLL);
    EXPECT_EQ(view.FirstLine(), 3);
    EXPECT_EQ(widget.verticalScrollBar()->value(), 3);
    EXPECT_GT(view.Caret().y, 3);
    Mouse(QEvent::MouseButtonRelease, QPoint(50, widget.viewport()->height() + 3 * cy()));
    EXPECT_FALSE(widget.IsTimerRunning(CCrystalTextView::TIMER_AUTOSCROLL));
}

// The idle pass runs on the window's zero-period timer: the event loop alone completes it,
// and the horizontal range then reaches the wide line far below the first screen.
TEST_F(TextViewWidgetTest, TheIdlePassRunsFromTheEventLoopAndSettlesTheRange)
{
    std::string text;
    for (int i = 0; i < 3 * CCrystalTextView::CHECKPOINT_LINES; ++i)
        text += "row\n";
    text += std::string(300, 'w');
    Open(text);
    ASSERT_TRUE(widget.IsTimerRunning(CCrystalTextView::TIMER_IDLE_PASS));
    EXPECT_EQ(widget.horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < 1000 && widget.IsTimerRunning(CCrystalTextView::TIMER_IDLE_PASS); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(widget.IsTimerRunning(CCrystalTextView::TIMER_IDLE_PASS));
    EXPECT_EQ(view.WidestLineColumns(), 300);
    EXPECT_GT(widget.horizontalScrollBar()->maximum(), 0);
}

} // namespace
