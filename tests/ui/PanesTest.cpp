// The class view, file view and properties panes as the frame builds them: their trees and
// toolbars, the sort mode, the context menus, the property grid's values, editors, modes
// and layout.
#include "ShellFixture.h"

#include "frame/CClassView.h"
#include "frame/CFileView.h"
#include "frame/CMenuBuilder.h"
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "frame/CPropertiesWnd.h"
#include "frame/CPropertyGridCtrl.h"
#include "frame/CViewTree.h"
#include "panes/SampleTrees.h"
#include "res/ResourceIds.h"
#include "res/icons/ResIcons.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// "text image [b][+]" per item, indented by depth, as SampleTrees' tests write them.
void Dump(const QTreeWidgetItem& item, int depth, QStringList& lines)
{
    // A bold, open item X at depth 2 gives two spaces and then "X b +". The picture is not part of
    // the line; AllPictured checks it separately.
    lines << QString(depth, QLatin1Char(' ')) + item.text(0) + (item.font(0).bold() ? QStringLiteral(" b") : QString()) +
                 (item.isExpanded() ? QStringLiteral(" +") : QString());
    for (int i = 0; i < item.childCount(); ++i)
        Dump(*item.child(i), depth + 1, lines);
}
// Must write the same format as the overload above, since the tests compare the two outputs line
// by line.
void Dump(const STreeItem& item, int depth, QStringList& lines)
{
    lines << QString(depth, QLatin1Char(' ')) + QString::fromStdString(item.text) + (item.bBold ? QStringLiteral(" b") : QString()) +
                 (item.bExpanded ? QStringLiteral(" +") : QString());
    for (const STreeItem& child : item.children)
        Dump(child, depth + 1, lines);
}
// Walks every top-level item, so a stray second root in the widget shows up as extra lines against
// the single root of the sample.
QStringList Lines(const QTreeWidget& tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        Dump(*tree.topLevelItem(i), 0, lines);
    return lines;
}
QStringList Lines(const STreeItem& root)
{
    QStringList lines;
    Dump(root, 0, lines);
    return lines;
}

// Every item shows a 16 x 15 picture, sharp on 1x and 2x screens.
bool AllPictured(const QTreeWidgetItem& item)
{
    // Asks for the picture at both scales. At 2.0 the pixmap is counted in device pixels, so it
    // must be twice as large each way, 32 x 30; a picture with too few pixels comes back smaller
    // and fails.
    const QIcon icon = item.icon(0);
    if (icon.isNull() || icon.pixmap(kTreeImageSize, 2.0).size() != kTreeImageSize * 2 ||
        icon.pixmap(kTreeImageSize, 1.0).size() != kTreeImageSize)
        return false;
    for (int i = 0; i < item.childCount(); ++i)
        if (!AllPictured(*item.child(i)))
            return false;
    // Reached only when the item and everything below it passed; the first failure ends the walk.
    return true;
}

QStringList Buttons(const QToolBar& bar)
{
    QStringList ids;
    // An action without a command counts as 0, which is how the class view's sort button appears
    // in the expected list.
    for (const QAction* action : bar.actions())
        ids << QString::number(CMenuBuilder::CommandOf(action));
    return ids;
}

// Gives the same decimal strings as Buttons, so the lists compare directly and a failure prints
// readable ids.
QStringList Ids(std::initializer_list<UINT> ids)
{
    QStringList texts;
    for (UINT id : ids)
        texts << QString::number(id);
    return texts;
}

// A menu item as Checked shows it.
QString Item(const char* text, UINT id)
{
    return QString::fromUtf8(text) + QStringLiteral("=") + QString::number(id);
}

// Icons have no comparison of their own, so two of them are compared by the pixels they give at 16
// x 16.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// The checked item of a menu, as "text=id".
QStringList Checked(const QMenu& menu)
{
    // Collects all checked items instead of stopping at the first, so a mark left behind on the
    // old choice makes the comparison fail.
    QStringList checked;
    for (const QAction* action : menu.actions())
        if (action->isChecked())
            checked << action->text() + QStringLiteral("=") + QString::number(CMenuBuilder::CommandOf(action));
    return checked;
}

// What a menu held at the moment it was presented, copied out so that later checks do not depend
// on the menu still existing.
struct SShownMenu {
    QString title;
    QStringList checked;
    int count = 0;
};

} // namespace

TEST_F(ShellTest, TheFirstStartGivesTheOutputPaneEightRows)
{
    ASSERT_TRUE(Start());
    Frame().resize(1280, 800);
    Frame().show();
    QApplication::processEvents();
    COutputList* list = Frame().OutputPane().CompileList();
    const int row = list->Model().RowSize().height();
    // Guards the division below against a zero row height.
    ASSERT_GT(row, 0);
    // Integer division, so only complete rows count: a viewport of 159 pixels with rows of 20
    // gives 7 and fails.
    EXPECT_GE(list->viewport()->height() / row, 8) << list->viewport()->height() << " / " << row;
}

TEST_F(ShellTest, ClassAndFileViewsShowTheirTreesWithPicturesAndOwnToolbars)
{
    ASSERT_TRUE(Start());
    // The entries refer to live widgets of the frame, so the table can only be made after Start.
    const struct {
        CViewTree& tree;
        // A freshly built sample tree, against which the widget's texts, bold marks and open state
        // are compared.
        STreeItem sample;
        QToolBar& bar;
        QStringList buttons;
    } panes[] = {
        // The class view's sort button opens a menu and has no command.
        {Frame().ClassView().Tree(), SampleClassTree(), Frame().ClassView().ToolBar(), Ids({0, ID_NEW_FOLDER})},
        {Frame().FileView().Tree(), SampleFileTree(), Frame().FileView().ToolBar(), Ids({ID_FILEVIEW_PROPERTIES})},
    };
    for (const auto& pane : panes) {
        EXPECT_EQ(Lines(pane.tree), Lines(pane.sample));
        // Must hold before the next line takes item 0.
        ASSERT_EQ(pane.tree.topLevelItemCount(), 1);
        EXPECT_TRUE(AllPictured(*pane.tree.topLevelItem(0)));
        EXPECT_EQ(Buttons(pane.bar), pane.buttons);
        // A pane's toolbar is its own: the frame's toolbar lists and customisation skip it.
        const auto frameBars = Frame().Toolbars().AllToolBars();
        // Compares addresses, so it finds this very toolbar and not one that merely has the same
        // buttons.
        EXPECT_EQ(std::find(frameBars.begin(), frameBars.end(), &pane.bar), frameBars.end());
        // The tree sits one pixel inside the frame line, under the toolbar.
        const QRect tree = pane.tree.geometry();
        // bottom() is the toolbar's last pixel row. The next one is the frame line, and the tree
        // starts on the one after, hence 2.
        EXPECT_EQ(tree.top(), pane.bar.geometry().bottom() + 2);
        EXPECT_EQ(tree.left(), 1);
        // The parent's last column is width - 1 and belongs to the frame line, so the tree ends at
        // width - 2.
        EXPECT_EQ(tree.right(), pane.tree.parentWidget()->width() - 2);
    }
    EXPECT_FALSE(Frame().ClassView().ToolBar().AllowShowOnList());
}

TEST_F(ShellTest, SortModeMovesTheCheckMarkAndTheButtonPictureButNotTheTree)
{
    ASSERT_TRUE(Start());
    CClassView& view = Frame().ClassView();
    QAction* button = view.SortMenuButton();
    ASSERT_TRUE(button && button->menu());
    EXPECT_TRUE(button->isEnabled());
    // The action has no look of its own in the bar; the popup mode belongs to the button that the
    // toolbar made for it.
    auto* tool = qobject_cast<QToolButton*>(view.ToolBar().widgetForAction(button));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->popupMode(), QToolButton::InstantPopup);
    // Taken before any sort command, to be compared after the mode has changed.
    const QStringList tree = Lines(view.Tree());

    QMenu& menu = *button->menu();
    // Qt sends this signal just before a menu opens. Sending it by hand brings the check mark up
    // to date without a popup on the screen.
    emit menu.aboutToShow();
    // Grouping by type is the mode at the start.
    EXPECT_EQ(Checked(menu), QStringList{Item("按类型分组(&Y)", ID_SORT_GROUP_BY_TYPE)});
    EXPECT_EQ(Picture(button->icon()), Picture(CommandIcon(ID_SORT_GROUP_BY_TYPE)));

    // Looks for the entry by its command, so the test does not depend on the order or the wording
    // of the menu.
    for (QAction* action : menu.actions())
        if (CMenuBuilder::CommandOf(action) == ID_SORT_ALPHABETIC)
            action->trigger();
    EXPECT_EQ(view.SortCommand(), ID_SORT_ALPHABETIC);
    // The check mark is read again only after this signal, as it would be when the user opens the
    // menu a second time.
    emit menu.aboutToShow();
    EXPECT_EQ(Checked(menu), QStringList{Item("按字母顺序排序(&S)", ID_SORT_ALPHABETIC)});
    EXPECT_EQ(Picture(button->icon()), Picture(CommandIcon(ID_SORT_ALPHABETIC)));
    // Shows that the two pictures differ at all; if they were equal, the checks before this one
    // would prove nothing.
    EXPECT_NE(Picture(button->icon()), Picture(CommandIcon(ID_SORT_GROUP_BY_TYPE)));
    EXPECT_EQ(Lines(view.Tree()), tree);

    // The command given directly, without the menu, has to change the button's picture as well.
    view.OnCommand(ID_SORT_BY_ACCESS);
    EXPECT_EQ(Picture(button->icon()), Picture(CommandIcon(ID_SORT_BY_ACCESS)));
}

TEST_F(ShellTest, PaneCommandsShowTheirMessagesOrDoNothing)
{
    ASSERT_TRUE(Start());
    // Two of the three messages are reached through toolbar buttons and one through the command,
    // so both ways in are covered.
    Frame().ClassView().ToolBar().ActionOf(ID_NEW_FOLDER)->trigger();
    Frame().ClassView().OnCommand(ID_CLASS_ADD_MEMBER_FUNCTION);
    Frame().FileView().ToolBar().ActionOf(ID_FILEVIEW_PROPERTIES)->trigger();
    // These commands are accepted but must show nothing; the list of texts at the end would hold
    // more than three entries if one of them did.
    for (UINT id : {ID_CLASS_ADD_MEMBER_VARIABLE, ID_CLASS_DEFINITION, ID_CLASS_PROPERTIES})
        EXPECT_TRUE(Frame().ClassView().OnCommand(id)) << id;
    for (UINT id : {ID_FILEVIEW_OPEN, ID_FILEVIEW_OPEN_WITH, ID_FILEVIEW_COMPILE, ID_EDIT_CLEAR, ID_EDIT_COPY, ID_EDIT_CUT})
        EXPECT_TRUE(Frame().FileView().OnCommand(id)) << id;
    std::vector<std::string> texts;
    for (const auto& box : m_prompts.boxes) {
        texts.push_back(box.text);
        EXPECT_EQ(box.type, unsigned(MB_OK));
    }
    // Checks order, count and wording together. The nine silent commands add nothing, and
    // "Properties...." really has four dots.
    EXPECT_EQ(texts, (std::vector<std::string>{"New Folder...", "Add member function...", "Properties...."}));
}

TEST_F(ShellTest, ContextMenusSelectWhatTheMouseHitsAndNotWhatTheKeysHit)
{
    ASSERT_TRUE(Start());
    Frame().show();
    Settle();
    std::vector<SShownMenu> shown;
    // Takes the place of showing the menu, so no popup waits for input. As the menu is not opened,
    // the presenter sends aboutToShow itself, and only then reads the check marks.
    m_app->GetContextMenuManager().SetPresenter([&](QMenu& menu, QPoint) {
        emit menu.aboutToShow();
        shown.push_back({menu.title(), Checked(menu), int(menu.actions().size())});
    });
    const struct {
        QDockWidget& pane;
        CViewTree& tree;
        QString title;
        // Counts the menu's actions, and separators are actions too.
        int items;
    } panes[] = {
        {Frame().ClassView(), Frame().ClassView().Tree(), QStringLiteral("排序"), 4},
        {Frame().FileView(), Frame().FileView().Tree(), QStringLiteral("资源管理器"), 10},
    };
    for (const auto& pane : panes) {
        // The pane has to be shown and in front before its tree is asked for item positions, hence
        // the Settle that follows.
        pane.pane.show();
        pane.pane.raise();
        Settle();
        // Starts the count again for each pane, so the three menus expected below are this pane's
        // alone.
        shown.clear();
        QTreeWidgetItem* root = pane.tree.topLevelItem(0);
        // Another item than the current one, so a change of the current item can be seen.
        QTreeWidgetItem* second = root->child(1);
        pane.tree.setCurrentItem(root);

        // visualItemRect is given in viewport coordinates, so the event goes to the viewport and
        // the global point is mapped from there.
        const QPoint at = pane.tree.visualItemRect(second).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, pane.tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane.tree.viewport(), &click);
        EXPECT_EQ(pane.tree.currentItem(), second) << pane.title.toStdString();

        // Puts the root back so that the keyboard part can show that the current item stays.
        pane.tree.setCurrentItem(root);
        // The keyboard is tried in two ways: Shift+F10 as a key press to the tree, then a context
        // menu event with the Keyboard reason to its viewport.
        QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
        QApplication::sendEvent(&pane.tree, &shiftF10);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), pane.tree.mapToGlobal(QPoint()));
        QApplication::sendEvent(pane.tree.viewport(), &menuKey);
        EXPECT_EQ(pane.tree.currentItem(), root) << pane.title.toStdString();

        // One menu each for the mouse, Shift+F10 and the menu event. The test stops if one is
        // missing or shown twice.
        ASSERT_EQ(shown.size(), 3u) << pane.title.toStdString();
        for (const SShownMenu& menu : shown) {
            EXPECT_EQ(menu.title, pane.title);
            EXPECT_EQ(menu.count, pane.items);
        }
    }
    // The class view's menu is the sort menu with its check mark.
    Frame().ClassView().OnCommand(ID_SORT_BY_TYPE);
    // Drops the menus of the loop, so that entry 0 below is the one asked for on the next line.
    shown.clear();
    Frame().ClassView().OnContextMenu(QPoint(), false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].checked, QStringList{Item("按类型排序(&T)", ID_SORT_BY_TYPE)});
}

TEST_F(ShellTest, PropertiesPaneHoldsTheComboToolbarAndSampleGrid)
{
    ASSERT_TRUE(Start());
    CPropertiesWnd& pane = Frame().PropertiesPane();
    QComboBox& combo = pane.ObjectCombo();
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Application"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Properties Window"));
    EXPECT_EQ(combo.currentIndex(), 0);
    // Compares the buttons in toolbar order, not just their presence.
    EXPECT_EQ(Buttons(pane.ToolBar()), Ids({ID_EXPAND_ALL, ID_SORTPROPERTIES, ID_PROPERTIES1, ID_PROPERTIES2}));

    CPropertyGridCtrl& grid = pane.PropertyGrid();
    QTreeWidget& list = grid.List();
    QStringList top;
    // Writes a row as "name|value", so a group without a value ends in the bar.
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        top << list.topLevelItem(i)->text(0) + QStringLiteral("|") + list.topLevelItem(i)->text(1);
    // Window Size shows the values of its parts in order, Height 250 and then Width 150. The other
    // four rows have no value of their own.
    EXPECT_EQ(top, (QStringList{"Appearance|", "Window Size|250, 150", "Font|", "Misc|", "Hierarchy|"}));
    // Row 4 is Hierarchy, the one group that starts closed; its state is used again below to see
    // what the expand command did.
    EXPECT_FALSE(list.topLevelItem(4)->isExpanded());
    EXPECT_TRUE(list.topLevelItem(1)->isExpanded());
    EXPECT_TRUE(list.rootIsDecorated());
    EXPECT_TRUE(list.isHeaderHidden());
    EXPECT_FALSE(grid.DescriptionArea().isHidden());

    // The description area names the current property and tells what it is.
    list.setCurrentItem(list.topLevelItem(1)->child(0));
    EXPECT_TRUE(grid.DescriptionArea().text().contains(QStringLiteral("Specifies the window's height")));

    // Alphabetical order: every property flat, the button checked; 154 then does nothing.
    QAction* alpha = pane.ToolBar().ActionOf(ID_SORTPROPERTIES);
    alpha->trigger();
    EXPECT_TRUE(alpha->isChecked());
    // Groups have no rows in this order, so the five rows of the tree become fourteen properties,
    // numbered 0 to 13.
    EXPECT_EQ(list.topLevelItemCount(), 14);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("(Name)"));
    EXPECT_EQ(list.topLevelItem(13)->text(0), QStringLiteral("Window Color"));
    EXPECT_EQ(list.currentItem()->text(0), QStringLiteral("Height")) << "the current property stays current";
    pane.ToolBar().ActionOf(ID_EXPAND_ALL)->trigger();
    // Asked of the model, since Hierarchy has no row in the flat list. Had the command worked
    // here, the group would turn up open on the way back.
    EXPECT_FALSE(grid.Model().Find("Hierarchy")->IsExpanded());
    // The same button leads back to the groups.
    alpha->trigger();
    EXPECT_FALSE(alpha->isChecked());
    EXPECT_EQ(list.topLevelItemCount(), 5);
    EXPECT_TRUE(list.rootIsDecorated());
    pane.ToolBar().ActionOf(ID_EXPAND_ALL)->trigger();
    EXPECT_TRUE(list.topLevelItem(4)->isExpanded());
    // The command opens nested groups as well, not only the top level.
    EXPECT_TRUE(list.topLevelItem(4)->child(0)->child(0)->isExpanded());
}

TEST_F(ShellTest, PropertyEditorsKeepRangesAndMarkChangedValuesBold)
{
    ASSERT_TRUE(Start());
    Frame().show();
    Settle();
    CPropertyGridCtrl& grid = Frame().PropertiesPane().PropertyGrid();
    QTreeWidget& list = grid.List();
    // Column 1 holds the values. Its delegate is needed to commit and close an editor as the view
    // would.
    QAbstractItemDelegate* delegate = list.itemDelegateForColumn(1);
    // Looks the row up at each use, so no row pointer is kept while an edit may change the list.
    const auto item = [&](const char* name) { return grid.ItemOf(*grid.Model().Find(name)); };

    const struct {
        const char* name;
        int min, max;
        QString typed;
        // The two out-of-range entries leave this empty: 999 and 7 must end within the limits, but
        // the test does not fix where.
        QString shown; // empty: any value in range
    } spins[] = {
        {"Height", 50, 300, QStringLiteral("120"), QStringLiteral("120")},
        {"Height", 50, 300, QStringLiteral("999"), {}},
        {"Width", 50, 200, QStringLiteral("abc"), QStringLiteral("150")},
        {"Width", 50, 200, QStringLiteral("7"), {}},
    };
    for (const auto& c : spins) {
        list.setCurrentItem(item(c.name));
        list.editItem(item(c.name), 1);
        // Finds the open editor among the list's children, which works only if the editor of the
        // round before is gone.
        auto* spin = list.findChild<QSpinBox*>();
        ASSERT_TRUE(spin) << c.name;
        EXPECT_EQ(spin->minimum(), c.min);
        EXPECT_EQ(spin->maximum(), c.max);
        // With everything selected, the first accepted character replaces the old value instead of
        // being added to it. For "abc" none is accepted, and Width stays at 150.
        spin->selectAll();
        for (QChar ch : c.typed) {
            // The key code is 0 because the event's text is what the editor reads.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(spin->focusProxy() ? spin->focusProxy() : spin, &key);
        }
        // Commit comes before close, because the value is read from the editor while it still
        // exists.
        emit delegate->commitData(spin);
        emit delegate->closeEditor(spin);
        // The view deletes its editor later, through a DeferredDelete event that plain event
        // processing may leave waiting. Sending it now keeps findChild from returning the old spin
        // box in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle();
        // std::get throws if the property no longer holds a long, so this also checks that editing
        // kept the value's type.
        const long value = std::get<long>(grid.Model().Find(c.name)->Value());
        EXPECT_GE(value, c.min) << c.name << " " << c.typed.toStdString();
        EXPECT_LE(value, c.max) << c.name << " " << c.typed.toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(item(c.name)->text(1), c.shown) << c.typed.toStdString();
        }
    }
    EXPECT_TRUE(item("Height")->font(1).bold());
    // Only Height was edited, yet its parent turns bold too, as the parent's value is made of its
    // parts. Caption was not touched and stays plain.
    EXPECT_TRUE(item("Window Size")->font(1).bold());
    EXPECT_FALSE(item("Caption")->font(1).bold());

    // Picking "Thin" from the border's list is taken at once; the list has no free text.
    list.editItem(item("Border"), 1);
    auto* border = list.findChild<QComboBox*>();
    ASSERT_TRUE(border);
    EXPECT_FALSE(border->isEditable());
    EXPECT_EQ(border->count(), 4);
    border->setCurrentIndex(border->findText(QStringLiteral("Thin")));
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the test sends it.
    emit border->activated(border->currentIndex());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(item("Border")->text(1), QStringLiteral("Thin"));
    EXPECT_TRUE(item("Border")->font(1).bold());

    // "(Name)" opens no editor.
    list.editItem(item("(Name)"), 1);
    // The editors opened before were deleted above, so a line edit found here could only belong to
    // "(Name)".
    EXPECT_FALSE(list.findChild<QLineEdit*>());
}

TEST_F(ShellTest, CancelledChoosersLeaveValuesAndAcceptedOnesChangeThem)
{
    ASSERT_TRUE(Start());
    Frame().show();
    Settle();
    CPropertyGridCtrl& grid = Frame().PropertiesPane().PropertyGrid();
    // References into the grid's model, used through both rounds of choosers so that the old and
    // new values come from the same properties.
    CGridProperty& font = *grid.Model().Find("Font");
    CGridProperty& colour = *grid.Model().Find("Window Color");
    CGridProperty& icon = *grid.Model().Find("Icon");
    CGridProperty& folder = *grid.Model().Find("Folder");
    // The file chooser needs an existing file to select.
    const std::string ico = WriteFile(QStringLiteral("app.ico"), "x");
    EXPECT_EQ(std::get<std::string>(folder.Value()), QDir::homePath().toStdString());

    // The runner below refers to this variable, so changing it later turns the same runner from
    // cancelling to accepting.
    int answer = QDialog::Rejected;
    QStringList seen;
    // Runs in place of showing the dialog. It makes a choice in the dialog even when it will
    // answer Rejected, so the first round shows that a choice made and then cancelled is dropped.
    grid.SetDialogRunner([&](QDialog& dialog) {
        if (auto* d = qobject_cast<QFontDialog*>(&dialog))
            d->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
        else if (auto* d = qobject_cast<QColorDialog*>(&dialog))
            d->setCurrentColor(QColor(1, 2, 3));
        else if (auto* d = qobject_cast<QFileDialog*>(&dialog)) {
            // Both the icon and the folder use a file dialog and add two entries each. The icon
            // comes first in chooseAll, so entries 0 and 1 are its filters and suffix.
            seen << d->nameFilters().join(QStringLiteral(";;")) << d->defaultSuffix();
            // The folder property's dialog is told from the icon's by its mode, as both have the
            // same class.
            if (d->fileMode() == QFileDialog::Directory)
                d->setDirectory(m_dir.path());
            else
                d->selectFile(QString::fromStdString(ico));
        }
        return answer;
    });
    const auto chooseAll = [&] {
        grid.ChooseFont(font);
        grid.ChooseColour(colour);
        grid.ChooseFile(icon);
        grid.ChooseFolder(folder);
    };
    // The formatted values in the order font, colour, icon, folder; the comparison after the
    // cancelled round uses the same order.
    const QStringList before = {QString::fromStdString(font.FormatValue()), QString::fromStdString(colour.FormatValue()),
                                QString::fromStdString(icon.FormatValue()), QString::fromStdString(folder.FormatValue())};
    chooseAll();
    EXPECT_EQ((QStringList{QString::fromStdString(font.FormatValue()), QString::fromStdString(colour.FormatValue()),
                           QString::fromStdString(icon.FormatValue()), QString::fromStdString(folder.FormatValue())}),
              before);
    EXPECT_FALSE(grid.ItemOf(font)->font(1).bold());
    // value() gives an empty string for a missing entry, so the check fails in an orderly way if
    // no file dialog came up.
    EXPECT_EQ(seen.value(0), QStringLiteral("Icon Files (*.ico);;All Files (*)"));
    EXPECT_EQ(seen.value(1), QStringLiteral("ico"));

    answer = QDialog::Accepted;
    chooseAll();
    EXPECT_EQ(font.FormatValue(), "DejaVu Sans Mono(14)");
    EXPECT_EQ(colour.FormatValue(), "1, 2, 3");
    EXPECT_EQ(icon.FormatValue(), ico);
    EXPECT_EQ(folder.FormatValue(), m_dir.path().toStdString());
    // All four now differ from the values they started with, and the bold type has to show it.
    for (const CGridProperty* p : {&font, &colour, &icon, &folder})
        EXPECT_TRUE(grid.ItemOf(*p)->font(1).bold()) << p->Name();

    // The colour's drop-down offers "Default", the button-face colour, and "Other...".
    QTreeWidget& list = grid.List();
    // The menu hangs on the cell's editor, so the editor must be open before the button can be
    // found.
    list.editItem(grid.ItemOf(colour), 1);
    auto* choices = list.findChild<QToolButton*>(QStringLiteral("ColourChoices"));
    ASSERT_TRUE(choices && choices->menu());
    const QList<QAction*> items = choices->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Other..."));
    // The colour was set to 1, 2, 3 above, so going back to the automatic colour is a visible
    // change.
    items[0]->trigger();
    EXPECT_EQ(std::get<GridColour>(colour.Value()), colour.AutomaticColour());
}

TEST_F(ShellTest, PropertiesLayoutSurvivesMinimisingNarrowAndWidePanesAndFontChanges)
{
    ASSERT_TRUE(Start());
    Frame().show();
    Settle();
    CPropertiesWnd& pane = Frame().PropertiesPane();
    QWidget& body = *pane.widget();
    // Reads the geometry anew at each call. The three widgets must follow one another without a
    // gap, start at the top, end at the bottom and, for the combo box and the grid, fill the
    // width.
    const auto stacked = [&] {
        const QRect combo = pane.ObjectCombo().geometry(), bar = pane.ToolBar().geometry(),
                    grid = pane.PropertyGrid().geometry();
        return combo.top() == 0 && bar.top() == combo.bottom() + 1 && grid.top() == bar.bottom() + 1 &&
               grid.bottom() == body.height() - 1 && combo.width() == body.width() && grid.width() == body.width();
    };
    EXPECT_TRUE(stacked());
    // Names and values share the list's width.
    const QTreeWidget& list = pane.PropertyGrid().List();
    const int nameWidth = list.columnWidth(0);
    // Between two and three fifths: for a viewport of 200 pixels the name column may be 80 to 120
    // wide.
    EXPECT_GE(nameWidth, list.viewport()->width() * 2 / 5);
    EXPECT_LE(nameWidth, list.viewport()->width() * 3 / 5);
    EXPECT_EQ(nameWidth + list.columnWidth(1), list.viewport()->width()) << "nothing to scroll sideways";
    // Kept to see that minimising does not squeeze the layout for good.
    const QRect gridBefore = pane.PropertyGrid().geometry();
    Frame().showMinimized();
    Settle();
    Frame().showNormal();
    Settle();
    EXPECT_EQ(pane.PropertyGrid().geometry(), gridBefore);

    // Resizes the pane's body directly, past what docking would normally give: far too narrow for
    // the toolbar, and then very wide.
    for (int width : {1, 40, 3000}) {
        body.resize(width, 400);
        Settle();
        EXPECT_TRUE(stacked()) << width;
    }

    // The desktop's font changes (Qt then sets the application's font).
    const QFont saved = QApplication::font();
    QFont big = saved;
    // Six points larger, so the new size cannot be mistaken for the old one.
    big.setPointSize(saved.pointSize() + 6);
    QApplication::setFont(big);
    Settle();
    EXPECT_EQ(pane.PropertyGrid().List().font().pointSize(), big.pointSize());
    EXPECT_EQ(pane.ObjectCombo().font().pointSize(), big.pointSize());
    EXPECT_TRUE(stacked());
    // The application's font is shared by all tests in the process, so it has to be put back.
    QApplication::setFont(saved);
}

TEST_F(ShellTest, FoldMarksOfThePaneTreesReadInEveryLook)
{
    ASSERT_TRUE(Start());
    for (UINT look : {ID_VIEW_APPLOOK_OFF_2007_BLACK, ID_VIEW_APPLOOK_OFF_2007_BLUE}) {
        ASSERT_TRUE(Run(look));
        Settle();
        // The three trees are of different classes; the casts give the list one common pointer
        // type. The check compares palette colours, not painted pixels.
        for (const QTreeView* tree : {static_cast<QTreeView*>(&Frame().ClassView().Tree()),
                                      static_cast<QTreeView*>(&Frame().FileView().Tree()),
                                      static_cast<QTreeView*>(&Frame().PropertiesPane().PropertyGrid().List())})
            EXPECT_EQ(tree->palette().color(QPalette::WindowText), tree->palette().color(QPalette::Text))
                << look << " " << tree->objectName().toStdString();
    }
}
