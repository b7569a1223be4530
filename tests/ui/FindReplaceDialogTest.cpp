// The Find and Replace dialogs as Qt dialogs: opened by their keys, laid out from dialog
// units, mnemonics in place, driven through their controls.

#include "ShellFixture.h"

#include "editor/CCrystalEditView.h"
#include "editor/EditorDialogs.h"
#include "platform/qt/CQtDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Returns after the key is handled; for a key that opens a dialog, that is after the dialog runner
// has finished with it.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
}

// Looks the control up by its object name, "control" plus the id. The result is null when there is
// no such control or it is not a T.
template <class T>
T* Find(QDialog& dialog, int id)
{
    return dialog.findChild<T*>(QStringLiteral("control%1").arg(id));
}

// Joins the lines with "\n" and adds none after the last, whatever line ends the buffer keeps.
std::string TextOf(const CCrystalTextBuffer& buf)
{
    std::string out;
    for (int i = 0; i < buf.LineCount(); ++i)
        out += std::string(i ? "\n" : "") + std::string(buf.LineView(i));
    return out;
}

} // namespace

TEST_F(ShellTest, FindAndReplaceDialogsOpenByTheirKeysAndWork)
{
    ASSERT_TRUE(Start());
    auto* child = dynamic_cast<CChildFrame*>(Frame().ActiveChild());
    ASSERT_TRUE(child);
    auto* view = dynamic_cast<CCrystalEditView*>(child->View());
    ASSERT_TRUE(view);
    QWidget* viewWidget = child->ViewWidget();
    CBriskDoc* doc = ActiveDoc();
    // The two words "count" start at columns 4 and 12 of the first line; the selections checked
    // below are these places.
    Edit(*doc, "int count = count + 1;\r\nint x;");

    std::function<void(QDialog&)> drive;
    int nDialogs = 0;
    // Takes the place of the modal loop and hands back the dialog's result. It holds drive by
    // reference, so assigning a new function to drive scripts the next dialog without setting the
    // runner again.
    m_app->SetDialogRunner([&](QDialog& dialog) {
        ++nDialogs;
        EXPECT_TRUE(view->m_bKeepSelectionShown);  // the found text stays visible behind
        drive(dialog);
        return dialog.result();
    });

    drive = [&](QDialog& dialog) {
        auto* qt = dynamic_cast<CQtDialog*>(&dialog);
        ASSERT_TRUE(qt);
        EXPECT_EQ(dialog.windowTitle(), "Find");
        // 236 x 62 dialog units, controls at their places.
        const QSize base = qt->BaseUnits();
        // Four horizontal units make one base width and eight vertical units one base height: with
        // a base of 8 x 16 pixels the dialog is 472 x 124. Multiplying comes first, since 62 / 8
        // alone would be cut to 7.
        EXPECT_EQ(dialog.size(), QSize(236 * base.width() / 4, 62 * base.height() / 8));
        auto* edit = Find<QLineEdit>(dialog, IDC_EDIT_TEXT);
        auto* next = Find<QPushButton>(dialog, IDOK);
        ASSERT_TRUE(edit && next);
        EXPECT_EQ(edit->geometry(), qt->ToPixels(47, 7, 128, 12));
        EXPECT_TRUE(next->isDefault());
        // Nothing to search for yet; the button comes alive once the edit box has text.
        EXPECT_FALSE(next->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>(dialog, IDC_EDIT_DIRECTION_DOWN)->isChecked());
        // Mnemonics: the label leads to the edit box, buttons carry Alt+letter.
        bool bBuddy = false;
        // The "&" marks the mnemonic, and the buddy is the control that gets the focus when it is
        // pressed.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            bBuddy = bBuddy || (label->text() == "Fi&nd what:" && label->buddy() == edit);
        EXPECT_TRUE(bBuddy);
        EXPECT_EQ(next->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F));
        EXPECT_EQ(Find<QCheckBox>(dialog, IDC_EDIT_MATCH_CASE)->shortcut(),
                  QKeySequence(Qt::ALT | Qt::Key_C));

        edit->setText("count");
        EXPECT_TRUE(next->isEnabled());
        Find<QCheckBox>(dialog, IDC_EDIT_WHOLE_WORD)->click();
        next->click();
        EXPECT_EQ(dialog.result(), int(IDOK));
    };
    SendKey(viewWidget, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(nDialogs, 1);
    EXPECT_EQ(view->SelFrom(), CPoint(4, 0));
    EXPECT_EQ(view->SelTo(), CPoint(9, 0));
    EXPECT_FALSE(view->m_bKeepSelectionShown);
    // F3 repeats the search without a dialog and goes on from the found word to the second one at
    // column 12.
    SendKey(viewWidget, Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(view->SelFrom(), CPoint(12, 0));

    drive = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Replace");
        auto* skip = Find<QPushButton>(dialog, IDC_EDIT_SKIP);
        ASSERT_TRUE(skip);
        EXPECT_TRUE(skip->isDefault());
        EXPECT_FALSE(Find<QRadioButton>(dialog, IDC_EDIT_SCOPE_SELECTION)->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>(dialog, IDC_EDIT_SCOPE_WHOLE_FILE)->isChecked());
        Find<QLineEdit>(dialog, IDC_EDIT_TEXT)->setText("count");
        Find<QLineEdit>(dialog, IDC_EDIT_REPLACE_WITH)->setText("total");
        // Replace All works while the dialog stays open, so closing it with Cancel afterwards
        // keeps the replacements.
        Find<QPushButton>(dialog, IDC_EDIT_REPLACE_ALL)->click();
        EXPECT_EQ(dialog.result(), 0);  // still open: nothing ended it
        Find<QPushButton>(dialog, IDCANCEL)->click();
        EXPECT_EQ(dialog.result(), int(IDCANCEL));
    };
    // Emptied so that the count below covers the boxes of the Replace run alone.
    m_prompts.boxes.clear();
    // Leaves the word F3 selected and goes back to the start of the text. With nothing selected,
    // the dialog offers the whole file and not the selection as its scope.
    SendKey(viewWidget, Qt::Key_Home, Qt::ControlModifier);
    SendKey(viewWidget, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(nDialogs, 2);
    EXPECT_EQ(TextOf(doc->m_textBuffer), "int total = total + 1;\nint x;");
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    // The message comes up even though both words were replaced.
    EXPECT_EQ(m_prompts.boxes[0].text, "Cannot find string\"count\"");
    // The replacement is kept under the Replace section, the search text under Find.
    EXPECT_EQ(m_profile->GetProfileString("CrystalEdit\\Replace", "ReplaceWith"), "total");
    EXPECT_EQ(m_profile->GetProfileString("CrystalEdit\\Find", "FindWhat"), "count");

    // One Undo takes the whole Replace All back.
    SendKey(viewWidget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(doc->m_textBuffer), "int count = count + 1;\nint x;");
}
