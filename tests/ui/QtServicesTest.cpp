/*
 * Tests the Qt versions of three services: stored settings, the clipboard and the message and file
 * dialogs. The settings are written through one profile object and read back through another or
 * straight from QSettings, and clipboard text is also compared with the system's own. Message
 * boxes are built and clicked without being run, so no test waits for a user. Only the file dialog
 * is shown, because its column widths depend on a real layout.
 */
#include "platform/qt/CQtClipboard.h"
#include "platform/qt/CQtProfile.h"
#include "platform/qt/CQtPromptService.h"
#include "support/QtWaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Decodes literals as UTF-8, which the Chinese texts below need.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(QtProfile, ValuesSurviveAFreshProfileUnderTheApplicationsKey)
{
    {
        // The inner scope destroys this profile after its Flush, so the values read below come
        // from the store and not from this object's memory.
        CQtProfile profile;
        // The test program points every settings path at a temporary folder.
        EXPECT_TRUE(profile.Settings().fileName().contains(
            Q("Local AppWizard-Generated Applications/Brisk")));
        profile.WriteProfileInt("Workspace", "ApplicationLook", 217);
        profile.WriteProfileString("Recent File List", "File1", "/tmp/路径 with spaces/a.c");
        // The \\n is a backslash followed by an n, not a line break. Together with the quotes it
        // shows that the store's own escaping leaves the text unchanged.
        profile.WriteProfileString("CrystalEdit\\Find", "FindWhat", "x = \"y\";\\n");
        profile.Flush();
    }
    CQtProfile again;
    // The default, 210, differs from the stored 217, so a value that was not found cannot pass for
    // one that was.
    EXPECT_EQ(again.GetProfileInt("Workspace", "ApplicationLook", 210), 217);
    EXPECT_EQ(again.GetProfileString("Recent File List", "File1"), "/tmp/路径 with spaces/a.c");
    EXPECT_EQ(again.GetProfileString("CrystalEdit\\Find", "FindWhat"), "x = \"y\";\\n");
    // A backslash in a section is a level of nesting, as in the settings of earlier versions.
    EXPECT_TRUE(again.Settings().childGroups().contains(Q("CrystalEdit")));
    EXPECT_EQ(again.Settings().value(Q("CrystalEdit/Find/FindWhat")).toString(), Q("x = \"y\";\\n"));
}

TEST(QtProfile, MissingOrMalformedValuesGiveTheDefault)
{
    QTemporaryDir dir;
    CQtProfile profile(dir.filePath(Q("brisk.ini")));
    EXPECT_EQ(profile.GetProfileInt("Nowhere", "Nothing", 42), 42);
    EXPECT_EQ(profile.GetProfileString("Nowhere", "Nothing", "dflt"), "dflt");
    // "ten" is not a number, so the default 7 comes back, while " -15 " is read as -15 in spite of
    // its blanks.
    profile.WriteProfileString("CrystalEdit\\PageSetup", "Left", "ten");
    EXPECT_EQ(profile.GetProfileInt("CrystalEdit\\PageSetup", "Left", 7), 7);
    profile.WriteProfileString("CrystalEdit\\PageSetup", "Top", " -15 ");
    EXPECT_EQ(profile.GetProfileInt("CrystalEdit\\PageSetup", "Top", 7), -15);
    profile.WriteProfileInt("", "TopLevel", 3);
    EXPECT_EQ(profile.GetProfileInt("", "TopLevel", 0), 3);
    // The backslash at the end of the section adds no empty level: "A\B\" with "c" gives A/B/c,
    // not A/B//c.
    EXPECT_EQ(CQtProfile::KeyFor("A\\B\\", "c"), Q("A/B/c"));
}

TEST(QtClipboard, TextRoundTripsAsUtf8)
{
    CQtClipboard clipboard;
    const std::string text = "int 主函数(void)\r\n{\treturn 0; }";
    ASSERT_TRUE(clipboard.SetText(text));
    EXPECT_TRUE(clipboard.HasText());
    std::string back;
    ASSERT_TRUE(clipboard.GetText(back));
    EXPECT_EQ(back, text);
    // Reads the system clipboard directly, so the round trip cannot succeed on text kept only
    // inside the object.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(text));
}

// Paste's state is asked after every key: the answer comes from the clipboard's change
// signal, and the system is asked once per change, not once per question.
TEST(QtClipboard, HasTextAsksTheSystemOncePerChange)
{
    struct CCountingClipboard : CQtClipboard {
        int nAsked = 0;
        // Counts the real questions and still passes them on, so HasText gives the system's true
        // answer.
        bool AskSystemHasText() override
        {
            ++nAsked;
            return CQtClipboard::AskSystemHasText();
        }
    } clipboard;
    QClipboard* system = QGuiApplication::clipboard();
    system->setText(Q("first"));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(clipboard.HasText());
    EXPECT_EQ(clipboard.nAsked, 1);

    struct Step {
        const char* name;
        std::function<void()> change;
        bool bHasText;
    };
    const Step steps[] = {
        {"cleared by another program", [&] { system->clear(); }, false},
        {"text from another program", [&] { system->setText(Q("二")); }, true},
        {"an image only", [&] {
             // The data offers image/png and no text, so HasText must turn false. setMimeData
             // takes ownership, so data is not deleted here.
             auto* data = new QMimeData;
             data->setData(Q("image/png"), QByteArray("\x89PNG"));
             system->setMimeData(data);
         }, false},
        {"copied here", [&] { clipboard.SetText("三"); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        // Reset after the change, so the count covers the two questions that follow: the first
        // must ask the system and the second reuse its answer. A count of 0 would mean a stale
        // answer or one fetched too early.
        clipboard.nAsked = 0;
        EXPECT_EQ(clipboard.HasText(), s.bHasText);
        EXPECT_EQ(clipboard.HasText(), s.bHasText);
        EXPECT_EQ(clipboard.nAsked, 1);
    }
}

TEST(QtPromptService, MessageBoxButtonsIconsAndAnswersFollowTheStyle)
{
    struct Case {
        unsigned type;
        QMessageBox::Icon icon;
        std::vector<const char*> buttons; // in order, first is the default
        // Runs parallel to buttons: answers[i] is what pressing buttons[i] must return.
        std::vector<int> answers;
        int closedAnswer; // Esc or the window's close button
    };
    // Closing a box gives IDCANCEL where there is a cancel button, IDNO for a plain yes and no,
    // and IDOK when OK is the only button.
    const std::vector<Case> cases{
        {MB_OK, QMessageBox::NoIcon, {"确定"}, {IDOK}, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning, {"确定"}, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Information, {"确定", "取消"},
         {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Question, {"是(&Y)", "否(&N)", "取消"},
         {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONSTOP, QMessageBox::Critical, {"是(&Y)", "否(&N)"}, {IDYES, IDNO}, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (size_t pressed = 0; pressed < c.buttons.size(); ++pressed) {
            // A new box for each button, since a box remembers which one was clicked. The tags in
            // the text must stay visible as plain text, and the empty caption gives the
            // application's name.
            const auto box = CQtPromptService::CreateMessageBox("<b>not bold</b>", "", c.type, nullptr);
            EXPECT_EQ(box->windowTitle(), Q("Brisk"));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), c.icon);
            const QList<QAbstractButton*> buttons = box->buttons();
            ASSERT_EQ(buttons.size(), qsizetype(c.buttons.size()));
            QStringList texts;
            for (QAbstractButton* b : buttons)
                texts.push_back(b->text());
            // Looked up by text and not by position, because Qt arranges message box buttons to
            // suit the platform.
            for (const char* expected : c.buttons)
                EXPECT_TRUE(texts.contains(Q(expected))) << expected;
            EXPECT_EQ(box->defaultButton()->text(), Q(c.buttons.front()));
            // Nothing has been clicked yet, which is the state a box is left in by Esc or its
            // close button.
            EXPECT_EQ(CQtPromptService::AnswerOf(*box, c.type), c.closedAnswer);
            for (QAbstractButton* b : buttons)
                if (b->text() == Q(c.buttons[pressed]))
                    b->click();
            EXPECT_EQ(CQtPromptService::AnswerOf(*box, c.type), c.answers[pressed]);
        }
    }
    const auto captioned = CQtPromptService::CreateMessageBox("t", "Tarn C", MB_OK, nullptr);
    EXPECT_EQ(captioned->windowTitle(), Q("Tarn C"));
}

TEST(QtPromptService, SaveDialogAppendsTheFiltersExtension)
{
    // The extension comes from the filter's pattern: *.c gives c, while *.* and an empty filter
    // name none, so no suffix is added.
    EXPECT_EQ(CQtPromptService::DefaultSuffix("Brisk Files (*.c)"), Q("c"));
    EXPECT_EQ(CQtPromptService::DefaultSuffix("All Files (*.*)"), QString());
    EXPECT_EQ(CQtPromptService::DefaultSuffix(""), QString());
}

// The chooser's detail view shows every column whole: name, size, type and date.
TEST(QtPromptService, FileDialogsShowEveryColumnWhole)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(Q("一个相当长的文件名 with a long name.c")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog dialog(nullptr, Q("打开"), dir.path(), Q("C Files (*.c)"));
    // A native dialog would have no Qt tree view for findChild to return.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    CQtPromptService::FitFileDialog(dialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(Q("treeView"));
    ASSERT_TRUE(view);
    // The folder is read in the background.
    ASSERT_TRUE(SpinUntil([&] { return view->model()->rowCount(view->rootIndex()) > 0; }));
    // The rows have arrived; this lets the layout work they caused finish before widths are
    // measured.
    QApplication::processEvents();
    QHeaderView* header = view->header();
    ASSERT_GE(header->count(), 4);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        // Position plus size is the column's right edge, which must lie within the viewport, so
        // that no sideways scrolling is needed.
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), view->viewport()->width());
        // The name column is checked only for its edge; its text is not measured, as a file name
        // can be of any length.
        if (column == 0)
            continue;
        const QString text = view->model()->index(0, column, view->rootIndex()).data().toString();
        EXPECT_LE(view->fontMetrics().horizontalAdvance(text), header->sectionSize(column)) << text.toStdString();
    }
    dialog.hide();
}
