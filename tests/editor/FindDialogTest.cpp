// The Find dialog and the Find command, through fake controls, prompts and profile.

#include "ViewTestSupport.h"
#include "support/FakeDialogRunner.h"
#include "support/FakePromptService.h"

#include "editor/CFindTextDlg.h"
#include "editor/EditorDialogs.h"
#include "platform/CProfile.h"

namespace {

constexpr std::string_view kSection = "CrystalEdit\\Find";

// Each test opens a text, then calls Find with a script that acts as the user while the dialog is
// up. What the dialog showed on opening is copied to shown, so it can be checked after the dialog
// has closed.
class FindDialogTest : public ViewTest {
protected:
    FakePromptService prompts;
    CMemoryProfile profile;
    FakeDialogRunner dialogs;
    // What the dialog showed when it opened.
    FakeDialogControls shown;
    bool bKeptShown = false;

    void OpenText(std::string_view text)
    {
        Open(text);
        // The profile, prompts and dialog runner belong to the fixture and are passed by address,
        // so a test can prepare or inspect them directly.
        view.SetServices({&profile, &prompts, &dialogs});
    }
    // Ctrl+F; the user does what script says.
    void Find(std::function<void(FakeDialogUser&)> script = {})
    {
        // The script is captured by value and the fixture by reference. The copy of the controls
        // is taken before the script runs, so shown holds the opening state and not what the user
        // typed.
        dialogs.script = [&, script](FakeDialogUser& user) {
            shown = user.c;
            // Sampled while the dialog is open, because the flag is cleared again once it closes.
            bKeptShown = view.m_bKeepSelectionShown;
            if (script)
                script(user);
        };
        EXPECT_TRUE(view.PreTranslateKey('F', FCONTROL));
    }
};

TEST_F(FindDialogTest, OpensWithTheProfilesValuesAndKeepsTheSelectionShown)
{
    OpenText("abc");
    profile.WriteProfileInt(kSection, "MatchCase", 1);
    profile.WriteProfileString(kSection, "FindWhat", "foo");
    Find();
    EXPECT_EQ(dialogs.nRuns, 1);
    EXPECT_EQ(shown.texts[IDC_EDIT_TEXT], "foo");
    EXPECT_EQ(shown.checks[IDC_EDIT_MATCH_CASE], 1);
    // Only MatchCase and FindWhat were written to the profile; whole word falls back to off and
    // the direction to Down.
    EXPECT_EQ(shown.checks[IDC_EDIT_WHOLE_WORD], 0);
    EXPECT_EQ(shown.checks[IDC_EDIT_DIRECTION_DOWN], 1);
    EXPECT_EQ(shown.checks[IDC_EDIT_DIRECTION_UP], 0);
    EXPECT_TRUE(shown.IsEnabled(IDOK));
    EXPECT_TRUE(bKeptShown);
    EXPECT_FALSE(view.m_bKeepSelectionShown);
}

TEST_F(FindDialogTest, FindNextIsEnabledExactlyWithAText)
{
    OpenText("abc");
    Find([](FakeDialogUser& user) {
        EXPECT_FALSE(user.c.IsEnabled(IDOK));
        // Press reports false for a disabled button, so Find Next cannot be run by a script while
        // the text is empty.
        EXPECT_FALSE(user.Press(IDOK));
        user.Type(IDC_EDIT_TEXT, "b");
        EXPECT_TRUE(user.c.IsEnabled(IDOK));
        user.Type(IDC_EDIT_TEXT, "");
        EXPECT_FALSE(user.c.IsEnabled(IDOK));
    });
}

// Walks through the order of sources: a selection within one line comes first, then the remembered
// search, then the profile. Find runs without a script here, so each dialog closes with its text
// unchanged.
TEST_F(FindDialogTest, InitialTextComesFromTheRememberedSearchOrAOneLineSelection)
{
    OpenText("abc def\nghi");
    view.m_bSearchRemembered = true;
    view.m_pszSearchText = "remembered";
    view.m_nSearchFlags = SRCH_BACKWARD | SRCH_WHOLE_WORD;
    Find();
    EXPECT_EQ(shown.texts[IDC_EDIT_TEXT], "remembered");
    EXPECT_EQ(shown.checks[IDC_EDIT_DIRECTION_UP], 1);
    EXPECT_EQ(shown.checks[IDC_EDIT_WHOLE_WORD], 1);

    Select({4, 0}, {1, 1});  // over two lines: the remembered text
    Find();
    EXPECT_EQ(shown.texts[IDC_EDIT_TEXT], "remembered");

    view.BindBuffer();  // forgets the search: now the profile's
    profile.WriteProfileString(kSection, "FindWhat", "profile");
    Select({4, 0}, {1, 1});
    Find();
    EXPECT_EQ(shown.texts[IDC_EDIT_TEXT], "profile");
    // Down again, although the forgotten search went up: its direction did not outlive the
    // binding.
    EXPECT_EQ(shown.checks[IDC_EDIT_DIRECTION_DOWN], 1);

    // The ends are put in order before the text is taken: columns 4 to 6 of "abc def" give "de".
    Select({6, 0}, {4, 0});  // backwards, on one line
    Find();
    EXPECT_EQ(shown.texts[IDC_EDIT_TEXT], "de");
}

TEST_F(FindDialogTest, FindNextSelectsTheMatchClosesAndRemembers)
{
    OpenText("x ab\nab");
    Place({0, 1});
    Find([](FakeDialogUser& user) {
        user.Type(IDC_EDIT_TEXT, "AB");
        user.Tick(IDC_EDIT_WHOLE_WORD, true);
        EXPECT_TRUE(user.Press(IDOK));
        EXPECT_FALSE(user.Open());
    });
    EXPECT_EQ(view.SelFrom(), CPoint(0, 1));
    EXPECT_EQ(view.SelTo(), CPoint(2, 1));
    EXPECT_EQ(view.Caret(), CPoint(2, 1));
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_TRUE(view.m_bSearchRemembered);
    EXPECT_EQ(view.m_pszSearchText, "AB");
    // Equality also shows that neither match case nor backward was set, which is why "AB" could
    // match "ab".
    EXPECT_EQ(view.m_nSearchFlags, SRCH_WHOLE_WORD);
    // The defaults -1 and "-" differ from what the dialog writes, so a value that was never stored
    // would show up as a failure.
    EXPECT_EQ(profile.GetProfileInt(kSection, "WholeWord", -1), 1);
    EXPECT_EQ(profile.GetProfileInt(kSection, "MatchCase", -1), 0);
    EXPECT_EQ(profile.GetProfileString(kSection, "FindWhat", "-"), "AB");
}

TEST_F(FindDialogTest, AMissIsToldTheDialogStaysAndTheNextTryStartsAtTheTop)
{
    OpenText("x ab\nab");
    Place({0, 1});
    Find([this](FakeDialogUser& user) {
        user.Type(IDC_EDIT_TEXT, "zz");
        user.Press(IDOK);
        EXPECT_TRUE(user.Open());
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].text, "Cannot find string\"zz\"");
        user.Type(IDC_EDIT_TEXT, "ab");
        user.Press(IDOK);
    });
    EXPECT_EQ(view.SelFrom(), CPoint(2, 0));
}

// The matches start at columns 0, 3 and 6 and the middle one is selected. Searching up has to land
// on 0; a search from the selection's end would find the selected match itself.
TEST_F(FindDialogTest, UpFindsTheMatchBeforeTheSelectedOne)
{
    OpenText("ab ab ab");
    Select({3, 0}, {5, 0});
    Find([](FakeDialogUser& user) {
        EXPECT_EQ(user.c.texts[IDC_EDIT_TEXT], "ab");
        user.Choose(IDC_EDIT_DIRECTION_UP);
        user.Press(IDOK);
    });
    EXPECT_EQ(view.SelFrom(), CPoint(0, 0));
    EXPECT_EQ(view.m_nSearchFlags, SRCH_BACKWARD);
}

TEST_F(FindDialogTest, CancelStillRemembersWhatWasTyped)
{
    OpenText("ab ab");
    Find([](FakeDialogUser& user) {
        user.Type(IDC_EDIT_TEXT, "ab");
        user.Tick(IDC_EDIT_MATCH_CASE, true);
        user.Press(IDCANCEL);
    });
    // Cancel stores the text and options but does not search, so the caret has not moved.
    EXPECT_EQ(view.Caret(), CPoint(0, 0));
    EXPECT_EQ(profile.GetProfileString(kSection, "FindWhat", "-"), "ab");
    EXPECT_EQ(profile.GetProfileInt(kSection, "MatchCase", -1), 1);
    CCmdUI ui(ID_EDIT_REPEAT);
    view.OnUpdateCommand(ui);
    EXPECT_EQ(ui.m_enabled, true);
    // F3 now runs the search that Cancel remembered; it starts at the caret and accepts the match
    // right there, columns 0 to 2.
    EXPECT_TRUE(view.PreTranslateKey(VK_F3, 0));
    EXPECT_EQ(view.SelFrom(), CPoint(0, 0));
    EXPECT_EQ(view.SelTo(), CPoint(2, 0));

    // Closing the window without a button is a Cancel too; an empty text is stored.
    Find([](FakeDialogUser& user) { user.Type(IDC_EDIT_TEXT, ""); });
    EXPECT_EQ(profile.GetProfileString(kSection, "FindWhat", "-"), "");
}

} // namespace
