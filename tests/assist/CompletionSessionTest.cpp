/*
 * Drives a completion session the way an editor would, with text changes, caret moves and keys but
 * no window. A text change or an explicit request opens the session for a word, SetCandidates then
 * supplies the list, and keys move the selection or ask for the insertion. The tests pin down when
 * a key belongs to the list and when to the text, and what closes the session.
 */
#include "assist/CCompletionSession.h"

#include <gtest/gtest.h>

namespace {

using EKey = CCompletionSession::EKey;
using EKeyResult = CCompletionSession::EKeyResult;

// The counts in the tests rest on this set: "pr" matches two items, "p" three and an empty prefix
// all five.
std::vector<SCompletionItem> Candidates()
{
    std::vector<SCompletionItem> items;
    for (const char* label : {"printf", "print_all", "puts", "counter"})
        items.push_back({label, label, {}, {}, ECompletionKind::Function, false});
    // The "$0" marks where the caret goes and is not part of the inserted text.
    items.push_back({"for", "for (int i = 0; i < $0n; i++) {\n\t\n}", {}, {}, ECompletionKind::Snippet, true});
    return items;
}

} // namespace

TEST(CompletionSession, TypingOpensFiltersAndClosesTheList)
{
    CCompletionSession session;
    // One typed letter is not enough to open the list; the second one below is.
    EXPECT_FALSE(session.OnTextChanged("    p", 5));
    EXPECT_EQ(session.OnKey(EKey::Enter), EKeyResult::PassToText) << "closed: Enter is the text's";
    EXPECT_TRUE(session.OnTextChanged("    pr", 6));
    // Before any list arrived, keys still belong to the text.
    EXPECT_EQ(session.OnKey(EKey::Down), EKeyResult::PassToText);
    session.SetCandidates(Candidates());
    ASSERT_EQ(session.Visible().size(), 2u);
    EXPECT_EQ(session.Visible()[0].label, "printf");
    // Further typing filters the list already delivered, without a new SetCandidates call.
    EXPECT_TRUE(session.OnTextChanged("    pri", 7));
    EXPECT_TRUE(session.OnTextChanged("    print_", 10));
    ASSERT_EQ(session.Visible().size(), 1u);
    EXPECT_EQ(session.Visible()[0].label, "print_all");
    EXPECT_FALSE(session.OnTextChanged("    print_x", 11)) << "nothing matches: closed";
    EXPECT_FALSE(session.IsOpen());

    // The session closed above, so it has to be opened and given its candidates afresh.
    EXPECT_TRUE(session.OnTextChanged("    pu", 6));
    session.SetCandidates(Candidates());
    EXPECT_FALSE(session.OnTextChanged("    pu ", 7)) << "a space ends the word";
    EXPECT_TRUE(session.OnTextChanged("    s.", 6)) << "a member access opens it";
    session.SetCandidates(Candidates());
    // The word after the dot is still empty, so nothing is filtered out.
    EXPECT_EQ(session.Visible().size(), 5u);
    EXPECT_FALSE(session.OnTextChanged("    s", 5)) << "the dot deleted";
    EXPECT_FALSE(session.OnTextChanged("    // pr", 9)) << "not in comments";
    EXPECT_FALSE(session.OnTextChanged("  \"pr", 5)) << "not in strings";
}

TEST(CompletionSession, OnlyTheListsOwnKeysAreTaken)
{
    CCompletionSession session;
    // A single letter does not open the list by itself, so the explicit request is there to do it.
    ASSERT_TRUE(session.OnTextChanged("x = p", 5) || session.OpenOnRequest("x = p", 5));
    session.SetCandidates(Candidates());
    ASSERT_EQ(session.Visible().size(), 3u);
    EXPECT_EQ(session.OnKey(EKey::Other), EKeyResult::PassToText);
    EXPECT_EQ(session.OnKey(EKey::Down), EKeyResult::Taken);
    EXPECT_EQ(session.Selected(), 1);
    EXPECT_EQ(session.OnKey(EKey::Up), EKeyResult::Taken);
    // The selection goes from 1 to 0 and then wraps to the last of three items, index 2.
    EXPECT_EQ(session.OnKey(EKey::Up), EKeyResult::Taken);
    EXPECT_EQ(session.Selected(), 2) << "wraps";
    EXPECT_EQ(session.OnKey(EKey::PageUp), EKeyResult::Taken);
    EXPECT_EQ(session.Selected(), 0);
    // Insert does not close the session: the insertion is read afterwards, and Escape still finds
    // an open list.
    EXPECT_EQ(session.OnKey(EKey::Tab), EKeyResult::Insert);
    const auto insertion = session.ChosenInsertion("");
    ASSERT_TRUE(insertion);
    // The insertion replaces bytes 4 to 5, the typed "p", and leaves the caret after the 6 bytes
    // of "printf".
    EXPECT_EQ(insertion->wordStart, 4);
    EXPECT_EQ(insertion->caret, 5);
    EXPECT_EQ(insertion->text, "printf");
    EXPECT_EQ(insertion->caretOffset, 6u);
    EXPECT_EQ(session.OnKey(EKey::Escape), EKeyResult::Taken);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.OnKey(EKey::Escape), EKeyResult::PassToText) << "closed: Esc is the editor's again";
}

TEST(CompletionSession, AltSlashOpensAnywhereANameMayStart)
{
    CCompletionSession session;
    EXPECT_TRUE(session.OpenOnRequest("    ", 4));
    // With no word under way, the word starts at the caret itself.
    EXPECT_EQ(session.WordStart(), 4);
    session.SetCandidates(Candidates());
    EXPECT_EQ(session.Visible().size(), 5u);
    EXPECT_TRUE(session.OpenOnRequest("    f", 5));
    session.SetCandidates(Candidates());
    ASSERT_FALSE(session.Visible().empty());
    // The prefix match comes before "printf", which has its 'f' at the end.
    EXPECT_EQ(session.Visible()[0].label, "for");
    const auto snippet = session.ChosenInsertion("    ");
    ASSERT_TRUE(snippet);
    EXPECT_EQ(snippet->wordStart, 4);
    EXPECT_EQ(snippet->text, "for (int i = 0; i < n; i++) {\n        \n    }");
    // With the marker removed, the caret offset is 20, just before the loop's bound.
    EXPECT_EQ(snippet->text.substr(snippet->caretOffset, 1), "n");
    // Even an explicit request is refused inside a number, string or comment.
    for (const char* line : {"x = 12", "\"abc ", "// note ", "/* x"})
        EXPECT_FALSE(session.OpenOnRequest(line, int(std::string_view(line).size()))) << line;
}

TEST(CompletionSession, MovingTheCaretOutOfTheWordCloses)
{
    CCompletionSession session;
    ASSERT_TRUE(session.OnTextChanged("    pr", 6));
    session.SetCandidates(Candidates());
    // The word covers columns 4 to 6, so 5 is inside it and 2 is in the indent before it.
    session.OnCaretMoved("    pr", 5);
    EXPECT_TRUE(session.IsOpen()) << "still inside the word";
    session.OnCaretMoved("    pr", 2);
    EXPECT_FALSE(session.IsOpen());
    // The generation must stay the same, which shows that the late list was ignored and not just
    // hidden.
    const int generation = session.ListGeneration();
    session.SetCandidates(Candidates());
    EXPECT_FALSE(session.IsOpen()) << "a late list does not reopen it";
    EXPECT_EQ(session.ListGeneration(), generation);
}
