// The Replace command and dialog, through fake controls, prompts and profile.

#include "EditViewTestSupport.h"
#include "support/FakeDialogRunner.h"
#include "support/FakePromptService.h"

#include "editor/CEditReplaceDlg.h"
#include "editor/EditorDialogs.h"
#include "platform/CProfile.h"

namespace {

constexpr std::string_view kSection = "CrystalEdit\\Replace";

// Drives the Replace dialog without a real window: Ctrl+H goes through the view, the fake runner
// hands control to the test's script, and the script types and presses buttons while the view
// changes underneath. Boxes and stored settings carry over between dialogs of one test.
class ReplaceDialogTest : public EditViewTest {
protected:
    FakePromptService prompts;
    CMemoryProfile profile;
    FakeDialogRunner dialogs;
    // A copy of the controls taken before the script runs, so a test can check the opening state
    // after the dialog has ended.
    FakeDialogControls shown;

    void OpenText(std::string_view text)
    {
        Open(text);
        view.SetServices({&profile, &prompts, &dialogs});
    }
    // Ctrl+H; the user does what script says.
    void Replace(std::function<void(FakeDialogUser&)> script = {})
    {
        // The script is copied into the lambda because the runner keeps the lambda after this call
        // returns, when the parameter no longer exists.
        dialogs.script = [&, script](FakeDialogUser& user) {
            shown = user.c;
            if (script)
                script(user);
        };
        // The key counts as handled even when no dialog opens, as ReadOnlyTextOpensNoDialog relies
        // on.
        EXPECT_TRUE(view.PreTranslateKey('H', FCONTROL));
    }
    static void Fill(FakeDialogUser& user, std::string what, std::string with)
    {
        user.Type(IDC_EDIT_TEXT, std::move(what));
        user.Type(IDC_EDIT_REPLACE_WITH, std::move(with));
    }
    std::size_t Told() const { return prompts.boxes.size(); }
};

TEST_F(ReplaceDialogTest, WithoutSelectionTheWholeFileFromTheCaretWithoutWrap)
{
    OpenText("ab x ab");
    // Points are column first, then line. The caret stands before the x, so the next match is at
    // column 5.
    Place({3, 0});
    Replace([this](FakeDialogUser& user) {
        EXPECT_EQ(user.c.checks[IDC_EDIT_SCOPE_WHOLE_FILE], 1);
        EXPECT_EQ(user.c.checks[IDC_EDIT_SCOPE_SELECTION], 0);
        EXPECT_FALSE(user.c.IsEnabled(IDC_EDIT_SCOPE_SELECTION));
        // With nothing to search for, Skip is disabled while Replace and Replace All stay enabled;
        // typing the search text below enables Skip.
        EXPECT_FALSE(user.c.IsEnabled(IDC_EDIT_SKIP));
        EXPECT_TRUE(user.c.IsEnabled(IDC_EDIT_REPLACE));
        EXPECT_TRUE(user.c.IsEnabled(IDC_EDIT_REPLACE_ALL));
        Fill(user, "ab", "X");
        EXPECT_TRUE(user.c.IsEnabled(IDC_EDIT_SKIP));
        user.Press(IDC_EDIT_SKIP);
        EXPECT_EQ(view.SelFrom(), CPoint(5, 0));
        user.Press(IDC_EDIT_SKIP);  // nothing after it, and no wrap
        EXPECT_EQ(Told(), 1u);
        EXPECT_EQ(prompts.LastText(), "Cannot find string\"ab\"");
        user.Press(IDC_EDIT_SKIP);  // over again from the top
        EXPECT_EQ(view.SelFrom(), CPoint(0, 0));
        EXPECT_EQ(view.SelTo(), CPoint(2, 0));
    });
    EXPECT_EQ(Text(), "ab x ab");
}

TEST_F(ReplaceDialogTest, ReplaceFindsFirstThenReplacesAndSelectsTheNext)
{
    OpenText("a1 a2 a3");
    Replace([this](FakeDialogUser& user) {
        Fill(user, "a", "bb");
        // No match is selected yet, so this press only selects the a at column 0; the second press
        // replaces it and moves on. The new text is one character longer, which puts the next
        // match at column 4 instead of 3.
        user.Press(IDC_EDIT_REPLACE);
        EXPECT_EQ(Text(), "a1 a2 a3");
        EXPECT_EQ(view.SelFrom(), CPoint(0, 0));
        user.Press(IDC_EDIT_REPLACE);
        EXPECT_EQ(Text(), "bb1 a2 a3");
        EXPECT_EQ(view.SelFrom(), CPoint(4, 0));
        EXPECT_EQ(view.SelTo(), CPoint(5, 0));
        EXPECT_EQ(Told(), 0u);
    });
    // A replacement is two steps of the history, as typing over a selection is.
    EXPECT_EQ(UndoLabel(), "Replace");
    // Undo takes back only the insertion of bb. Removing the old a is a step of its own, so it
    // stays missing until that is undone too.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), "1 a2 a3");
    EXPECT_EQ(UndoLabel(), "Delete Selection");
}

TEST_F(ReplaceDialogTest, ReplaceAllResumesAfterEachNewTextAndAlwaysEnds)
{
    struct SCase {
        const char* text;
        const char* what;
        const char* with;
        bool bCase, bWord;
        const char* expected;
    };
    // The first case shows why the search must resume behind the inserted text: each a becomes aa,
    // and looking inside the new text would find another a for ever. In the whole-word cases the
    // underscore and the c belong to a word, so _ab and abc are left alone, while the Chinese
    // characters do not, so ab between them matches.
    const SCase cases[] = {
        {"aaa", "a", "aa", false, false, "aaaaaa"},
        {"Ab aB ab\nAB", "ab", "x", false, false, "x x x\nx"},
        {"Ab aB ab", "ab", "x", true, false, "Ab aB x"},
        {"ab abc _ab ab", "ab", "Z", false, true, "Z abc _ab Z"},
        {"中ab中", "AB", "文", false, true, "中文中"},
        {"a-b", "-", "\r\n", false, false, "a\nb"},  // new lines, one at a time
        {"x", "x", "", false, false, ""},
        {"ab", "", "", false, false, "ab"},           // empty: not found, nothing changes
        {"ab", "a\r\nb", "z", false, false, "ab"},    // a line break never matches
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" / ") + c.what);
        OpenText(c.text);
        prompts.boxes.clear();
        Replace([&](FakeDialogUser& user) {
            Fill(user, c.what, c.with);
            // Both boxes are set explicitly in each case, since the dialog remembers the ticks of
            // the previous one.
            user.Tick(IDC_EDIT_MATCH_CASE, c.bCase);
            user.Tick(IDC_EDIT_WHOLE_WORD, c.bWord);
            user.Press(IDC_EDIT_REPLACE_ALL);
            EXPECT_TRUE(user.Open());
        });
        EXPECT_EQ(Text(), c.expected);
        ASSERT_EQ(Told(), 1u);
        EXPECT_EQ(prompts.LastText(), "Cannot find string\"" + std::string(c.what) + "\"");
    }
}

TEST_F(ReplaceDialogTest, ReplaceAllIsOneUndoStepBackToTheExactText)
{
    // More replacements than the history holds records.
    std::string text;
    // Every third line, 234 of them, holds one match and the other 466 hold two, which makes 1166
    // replacements when case is ignored.
    for (int i = 0; i < 700; ++i)
        text += (i % 3 ? "Foo(x); foo\n" : "fOO;\n");
    text += "end";
    for (bool bOneLine : {true, false}) {
        SCOPED_TRACE(bOneLine);
        OpenText(text);
        Insert({0, 0}, "x");  // something older to stay undoable
        const std::string before = Text();
        const std::string with = bOneLine ? "bar_baz" : "a\r\nb";
        Replace([&](FakeDialogUser& user) {
            Fill(user, "foo", with);
            user.Press(IDC_EDIT_REPLACE_ALL);
        });
        const std::string after = Text();
        EXPECT_EQ(after.find("oo"), std::string::npos);
        EXPECT_EQ(UndoLabel(), "Replace");
        // Compared byte for byte, without printing megabytes on a failure.
        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(Text() == before);
        Command(ID_EDIT_REDO);
        EXPECT_TRUE(Text() == after);
        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(Text() == before);
        // Packed, the Replace All leaves older history alone; line breaks go in one at a time,
        // and that many records push the oldest group out of the history.
        if (bOneLine) {
            Command(ID_EDIT_UNDO);
            EXPECT_TRUE(Text() == before.substr(1));
        }
    }
}

TEST_F(ReplaceDialogTest, SelectionScopeFollowsLongerReplacementsAndIsSelectedAfter)
{
    OpenText("ab ab\nab ab ab\nab");
    Select({3, 0}, {5, 1});  // ends right behind a match
    Replace([this](FakeDialogUser& user) {
        EXPECT_EQ(user.c.checks[IDC_EDIT_SCOPE_SELECTION], 1);
        EXPECT_TRUE(user.c.IsEnabled(IDC_EDIT_SCOPE_SELECTION));
        Fill(user, "ab", "abab");
        user.Press(IDC_EDIT_REPLACE);
        user.Press(IDC_EDIT_REPLACE);
        user.Press(IDC_EDIT_REPLACE);
        user.Press(IDC_EDIT_REPLACE);
        EXPECT_EQ(Text(), "ab abab\nabab abab ab\nab");
        EXPECT_EQ(Told(), 1u);  // the scope ends behind the second match of line 1
    });
    EXPECT_EQ(view.SelFrom(), CPoint(3, 0));
    EXPECT_EQ(view.SelTo(), CPoint(9, 1));

    OpenText("ab ab\nab ab ab\nab");
    Select({3, 0}, {5, 1});
    Replace([](FakeDialogUser& user) {
        Fill(user, "ab", "abab");
        user.Press(IDC_EDIT_REPLACE_ALL);
    });
    EXPECT_EQ(Text(), "ab abab\nabab abab ab\nab");
    EXPECT_EQ(view.SelFrom(), CPoint(3, 0));
    EXPECT_EQ(view.SelTo(), CPoint(9, 1));
    EXPECT_EQ(view.Caret(), CPoint(9, 1));
}

TEST_F(ReplaceDialogTest, ProfileKeepsWhatWasTypedEvenOnCancel)
{
    OpenText("abc");
    Replace([](FakeDialogUser& user) {
        Fill(user, "b", "c");
        user.Tick(IDC_EDIT_WHOLE_WORD, true);
        user.Press(IDCANCEL);
    });
    EXPECT_EQ(Text(), "abc");
    // The dialog was never given - or -1, so those defaults would reveal an entry that was not
    // written. MatchCase was not touched and is still stored, as 0.
    EXPECT_EQ(profile.GetProfileString(kSection, "FindWhat", "-"), "b");
    EXPECT_EQ(profile.GetProfileString(kSection, "ReplaceWith", "-"), "c");
    EXPECT_EQ(profile.GetProfileInt(kSection, "WholeWord", -1), 1);
    EXPECT_EQ(profile.GetProfileInt(kSection, "MatchCase", -1), 0);
    Replace();
    EXPECT_EQ(shown.texts[IDC_EDIT_TEXT], "b");
    EXPECT_EQ(shown.texts[IDC_EDIT_REPLACE_WITH], "c");
    EXPECT_EQ(shown.checks[IDC_EDIT_WHOLE_WORD], 1);
    EXPECT_TRUE(shown.IsEnabled(IDC_EDIT_SKIP));
}

TEST_F(ReplaceDialogTest, ReadOnlyTextOpensNoDialog)
{
    OpenText("abc");
    buf.SetReadOnly(true);
    Replace();
    EXPECT_EQ(dialogs.nRuns, 0);
    EXPECT_FALSE(view.ReplaceSelectionWith("x"));
}

TEST_F(ReplaceDialogTest, ReplaceSelectionWithNeedsASelection)
{
    OpenText("abc");
    EXPECT_FALSE(view.ReplaceSelectionWith("x"));
    // The selection is given backwards, from column 2 to 1. The result is in order all the same,
    // with the caret behind XY.
    Select({2, 0}, {1, 0});
    EXPECT_TRUE(view.ReplaceSelectionWith("XY"));
    EXPECT_EQ(Text(), "aXYc");
    EXPECT_EQ(view.SelFrom(), CPoint(1, 0));
    EXPECT_EQ(view.SelTo(), CPoint(3, 0));
    EXPECT_EQ(view.Caret(), CPoint(3, 0));
}

} // namespace
