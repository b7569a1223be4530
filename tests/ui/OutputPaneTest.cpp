/*
 * Checks the output pane and its lists through their public calls, their item model and their
 * menus, using real Qt widgets. Text goes in as whole items and the list's model splits an item
 * into one row per line, so item numbers and model rows part ways as soon as an item has a second
 * line. Selecting, copying and clearing act on items, while the layout tests look at rows, their
 * rectangles and the scroll range. Tests on the fixture start from a new pane that already holds
 * its opening items, which their expected counts and indexes include.
 */
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "res/AppCommandIds.h"
#include "support/FakeClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Reads the literal as UTF-8 whatever the locale's encoding is, which the Chinese captions need.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList Texts(const COutputList& list) { return list.ItemTexts(); }

struct OutputPane : ::testing::Test {
    COutputWnd pane;
};

} // namespace

TEST_F(OutputPane, CaptionTabsAndInitialItems)
{
    EXPECT_EQ(pane.windowTitle(), Q("输出"));
    EXPECT_EQ(pane.objectName(), Q("OutputPane"));
    QTabWidget* tabs = pane.Tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);

    struct Tab {
        const char* label;
        COutputList* list;
        std::vector<const char*> items; // null: any non-empty text
    };
    // Entry i is compared with tab i, so the order here is the order of the tabs.
    const std::vector<Tab> expected{
        {"编译", pane.CompileList(), {"编译消息："}},
        {"调试", pane.RunList(), {"调试运行记录："}},
        {"关于", pane.AboutList(), {"Tarn C 2.1", nullptr, nullptr}},
    };
    for (int i = 0; i < 3; ++i) {
        const Tab& tab = expected[i];
        SCOPED_TRACE(tab.label);
        EXPECT_EQ(tabs->tabText(i), Q(tab.label));
        EXPECT_EQ(tabs->widget(i), tab.list);
        const QStringList items = Texts(*tab.list);
        // Must stop the test on a mismatch, because the loop below indexes items by the expected
        // count.
        ASSERT_EQ(items.size(), qsizetype(tab.items.size()));
        for (size_t k = 0; k < tab.items.size(); ++k) {
            if (tab.items[k])
                EXPECT_EQ(items[k], Q(tab.items[k]));
            else
                EXPECT_FALSE(items[k].trimmed().isEmpty());
        }
    }
    // The third About text is only known by how it starts, so the table leaves it null and this
    // line checks the start.
    EXPECT_TRUE(Texts(*pane.AboutList()).back().startsWith(Q("官网")));
}

TEST_F(OutputPane, ContextMenuOfEveryListCarriesMenu182)
{
    struct Entry {
        const char* text; // null: separator
        UINT id;
    };
    // Listed in menu order with the separator counted, so the positions are 0 copy, 1 clear, 2
    // separator and 3 hide. Other tests here pick actions by these positions.
    const std::vector<Entry> expected{
        {"复制(&C)", ID_EDIT_COPY}, {"清除(&C)", ID_EDIT_CLEAR}, {nullptr, 0},
        {"隐藏(&H)", ID_VIEW_OUTPUTWND}};
    for (COutputList* list : {pane.CompileList(), pane.RunList(), pane.AboutList()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        const std::unique_ptr<QMenu> menu = list->CreateContextMenu();
        EXPECT_EQ(menu->title(), Q("弹出项"));
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), qsizetype(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            if (!expected[i].text) {
                EXPECT_TRUE(actions[i]->isSeparator());
                // A separator has no text or command to compare.
                continue;
            }
            EXPECT_EQ(actions[i]->text(), Q(expected[i].text));
            // The action carries its command id in data(), so a menu entry can be matched to a
            // command without relying on its text.
            EXPECT_EQ(actions[i]->data().toUInt(), expected[i].id);
        }
    }
}

TEST_F(OutputPane, BuildReportsAppendWholeItemsAndCompileListClears)
{
    // Two lines and a final line break in one string: it has to arrive as one item with its text
    // unchanged, the last break included.
    const std::string compilerOutput = "hello.c:4: error: ';' expected\nhello.c:9: warning: 返回值\n";
    // Removes the opening item too, so the list is really empty before the reports go in.
    pane.ClearCompileList();
    EXPECT_TRUE(Texts(*pane.CompileList()).isEmpty());
    pane.AddCompileLine(compilerOutput);
    pane.AddCompileLine("编译失败");
    EXPECT_EQ(Texts(*pane.CompileList()),
              QStringList({QString::fromStdString(compilerOutput), Q("编译失败")}));

    pane.AddRunLine("运行 hello");
    // An empty string is still an item; it is not dropped.
    pane.AddRunLine("");
    EXPECT_EQ(Texts(*pane.RunList()), QStringList({Q("调试运行记录："), Q("运行 hello"), Q("")}));
    // Clearing the Compile list leaves the other lists alone.
    pane.ClearCompileList();
    // The opening item plus the two added above, the empty one included.
    EXPECT_EQ(pane.RunList()->ItemCount(), 3);
    EXPECT_EQ(pane.AboutList()->ItemCount(), 3);
}

TEST_F(OutputPane, CopyPutsTheSelectedItemsOnTheSystemClipboard)
{
    // Item 0 is the pane's opening text, so the two items added here are 1 and 2.
    COutputList* list = pane.CompileList();
    list->AddItem(std::string_view("a.c:1: error: x\na.c:2: error: y\n"));
    list->AddItem(std::string_view("编译失败"));
    QGuiApplication::clipboard()->setText(Q("before"));

    // Nothing selected: the clipboard keeps what it had, and the command is offered disabled.
    list->clearSelection();
    CCmdUI copyUi(ID_EDIT_COPY, true);
    ASSERT_TRUE(list->OnUpdateCommand(copyUi));
    EXPECT_EQ(copyUi.m_enabled, false);
    // The command counts as handled even when there is nothing to copy; only the clipboard shows
    // that nothing happened.
    EXPECT_TRUE(list->OnCommand(ID_EDIT_COPY));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("before"));

    // Selected items in list order, whatever order they were selected in.
    list->SelectItem(2);
    // Adds to the selection instead of replacing it: both items are in the copied text below.
    list->SelectItem(1);
    // Made after the selection, since the copy entry is expected to be enabled from the start.
    const std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    ASSERT_TRUE(menu->actions().front()->isEnabled());
    menu->actions().front()->trigger();
    // Items are joined with one line break. Item 1 already ends in a break of its own, so the two
    // together leave an empty line before the next item.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              Q("a.c:1: error: x\na.c:2: error: y\n\n编译失败"));
}

TEST(OutputList, ClickingOneLineSelectsItsWholeItem)
{
    // Declared before the list so that it is destroyed after it; the list is given a pointer to
    // it.
    FakeClipboard clipboard;
    COutputList list(nullptr, &clipboard);
    list.AddItem(std::string_view("first"));
    // Takes model rows 1 to 3, with "first" on row 0 and "last" on row 4.
    list.AddItem(std::string_view("l1\nl2\nl3"));
    list.AddItem(std::string_view("last"));
    QItemSelectionModel* selection = list.selectionModel();

    // Row 2 is the middle line of item 1, so the selection has to grow both upwards and downwards.
    selection->select(list.model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(list.IsItemSelected(0));
    EXPECT_TRUE(list.IsItemSelected(1));
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(selection->isSelected(list.model()->index(row, 0))) << row;
    EXPECT_FALSE(list.IsItemSelected(2));
    // A range ending inside an item takes the whole item, and deselecting one line
    // deselects its item.
    selection->select(QItemSelection(list.model()->index(0, 0), list.model()->index(1, 0)),
                      QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(list.IsItemSelected(0));
    // The range named rows 0 and 1 only; row 3 is selected because it belongs to the same item as
    // row 1.
    EXPECT_TRUE(selection->isSelected(list.model()->index(3, 0)));
    selection->select(list.model()->index(3, 0), QItemSelectionModel::Deselect);
    EXPECT_FALSE(selection->isSelected(list.model()->index(1, 0)));
    EXPECT_TRUE(list.IsItemSelected(0));
    // Ctrl+click toggles the item.
    selection->select(list.model()->index(2, 0), QItemSelectionModel::Toggle);
    // Item 1 was unselected, so toggling its middle row selects all of it.
    EXPECT_TRUE(list.IsItemSelected(1));
    EXPECT_TRUE(selection->isSelected(list.model()->index(3, 0)));
    // Toggling through a different row of the same item must undo the step above, not flip that
    // row alone.
    selection->select(list.model()->index(1, 0), QItemSelectionModel::Toggle);
    EXPECT_FALSE(selection->isSelected(list.model()->index(3, 0)));

    list.selectAll();
    list.OnCommand(ID_EDIT_COPY);
    // Five rows but three items: the breaks within an item come from its text, those between items
    // from the copy, and none is added at the end.
    EXPECT_EQ(clipboard.content, std::string("first\nl1\nl2\nl3\nlast"));
}

TEST_F(OutputPane, ClearEmptiesTheListAndIsDisabledOnAnEmptyList)
{
    COutputList* list = pane.RunList();
    list->AddItem(std::string_view("运行 a"));
    EXPECT_TRUE(list->OnCommand(ID_EDIT_CLEAR));
    EXPECT_EQ(list->ItemCount(), 0);
    // Items and rows are counted apart, so both have to reach zero.
    EXPECT_EQ(list->model()->rowCount(), 0);
    const std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    EXPECT_FALSE(menu->actions().at(1)->isEnabled());
    EXPECT_TRUE(menu->actions().at(3)->isEnabled()); // hiding is always possible
    // The list keeps working after being cleared.
    pane.AddRunLine("again");
    // The opening text does not come back after a clear; the new line is the only item.
    EXPECT_EQ(Texts(*list), QStringList({Q("again")}));
}

TEST(OutputPaneHide, HideCommandHidesThePaneInItsFrame)
{
    QMainWindow frame;
    // The frame is its parent and deletes it, so the test must not.
    auto* pane = new COutputWnd(&frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, pane);
    frame.show();
    ASSERT_TRUE(pane->isVisible());
    for (COutputList* list : {pane->AboutList(), pane->CompileList()}) {
        // The previous round left the pane hidden, and hiding a hidden pane would prove nothing.
        pane->show();
        EXPECT_TRUE(list->OnCommand(ID_VIEW_OUTPUTWND));
        EXPECT_TRUE(pane->isHidden());
    }
    // A list outside any pane ignores the command.
    COutputList loose;
    loose.show();
    loose.OnCommand(ID_VIEW_OUTPUTWND);
    EXPECT_TRUE(loose.isVisible());
}

TEST(OutputListLayout, MultiLineItemIsShownWithAllItsLines)
{
    COutputList list;
    // Narrower than the long line below, so that there is something to scroll sideways.
    list.resize(200, 300);
    list.AddItem(std::string_view("one"));
    list.AddItem(std::string_view("l1\nl2 is much longer than the rest of the lines here\r\n\nl4\n"));
    list.show();
    // One row per line; CR LF and a final line break add no row of their own.
    EXPECT_EQ(list.ItemLineCount(1), 4);
    QStringList rows;
    // Reads the rows through the model, as the view does, to see that the carriage return is gone
    // and the empty line kept.
    for (int row = 0; row < list.model()->rowCount(); ++row)
        rows.push_back(list.model()->index(row, 0).data().toString());
    EXPECT_EQ(rows, QStringList({Q("one"), Q("l1"),
                                 Q("l2 is much longer than the rest of the lines here"), Q(""),
                                 Q("l4")}));
    const QRect first = list.visualRect(list.model()->index(1, 0));
    const QRect second = list.visualRect(list.model()->index(2, 0));
    // QRect's bottom() is the last pixel row inside, so one more is where the next row starts: no
    // gap and no overlap.
    EXPECT_EQ(second.top(), first.bottom() + 1);
    // A point on any line of an item names the item: model row 2 lies in item 1.
    EXPECT_EQ(list.ItemAt(second.center()), 1);
    // The longest line sets the width, so the list scrolls to its end; a wider item added
    // later widens the range.
    const QFontMetrics metrics(list.font());
    EXPECT_GE(second.width(),
              metrics.horizontalAdvance(Q("l2 is much longer than the rest of the lines here")));
    const int range = list.horizontalScrollBar()->maximum();
    EXPECT_GT(range, 0);
    // The range grows by the width of 400 letters less that of the old longest line, which has 49
    // characters. Asking for 300 below leaves room for that.
    list.AddItem(QString(400, QLatin1Char('w')));
    QCoreApplication::processEvents(); // the view lays out new rows on its next turn
    EXPECT_GE(list.horizontalScrollBar()->maximum(),
              range + metrics.horizontalAdvance(QString(300, QLatin1Char('w'))));
}

TEST(OutputListLayout, ExplanationRowsWrapToTheWidthOfTheList)
{
    // Mixes text without spaces, where a break may fall between characters, with words that have
    // spaces to break at.
    const QString explanation = Q("这是一条很长的解释，说明编译器为什么不接受这一行：") +
                                QString(8, QChar(0x4E2D)) + Q(" see the declaration of x in the header, ") +
                                QString(40, QChar(0x6587));
    COutputList list;
    // Set before the item is added. The function refers to the explanation above, which is
    // declared first and so outlives the list.
    list.SetAnnotator([&](const QString& line) {
        SOutputLineNote note;
        // Only the message line gets an explanation; "done" gets an empty note and so no extra
        // rows.
        if (line.startsWith(Q("e.c"))) {
            note.tone = EOutputTone::Error;
            note.explanation = explanation;
        }
        return note;
    });
    list.resize(300, 400);
    list.show();
    // Lets the view take its new size first, because the wrapping depends on the viewport's width.
    QCoreApplication::processEvents();
    list.AddItem(std::string_view("e.c:1: error: x\ndone"));
    QCoreApplication::processEvents();
    // Reads the model again at each call, as a resize replaces the explanation's rows.
    const auto explanationRows = [&] {
        QStringList rows;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            if (list.Model().IsExplanationRow(row))
                rows << list.model()->index(row, 0).data().toString();
        return rows;
    };
    const QFontMetrics metrics(list.font());
    const QStringList narrow = explanationRows();
    ASSERT_GT(narrow.size(), 2);
    // Every part fits the list, nothing is lost or doubled, and the list needs no scrolling
    // sideways to read it.
    QString joined;
    for (const QString& row : narrow) {
        EXPECT_LE(metrics.horizontalAdvance(row), list.viewport()->width()) << row.toStdString();
        joined += row.trimmed();
    }
    // A break may swallow a space and a row may be indented, so both sides are compared without
    // spaces. Any lost or repeated character still shows.
    QString compact = explanation;
    compact.remove(QLatin1Char(' '));
    joined.remove(QLatin1Char(' '));
    EXPECT_EQ(joined, compact);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    // The message and the line after keep their places; a wider list takes fewer rows.
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), Q("e.c:1: error: x"));
    EXPECT_EQ(list.model()->index(list.model()->rowCount() - 1, 0).data().toString(), Q("done"));
    // Explanation rows belong to the item of their message and add no item.
    EXPECT_EQ(list.ItemCount(), 1);
    // The line the user chose stays chosen, and current, when the rows are made again.
    const QModelIndex done = list.model()->index(list.model()->rowCount() - 1, 0);
    list.selectionModel()->setCurrentIndex(done, QItemSelectionModel::ClearAndSelect);
    list.resize(900, 400);
    QCoreApplication::processEvents();
    EXPECT_LT(explanationRows().size(), narrow.size());
    // "done" is the item's last line, so the item must still end at the last row after the row
    // count has changed.
    EXPECT_EQ(list.Model().LastRow(0), list.model()->rowCount() - 1);
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), list.model()->rowCount()) << "the whole item";
    EXPECT_EQ(list.currentIndex().data().toString(), Q("done"));
    // And back: more rows for the explanation, "done" still the one chosen.
    list.resize(300, 400);
    QCoreApplication::processEvents();
    // Wrapping depends on the width alone, so returning to 300 gives the same number of rows as
    // before.
    EXPECT_EQ(explanationRows().size(), narrow.size());
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), list.model()->rowCount());
    EXPECT_EQ(list.currentIndex().data().toString(), Q("done"));
}

TEST(OutputListLayout, RowsFollowTheFont)
{
    COutputList list;
    list.AddItem(std::string_view("a\nb\nc"));
    QFont big = list.font();
    big.setPixelSize(40);
    // The item is already there, so its rows must take their new height from the font change
    // itself.
    list.setFont(big);
    EXPECT_GE(list.visualRect(list.model()->index(0, 0)).height(), QFontMetrics(big).height());

    COutputWnd pane;
    // Only one list is changed, and ApplyListFont has to bring it back to the application's font.
    pane.CompileList()->setFont(big);
    pane.ApplyListFont();
    for (COutputList* l : {pane.CompileList(), pane.RunList(), pane.AboutList()})
        EXPECT_EQ(l->font(), QApplication::font());
    EXPECT_LT(pane.CompileList()->visualRect(pane.CompileList()->model()->index(0, 0)).height(),
              QFontMetrics(big).height());
}

TEST(OutputListLayout, MegabytesOfOutputInOneItemScrollToTheEnd)
{
    std::string output;
    // Makes about 3.6 million bytes, each line ending in a break, so the item has 60000 rows
    // numbered 0 to 59999.
    for (int i = 0; i < 60000; ++i)
        output += "big.c:" + std::to_string(i) + ": warning: assignment makes pointer from integer\n";
    COutputWnd pane;
    pane.resize(600, 200);
    pane.show();
    pane.ClearCompileList();
    pane.AddCompileLine(output);
    pane.AddCompileLine("done");
    COutputList* list = pane.CompileList();
    ASSERT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(list->ItemLineCount(0), 60000);
    EXPECT_EQ(list->model()->rowCount(), 60001);
    list->scrollToBottom();
    // Row 60000 is "done", the only row of item 1.
    const QModelIndex last = list->model()->index(60000, 0);
    // Touching the viewport is enough; the last row need not fit in it completely.
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(last)));
    EXPECT_EQ(list->ItemAt(list->visualRect(last).center()), 1);
    // Grabbing makes the viewport paint, so drawing is exercised at the far end of the list too.
    EXPECT_FALSE(list->viewport()->grab().isNull());
}
