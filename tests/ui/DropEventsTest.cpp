// Drag events sent to an edit view's window, as the toolkit's drag loop sends them.
#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "host/CQtDropData.h"
#include "host/CTextViewWidget.h"
#include "support/BufferText.h"
#include "ui/HostedView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QStringEncoder>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lets a test switch the read-only flag directly, with no file behind the buffer.
class CReadOnlyBuffer : public CCrystalTextBuffer {
public:
    void SetReadOnly(bool b) { m_bFileReadOnly = b; }
};

// Hosts an edit view on a two-line buffer and sends it drag events straight through sendEvent, so
// each answer is there when the call returns. The widget is declared last and thus destroyed
// first, while the view and buffer it uses still exist.
class DropEventsTest : public ::testing::Test {
protected:
    CReadOnlyBuffer buf;
    CHosted<CCrystalEditView> view;
    CTextViewWidget widget;

    void SetUp() override
    {
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, WithCrLf("first line\nsecond line"), l, c);
        // The view needs its text before the widget takes it over.
        view.pBuffer = &buf;
        widget.resize(640, 400);
        ASSERT_TRUE(widget.AttachView(&view));
        widget.show();
    }
    // Also runs after the test that detaches the view itself, so a second DetachView has to be
    // harmless.
    void TearDown() override { widget.DetachView(); }

    // Inside the cell of a text position, in the viewport's coordinates.
    QPointF PointOf(CPoint pos)
    {
        // One pixel right and down of the cell's corner, so that rounding cannot put the point
        // into the neighbouring cell.
        const CPoint p = view.ClientPointOfChar(pos);
        return QPointF(p.x + 1, p.y + 1);
    }
    bool Enter(const QMimeData& data, QPointF at, Qt::KeyboardModifiers mods = {},
               Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QDragEnterEvent e(at.toPoint(), actions, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(widget.viewport(), &e);
        return e.isAccepted();
    }
    // The move's answer: the action, or IgnoreAction when refused.
    Qt::DropAction Move(const QMimeData& data, QPointF at, Qt::KeyboardModifiers mods = {},
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QDragMoveEvent e(at.toPoint(), actions, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(widget.viewport(), &e);
        return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction Drop(const QMimeData& data, QPointF at, Qt::KeyboardModifiers mods = {},
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QDropEvent e(at, actions, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(widget.viewport(), &e);
        return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    // Sends enter, move and drop in the order of a real drag and ends at the first refusal, so
    // IgnoreAction can come from any of the three.
    Qt::DropAction DragAndDrop(const QMimeData& data, CPoint pos, Qt::KeyboardModifiers mods = {},
                               Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        const QPointF at = PointOf(pos);
        if (!Enter(data, at, mods, actions))
            return Qt::IgnoreAction;
        if (Move(data, at, mods, actions) == Qt::IgnoreAction)
            return Qt::IgnoreAction;
        return Drop(data, at, mods, actions);
    }
    std::string Text() const { return BufferText(buf); }
};

// The events keep a plain pointer to the data, so the caller must hold the result until the last
// one is sent.
std::unique_ptr<QMimeData> PlainText(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

} // namespace

TEST_F(DropEventsTest, DroppedTextIsInsertedAtThePointAndCtrlAsksForACopy)
{
    const auto data = PlainText(QStringLiteral("中文"));
    ASSERT_TRUE(Enter(*data, PointOf({6, 1})));
    EXPECT_TRUE(view.m_bDropCaretShown);
    EXPECT_TRUE(widget.IsCaretVisible());
    EXPECT_EQ(Move(*data, PointOf({6, 1})), Qt::MoveAction);
    EXPECT_EQ(Move(*data, PointOf({6, 1}), Qt::ControlModifier), Qt::CopyAction);
    // A source that only copies gets a copy.
    EXPECT_EQ(Move(*data, PointOf({6, 1}), {}, Qt::CopyAction), Qt::CopyAction);
    // No key is held and both actions are offered, yet the answer is a copy: the drop keeps what
    // the last move settled on. DragAndDrop below ends its move with MoveAction and so gets a
    // move.
    EXPECT_EQ(Drop(*data, PointOf({6, 1})), Qt::CopyAction);
    EXPECT_EQ(Text(), "first line\nsecond中文 line");
    EXPECT_FALSE(view.m_bDropCaretShown);
    EXPECT_EQ(view.SelFrom(), CPoint(6, 1));
    // The dropped text is left selected. Columns count bytes, and 中文 takes six in UTF-8, so the
    // selection runs from 6 to 12.
    EXPECT_EQ(view.SelTo(), CPoint(12, 1));

    EXPECT_EQ(DragAndDrop(*data, {0, 0}), Qt::MoveAction);
    EXPECT_EQ(Text(), "中文first line\nsecond中文 line");
}

TEST_F(DropEventsTest, TextInAnyCharsetOrWithAnyBytesArrivesAsItWasMeant)
{
    // One format with its raw bytes, and the text that should stand in front of the first line
    // afterwards.
    struct Case {
        const char* name;
        QString format;
        QByteArray bytes;
        std::string expected;
    };
    // The literal "a\xff" "b" is split because b is a hex digit and would become part of the
    // escape. In the last row the NUL survives, while CR LF reads back as the \n that BufferText
    // puts between lines.
    const Case cases[] = {
        {"GB18030", "text/plain;charset=GB18030", QStringEncoder("GB18030").encode(QStringLiteral("中文")), "中文"},
        {"UTF-16", "text/plain;charset=utf-16le", QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("ab")), "ab"},
        {"UTF-8 kept byte for byte", "text/plain;charset=utf-8", QByteArray("a\xff" "b"), "a\xff" "b"},
        {"our own view's bytes", CQtDropData::RawTextType(), QByteArray("x\0y\r\nz", 6), std::string("x\0y\nz", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(c.format, c.bytes);
        EXPECT_NE(DragAndDrop(data, {0, 0}), Qt::IgnoreAction);
        EXPECT_EQ(Text(), c.expected + "first line\nsecond line");
        // One undo takes back the whole drop, so each case starts from the same text.
        view.OnEditUndo();
    }
}

TEST_F(DropEventsTest, AReadOnlyDocumentRefusesTheDropAndChangesNothing)
{
    buf.SetReadOnly(true);
    const auto data = PlainText(QStringLiteral("x"));
    EXPECT_TRUE(Enter(*data, PointOf({1, 0})));  // moves keep coming, each refused
    EXPECT_EQ(Move(*data, PointOf({1, 0})), Qt::IgnoreAction);
    EXPECT_FALSE(view.m_bDropCaretShown);
    // Sent although the move was refused, to show that the drop checks for itself.
    EXPECT_EQ(Drop(*data, PointOf({1, 0})), Qt::IgnoreAction);
    EXPECT_EQ(Text(), "first line\nsecond line");
}

TEST_F(DropEventsTest, DroppedFilesGoToTheirHandlerAndInsertNoText)
{
    // The file need not exist, since the handler here just records the addresses.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.c"))});
    data.setText(QStringLiteral("/tmp/a b.c"));  // as file managers add
    EXPECT_FALSE(Enter(data, PointOf({0, 0})));  // no handler: the parent's to take
    std::vector<QList<QUrl>> opened;
    widget.SetFileDropHandler([&](const QMimeData& d) { opened.push_back(d.urls()); });
    // A copy, although a move was offered: a source told of a move may delete its original.
    EXPECT_EQ(DragAndDrop(data, {0, 0}), Qt::CopyAction);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], data.urls());
    EXPECT_EQ(Text(), "first line\nsecond line");
    EXPECT_FALSE(view.m_bDropCaretShown);
}

TEST_F(DropEventsTest, AViewClosedDuringTheDragTakesNothing)
{
    const auto data = PlainText(QStringLiteral("x"));
    ASSERT_TRUE(Enter(*data, PointOf({1, 0})));
    EXPECT_EQ(Move(*data, PointOf({1, 0})), Qt::MoveAction);
    // The move before has put up the drop caret, so detaching must also clear it, as the last
    // check shows. The later events still reach the widget, now without a view.
    widget.DetachView();
    EXPECT_EQ(Move(*data, PointOf({1, 0})), Qt::IgnoreAction);
    EXPECT_EQ(Drop(*data, PointOf({1, 0})), Qt::IgnoreAction);
    EXPECT_EQ(Text(), "first line\nsecond line");
    EXPECT_FALSE(view.m_bDropCaretShown);
}
