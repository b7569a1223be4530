/*
 * Drives a started main frame through its menus, toolbars and customisation dialog without a user.
 * Commands are looked up by id among the menus' actions, after aboutToShow has been emitted or the
 * menu really opened, because that is when an item's visibility is settled. Tests of what is kept
 * stop the program and start it again on the same INI file in the fixture's temporary folder.
 * Tests of shortened menus clear m_bFullMenus before Start, since Start writes that flag to the
 * profile before the program reads it.
 */
#include "ShellFixture.h"

#include "frame/CCustomizeDialog.h"
#include "frame/CMenuBuilder.h"
#include "frame/CUserToolbar.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Searches depth first and returns the first match. An action that holds a pop-up is never matched
// itself, only its contents are. Hidden items are found too, so a result says nothing about
// visibility.
QAction* FindAny(QMenu& menu, UINT id)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindAny(*sub, id))
                return found;
        } else if (CMenuBuilder::CommandOf(action) == id) {
            return action;
        }
    }
    return nullptr;
}

// Opens a menu bar menu and its pop-ups as the user would see them.
void OpenAll(QMenu& menu)
{
    // The signal comes first because its handlers decide which items show, and the loop below
    // enters only visible pop-ups. Nothing appears on the screen.
    emit menu.aboutToShow();
    for (QAction* action : menu.actions())
        if (action->menu() && action->isVisible())
            OpenAll(*action->menu());
}

// The item returned may be hidden, so callers check isVisible themselves. Menus after the one with
// the match are not opened; null means that no menu has the id.
QAction* ShownItem(CMainFrame& frame, UINT id)
{
    for (QMenu* menu : frame.MenuBarMenus()) {
        OpenAll(*menu);
        if (QAction* action = FindAny(*menu, id))
            return action;
    }
    return nullptr;
}

// Each menu's expand item, where it has one.
int ExpandItems(CMainFrame& frame)
{
    int count = 0;
    for (QMenu* menu : frame.MenuBarMenus()) {
        OpenAll(*menu);
        QAction* expand = CMenuPersonalizer::ExpandItem(*menu);
        // The conditional covers the whole "expand && visible" test, so a menu without an expand
        // item, or with a hidden one, adds 0.
        count += expand && expand->isVisible() ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_F(ShellTest, PersonalisedMenusShowBasicAndUsedCommandsFirst)
{
    m_bFullMenus = false;
    ASSERT_TRUE(Start());
    struct SCase {
        UINT id;
        bool bShown;
    };
    // The first six commands show before they were ever used; the last six wait behind the expand
    // item.
    const SCase cases[] = {
        {ID_FILE_NEW, true},      {ID_FILE_SAVE, true},        {ID_EDIT_CUT, true},
        {ID_EDIT_UNDO, true},     {ID_VIEW_STATUS_BAR, true},  {ID_VIEW_APPLOOK_OFF_2007_BLUE, true},
        {ID_FILE_CLOSE, false},   {ID_FILE_SAVE_AS, false},    {ID_EDIT_COPY, false},
        {ID_EDIT_SELECT_ALL, false}, {ID_VIEW_APPLOOK_VS_2008, false}, {ID_WINDOW_NEW, false},
    };
    for (const SCase& c : cases) {
        QAction* action = ShownItem(Frame(), c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->isVisible(), c.bShown) << c.id;
    }
    EXPECT_GT(ExpandItems(Frame()), 0);

    // Hovering the expand item shows the whole menu.
    QMenu* edit = Frame().MenuBarMenus()[1];
    // Opening the menu again puts it in its shortened state, so the hover below has something to
    // expand.
    emit edit->aboutToShow();
    CMenuPersonalizer::ExpandItem(*edit)->hover();
    EXPECT_TRUE(FindAny(*edit, ID_EDIT_COPY)->isVisible());
    EXPECT_FALSE(CMenuPersonalizer::ExpandItem(*edit)->isVisible());
    // An expansion lasts for one opening only: the next aboutToShow hides the unused commands
    // again.
    emit edit->aboutToShow();
    EXPECT_FALSE(FindAny(*edit, ID_EDIT_COPY)->isVisible());

    // A used command shows from then on, also after a restart; "reset" forgets it.
    Run(ID_EDIT_SELECT_ALL);
    // Run goes straight to the frame's command routing, so a command counts as used even when no
    // menu item was clicked.
    EXPECT_TRUE(ShownItem(Frame(), ID_EDIT_SELECT_ALL)->isVisible());
    Stop();
    // Start writes the short-menu setting again but no usage, so the item can show below only if
    // its use was kept in the profile.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(ShownItem(Frame(), ID_EDIT_SELECT_ALL)->isVisible());
    {
        CCustomizeDialog dialog(Frame());
        EXPECT_FALSE(dialog.FullMenusOption()->isChecked());
        dialog.ResetMenuUsage();
        // ShownItem emits aboutToShow again, which is when the reset becomes visible in the menu.
        EXPECT_FALSE(ShownItem(Frame(), ID_EDIT_SELECT_ALL)->isVisible());
        dialog.FullMenusOption()->setChecked(true);
    }
    for (const SCase& c : cases)
        EXPECT_TRUE(ShownItem(Frame(), c.id)->isVisible()) << c.id;
    // With full menus nothing is held back, so no menu may still offer to expand.
    EXPECT_EQ(ExpandItems(Frame()), 0);
}

TEST_F(ShellTest, UserToolbarsAreMadeFilledRemovedAndKept)
{
    ASSERT_TRUE(Start());
    // Replaces the runner that Start installed. Each dialog is accepted at once, and the rename
    // prompt, known by its title, gets its new text first. The next Start creates a new program
    // with the usual runner.
    m_app->SetDialogRunner([](QDialog& dialog) {
        if (auto* input = qobject_cast<QInputDialog*>(&dialog); input && input->windowTitle() == "重命名工具栏")
            input->setTextValue(QStringLiteral("我的工具"));
        return int(QDialog::Accepted);
    });
    {
        CCustomizeDialog dialog(Frame());
        dialog.NewToolbar();
        // Fatal on failure, because front() on an empty list is undefined.
        ASSERT_EQ(Frame().Toolbars().UserToolbars().size(), 1u);
        CUserToolbar& bar = *Frame().Toolbars().UserToolbars().front();
        EXPECT_EQ(bar.Id(), CUserToolbar::kFirstId);
        EXPECT_EQ(bar.windowTitle(), QStringLiteral("自定义 1"));
        // The new bar becomes the current choice, so the commands added below go to it and not to
        // the bar at index 0.
        EXPECT_EQ(dialog.ToolbarChoice()->currentIndex(), 1);
        dialog.CommandList()->setCurrentRow(0);
        dialog.AddSelectedCommand();
        dialog.AddSelectedCommand();
        dialog.ButtonList()->setCurrentRow(0);
        dialog.RemoveSelectedButton();
        // Two additions and one removal leave one button: a command may stand on a bar twice, and
        // removal takes only the selected one.
        EXPECT_EQ(bar.Buttons(), std::vector<UINT>{ID_FILE_NEW});
        // The new bar carries the customise button, and the bars menu lists it.
        EXPECT_NE(bar.CustomizeButton(), nullptr);
        // As a child of the bar, the button is deleted together with it.
        EXPECT_EQ(bar.CustomizeButton()->parent(), &bar);
        // User bars begin at row 2; the two rows before them remain even when the last user bar is
        // deleted, as checked further down.
        dialog.BarList()->setCurrentRow(2);
        dialog.RenameSelectedToolbar();
        EXPECT_EQ(bar.windowTitle(), QStringLiteral("我的工具"));
    }
    // createPopupMenu hands the menu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> bars(Frame().createPopupMenu());
    EXPECT_NE(FindAny(*bars, CUserToolbar::kFirstId), nullptr);
    EXPECT_EQ(FindAny(*bars, CUserToolbar::kFirstId)->text(), QStringLiteral("我的工具"));
    // Freed before Stop destroys the frame. Were the menu a child of the frame, it would otherwise
    // be deleted twice.
    bars.reset();

    // The bars are saved while the frame still exists; Stop then destroys the program and flushes
    // the profile.
    Frame().SaveWorkspace();
    Stop();
    ASSERT_TRUE(Start());
    ASSERT_EQ(Frame().Toolbars().UserToolbars().size(), 1u);
    EXPECT_EQ(Frame().Toolbars().UserToolbars().front()->windowTitle(), QStringLiteral("我的工具"));
    EXPECT_EQ(Frame().Toolbars().UserToolbars().front()->Buttons(), std::vector<UINT>{ID_FILE_NEW});

    // At most ten; a deleted one is gone after the next start too.
    for (int i = 0; i < 12; ++i)
        Frame().Toolbars().CreateUserToolbar(QStringLiteral("t%1").arg(i));
    // One bar is left from before, so nine of the twelve calls reach the limit of ten and the
    // other three add nothing.
    EXPECT_EQ(Frame().Toolbars().UserToolbars().size(), 10u);
    EXPECT_EQ(Frame().Toolbars().NewUserToolbar(), nullptr);
    {
        CCustomizeDialog dialog(Frame());
        for (int i = 0; i < 10; ++i) {
            // Deleting a bar moves the following ones up, so row 2 is the next user bar on each
            // pass. The selection is set anew each time.
            dialog.BarList()->setCurrentRow(2);
            dialog.DeleteSelectedToolbar();
        }
        EXPECT_EQ(dialog.BarList()->count(), 2);
    }
    // Saving with no user bars must also clear the ten-bar state, or the old bar saved earlier
    // would come back.
    Frame().SaveWorkspace();
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().Toolbars().UserToolbars().empty());
}

TEST_F(ShellTest, UserImagesLoadOnlyFromAUsableFileInTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    // The images are looked up by a relative name, so the process moves to the temporary folder.
    // WriteFile uses the same folder, which lets the undecodable file below take the place of the
    // picture.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    struct SCase {
        const char* what;
        QSize size; // empty: no file
        int expected;
    };
    // A cell is 16 pixels wide, so a strip of 48 gives 48 / 16 = 3 images. The oversized picture
    // needs 720 * 400 * 3 = 864000 bytes for its pixels alone and yields none, though it is a
    // valid BMP.
    const SCase cases[] = {
        {"absent", QSize(), 0},
        {"strip of three cells", QSize(48, 15), 3},
        {"oversized file", QSize(720, 400), 0}, // 864000 bytes as 24-bit BMP
    };
    for (const SCase& c : cases) {
        // Each case begins without the file of the case before it.
        QFile::remove(QStringLiteral("UserImages.bmp"));
        if (!c.size.isEmpty()) {
            QImage image(c.size, QImage::Format_RGB888);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(QStringLiteral("UserImages.bmp"), "BMP"));
        }
        // The images are read during start-up, so each case needs a start of its own.
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame().Toolbars().UserImages().GetCount(), c.expected) << c.what;
        Stop();
    }
    WriteFile(QStringLiteral("UserImages.bmp"), "not a picture");
    ASSERT_TRUE(Start());
    // A file that cannot be decoded counts as no images and does not stop the start-up.
    EXPECT_EQ(Frame().Toolbars().UserImages().GetCount(), 0);
    Stop();

    // A cell chosen for a user button is kept with the bar.
    QImage strip(QSize(32, 15), QImage::Format_RGB888);
    // A strip 32 wide holds two cells, numbered 0 and 1, so the image 1 chosen below is the last
    // one.
    strip.fill(Qt::blue);
    ASSERT_TRUE(strip.save(QStringLiteral("UserImages.bmp"), "BMP"));
    ASSERT_TRUE(Start());
    CUserToolbar* bar = Frame().Toolbars().CreateUserToolbar(QStringLiteral("图"));
    // The button is put on the bar before the dialog opens, so that row 0 of its button list
    // exists.
    Frame().Toolbars().SetButtonsOf(*bar, {ID_FILE_OPEN});
    {
        CCustomizeDialog dialog(Frame());
        dialog.ToolbarChoice()->setCurrentIndex(1);
        dialog.ButtonList()->setCurrentRow(0);
        EXPECT_TRUE(dialog.ImageChoice()->isEnabled());
        dialog.SetSelectedButtonImage(1);
    }
    Frame().SaveWorkspace();
    Stop();
    ASSERT_TRUE(Start());
    // The image is looked up by command id, not by the button's position.
    EXPECT_EQ(Frame().Toolbars().UserToolbars().front()->ImageOf(ID_FILE_OPEN), 1);
    Stop();
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
}

TEST_F(ShellTest, DocumentMenuListsAndActivatesDocuments)
{
    ASSERT_TRUE(Start());
    Run(ID_FILE_NEW);
    Run(ID_FILE_NEW);
    QMenu menu;
    Frame().FillDocumentMenu(menu);
    // One document is there from the start-up and the two commands add two more, which makes three
    // entries.
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Brisk1"));
    // The document made last is the active one, and the menu ticks it.
    EXPECT_TRUE(menu.actions()[2]->isChecked());
    menu.actions()[0]->trigger();
    EXPECT_EQ(ActiveDoc()->GetTitle(), "Brisk1");
    ASSERT_NE(Frame().DocumentMenuButton(), nullptr);
    EXPECT_NE(Frame().DocumentMenuButton()->menu(), nullptr);
}

TEST_F(ShellTest, AltDragMovesButtonsWithinAndBetweenToolbars)
{
    ASSERT_TRUE(Start());
    QToolBar& standard = *Frame().Toolbars().StandardToolBar();
    CUserToolbar& user = *Frame().Toolbars().CreateUserToolbar(QStringLiteral("拖放"));
    const std::vector<UINT> before = Frame().Toolbars().ButtonsOf(standard);

    // The target position counts the buttons as they stand before the move. Taking New from 0 to 3
    // in New, Open, Save, ... puts it before the fourth button, which gives Open, Save, New, ...
    EXPECT_TRUE(Frame().Toolbars().MoveToolbarButton(standard, 0, &standard, 3)); // New after Open, Save
    std::vector<UINT> moved = Frame().Toolbars().ButtonsOf(standard);
    EXPECT_EQ(moved[0], ID_FILE_OPEN);
    EXPECT_EQ(moved[2], ID_FILE_NEW);

    // New is now at index 2. It leaves the standard bar as it enters the user bar: a move, not a
    // copy.
    EXPECT_TRUE(Frame().Toolbars().MoveToolbarButton(standard, 2, &user, 0));
    EXPECT_EQ(user.Buttons(), std::vector<UINT>{ID_FILE_NEW});
    EXPECT_EQ(Frame().Toolbars().ButtonsOf(standard).size(), before.size() - 1);

    EXPECT_TRUE(Frame().Toolbars().MoveToolbarButton(user, 0, nullptr, 0)); // dropped outside
    EXPECT_TRUE(user.Buttons().empty());
    // The user bar is empty by now, so index 0 names no button and the move is refused.
    EXPECT_FALSE(Frame().Toolbars().MoveToolbarButton(user, 0, &standard, 0));
    // The customise button stays the last item of both bars.
    EXPECT_EQ(standard.widgetForAction(standard.actions().back()), Frame().findChild<QToolButton*>("CustomizeButton"));
    EXPECT_EQ(user.widgetForAction(user.actions().back()), user.CustomizeButton());
}

// A shortened menu shows in full once the pointer has rested on it, and at once when its title
// is double-clicked; the delay is an option of the customisation dialog, on at first.
TEST_F(ShellTest, ShortenedMenusExpandAfterADelayOrOnADoubleClick)
{
    m_bFullMenus = false;
    ASSERT_TRUE(Start());
    // The window must be visible, as the tests below open real pop-ups from its menu bar.
    Frame().show();
    Run(ID_COMPILE); // used once: 生成 shows 编译 and the expand item, 运行 waits behind it
    QMenu* build = Frame().MenuBarMenus().back();
    // An ASSERT inside a lambda returns from the lambda only, so the test itself goes on after a
    // failed opening. Checking 运行 here also proves that an earlier expansion did not outlast its
    // opening.
    const auto open = [&] {
        Frame().menuBar()->setActiveAction(build->menuAction()); // as a click on the title
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), build);
        ASSERT_FALSE(FindAny(*build, ID_RUN)->isVisible());
        ASSERT_TRUE(FindAny(*build, ID_COMPILE)->isVisible());
    };
    const auto close = [&] {
        build->hide();
        QApplication::processEvents();
    };

    // The pointer on the menu starts the wait; when it is over, the menu shows everything.
    open();
    build->setActiveAction(FindAny(*build, ID_COMPILE)); // hovered
    ASSERT_TRUE(CMenuPersonalizer::ExpandTimer(*build));
    EXPECT_EQ(CMenuPersonalizer::ExpandTimer(*build)->interval(), CMenuPersonalizer::kExpandDelayMs);
    // The handler is called directly instead of waiting for the timer; the interval was checked
    // just before.
    Frame().Personalizer().OnExpandDelay(*build);
    EXPECT_TRUE(FindAny(*build, ID_RUN)->isVisible());
    close();

    // A double click on the title: the second click reaches the open menu.
    open();
    const QPoint title = Frame().menuBar()->mapToGlobal(
        Frame().menuBar()->actionGeometry(build->menuAction()).center());
    // The open pop-up receives the mouse, so the event goes to the menu, with the title's position
    // converted to the menu's coordinates.
    QMouseEvent second(QEvent::MouseButtonDblClick, build->mapFromGlobal(QPointF(title)), QPointF(title),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(build, &second);
    EXPECT_TRUE(FindAny(*build, ID_RUN)->isVisible());
    // A click outside a pop-up would normally close it; this one must leave it open.
    EXPECT_TRUE(build->isVisible());
    close();

    // Without the option the pointer may rest as long as it likes.
    {
        CCustomizeDialog dialog(Frame());
        ASSERT_TRUE(dialog.DelayOption()->isChecked());
        EXPECT_TRUE(dialog.DelayOption()->isEnabled());
        dialog.DelayOption()->setChecked(false);
        // Full menus leave nothing to expand, so the delay option is disabled meanwhile. Clearing
        // the box again restores the shortened menus that open() expects.
        dialog.FullMenusOption()->setChecked(true);
        EXPECT_FALSE(dialog.DelayOption()->isEnabled());
        dialog.FullMenusOption()->setChecked(false);
    }
    open();
    build->setActiveAction(FindAny(*build, ID_COMPILE));
    // With the option off, hovering creates no timer at all, so there is no wait to run out.
    EXPECT_FALSE(CMenuPersonalizer::ExpandTimer(*build));
    close();
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().Personalizer().ExpandsAfterDelay());
}

// The letter of an item still behind the expand item chooses it at once, with no wait for
// the menu to grow; a letter that a shown item owns stays that item's.
TEST_F(ShellTest, AHiddenItemsLetterChoosesItInAShortenedMenu)
{
    m_bFullMenus = false;
    ASSERT_TRUE(Start());
    Frame().show();
    Run(ID_COMPILE);
    QMenu* build = Frame().MenuBarMenus().back();
    QAction* chosen = nullptr;
    QObject::connect(build, &QMenu::triggered, build, [&](QAction* action) { chosen = action; });
    // Opens the shortened menu, sends the letter to it as the active pop-up, and hides it, so that
    // each letter starts from the same state.
    const auto press = [&](Qt::Key key, const char* text) {
        Frame().menuBar()->setActiveAction(build->menuAction());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), build);
        EXPECT_FALSE(FindAny(*build, ID_RUN)->isVisible());
        QKeyEvent letter(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(build, &letter);
        QApplication::processEvents();
        build->hide();
        QApplication::processEvents();
    };
    press(Qt::Key_U, "u");
    EXPECT_EQ(chosen, FindAny(*build, ID_COMPILE));
    // The previous press left 编译 in chosen, so this passes only if the second letter really
    // triggered 运行.
    press(Qt::Key_R, "r");
    EXPECT_EQ(chosen, FindAny(*build, ID_RUN));
}

TEST_F(ShellTest, AClickThatExpandsAShortenedMenuOnlyExpandsIt)
{
    m_bFullMenus = false;
    ASSERT_TRUE(Start());
    Frame().show();
    QMenu* file = Frame().MenuBarMenus().front();
    Frame().menuBar()->setActiveAction(file->menuAction());
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), file);
    QAction* expand = CMenuPersonalizer::ExpandItem(*file);
    ASSERT_TRUE(expand && expand->isVisible());
    int nTriggered = 0;
    // Any item triggered while the menu is merely being expanded fails the test and is named in
    // the message.
    QObject::connect(file, &QMenu::triggered, file, [&](QAction* action) {
        ++nTriggered;
        ADD_FAILURE() << action->text().toStdString() << " ran";
    });
    // Moves the real cursor as well, so code that asks for the cursor position agrees with the
    // event. As Qt defines it, the held buttons include the left one on a press but not on its
    // release, and a move has no button of its own.
    const auto send = [&](QEvent::Type type, QPoint global) {
        QCursor::setPos(global);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, file->mapFromGlobal(QPointF(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(file, &event);
        QApplication::processEvents();
    };
    // The pointer comes to rest on », which expands the menu under it; the click there hits
    // whatever item slid under the pointer, and must do nothing.
    const QPoint on = file->mapToGlobal(file->actionGeometry(expand).center());
    send(QEvent::MouseMove, on);
    ASSERT_TRUE(FindAny(*file, ID_FILE_PAGE_SETUP)->isVisible());
    // Proves that the layout changed under the pointer; otherwise the click would merely hit the
    // expand item again.
    ASSERT_NE(file->actionAt(file->mapFromGlobal(on)), expand);
    send(QEvent::MouseButtonPress, on);
    send(QEvent::MouseButtonRelease, on);
    EXPECT_EQ(nTriggered, 0);
    EXPECT_TRUE(file->isVisible());

    // Once the pointer has moved on, a click chooses as usual.
    QAction* close = FindAny(*file, ID_FILE_CLOSE);
    // Read after the expansion, so it is the item's place in the full menu.
    const QPoint onClose = file->mapToGlobal(file->actionGeometry(close).center());
    // Removes the failing handler, since the next click is meant to trigger an item.
    QObject::disconnect(file, &QMenu::triggered, file, nullptr);
    QAction* chosen = nullptr;
    QObject::connect(file, &QMenu::triggered, file, [&](QAction* action) { chosen = action; });
    send(QEvent::MouseMove, onClose);
    send(QEvent::MouseButtonPress, onClose);
    send(QEvent::MouseButtonRelease, onClose);
    EXPECT_EQ(chosen, close);
}

// A label's "&" marks its mnemonic only when the label has a buddy; without one it shows.
TEST_F(ShellTest, CustomizationLabelsShowMnemonicsNotAmpersands)
{
    ASSERT_TRUE(Start());
    CCustomizeDialog dialog(Frame());
    int marked = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().contains(QLatin1Char('&')))
            continue;
        ++marked;
        EXPECT_TRUE(label->buddy()) << label->text().toStdString();
    }
    // The count keeps the loop from passing without having checked a label.
    EXPECT_EQ(marked, 2);
}

TEST_F(ShellTest, ClearingNumberedBookmarksCanBePutOnAToolbar)
{
    ASSERT_TRUE(Start());
    CBriskDoc* doc = ActiveDoc();
    // Gives three lines, numbered from 0, so the bookmarks go on "b" and "c".
    Edit(*doc, "a\r\nb\r\nc");
    doc->m_textBuffer.ChangeLineFlag(1, LINE_BOOKMARK(2), true, true);
    doc->m_textBuffer.ChangeLineFlag(2, LINE_BOOKMARK(7), true, true);
    CCustomizeDialog dialog(Frame());
    QListWidget* commands = dialog.CommandList();
    int row = -1;
    // The row is found by the command id stored with it, so the caption can be checked separately.
    for (int i = 0; i < commands->count(); ++i)
        if (commands->item(i)->data(Qt::UserRole).toUInt() == ID_EDIT_BM_CLEAR_NUMBERED)
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(commands->item(row)->text(), QStringLiteral("清除所有编号书签"));
    commands->setCurrentRow(row);
    // No toolbar is chosen first: the dialog starts on the standard bar, where the button is
    // looked for next.
    dialog.AddSelectedCommand();
    QAction* button = nullptr;
    for (QAction* action : Frame().findChild<QToolBar*>(QStringLiteral("StandardToolBar"))->actions())
        if (CMenuBuilder::CommandOf(action) == ID_EDIT_BM_CLEAR_NUMBERED)
            button = action;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("清除所有编号书签"));
    button->trigger();
    // LineWithFlag gives -1 when no line carries the flag, so both bookmarks are gone.
    EXPECT_EQ(doc->m_textBuffer.LineWithFlag(LINE_BOOKMARK(2)), -1);
    EXPECT_EQ(doc->m_textBuffer.LineWithFlag(LINE_BOOKMARK(7)), -1);
}
