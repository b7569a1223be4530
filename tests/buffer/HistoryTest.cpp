/*
 * Checks the undo history of the text buffer: how changes are grouped and labelled, where the
 * caret lands, when the text counts as modified and what is dropped from a full history. The
 * fixture loads three short lines, and its helpers make changes through the edit calls and step
 * back and forth by whole groups. Caret positions are CPoint(character, line), while the edit
 * calls take the line first. Later tests compare the buffer with a model or with the bytes of a
 * file, and the last one feeds random bytes to a script runner.
 */
#include "BufferTestSupport.h"
#include "support/BufferEditScript.h"

#include <random>

namespace {

using Strings = std::vector<std::string>;

class BufferHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        buffer.AttachView(&view);
        LoadLines(buffer, dir, {"abc", "defg", "hi"});
    }
    // One keystroke as the edit view makes it: merged into the typing group.
    void Type(int nLine, int nPos, const char* psz)
    {
        int nEndLine, nEndChar;
        buffer.OpenGroup(true);
        ASSERT_TRUE(buffer.EditInsert(&view, nLine, nPos, psz, nEndLine, nEndChar, ACT_TYPING));
        buffer.CloseGroup(&view);
    }
    // Called outside OpenGroup and CloseGroup, this makes a group of its own. ASSERT_TRUE returns
    // from the helper alone, so the calling test still runs on after a failure.
    void Insert(int nLine, int nPos, const char* psz, int nAction = ACT_PASTE)
    {
        int nEndLine, nEndChar;
        ASSERT_TRUE(buffer.EditInsert(&view, nLine, nPos, psz, nEndLine, nEndChar, nAction));
    }
    CPoint Undo()
    {
        // The preset lies outside the text, so an undo that sets no caret shows up in the
        // comparison.
        CPoint pt(-1, -1);
        EXPECT_TRUE(buffer.HasUndo());
        buffer.UndoGroup(pt);
        return pt;
    }
    CPoint Redo()
    {
        CPoint pt(-1, -1);
        EXPECT_TRUE(buffer.HasRedo());
        buffer.RedoGroup(pt);
        return pt;
    }
    std::string UndoLabel() const
    {
        // The preset tells a label that was never written from one that was set to an empty
        // string.
        std::string s = "stale";
        buffer.NextUndoLabel(s);
        return s;
    }
    std::string RedoLabel() const
    {
        std::string s = "stale";
        buffer.NextRedoLabel(s);
        return s;
    }

    CTempDir dir;
    CTestBuffer buffer;
    CFakeView view;
};

TEST_F(BufferHistory, KeystrokesMergeIntoOneTypingGroup)
{
    Type(0, 3, "x");
    Type(0, 4, "y");
    Type(0, 5, "z");
    // Three records are kept, one per keystroke, but they form one group: a single undo removes
    // "xyz" and leaves nothing more to undo.
    EXPECT_EQ(buffer.HistorySize(), 3);
    EXPECT_EQ(UndoLabel(), "Typing");
    ASSERT_EQ(view.afterEdits.size(), 3u);
    EXPECT_EQ(view.afterEdits.back(), (std::pair<int, std::string>(ACT_TYPING, "z")));
    EXPECT_EQ(Undo(), CPoint(3, 0));
    EXPECT_EQ(Lines(buffer), (Strings{"abc", "defg", "hi"}));
    EXPECT_FALSE(buffer.HasUndo());
    EXPECT_FALSE(buffer.IsChanged());
    EXPECT_EQ(RedoLabel(), "Typing");
    EXPECT_EQ(Redo(), CPoint(6, 0));
    EXPECT_EQ(Lines(buffer), (Strings{"abcxyz", "defg", "hi"}));
    EXPECT_TRUE(buffer.IsChanged());
}

TEST_F(BufferHistory, UndoAndRedoPutTheCaretWhereTheChangeWas)
{
    // A cut: undo restores it with the caret at its end, redo removes it again.
    ASSERT_TRUE(buffer.EditDelete(&view, 0, 1, 1, 2, ACT_CUT));
    EXPECT_EQ(buffer.Record(0).recordText, "bc\r\nde");
    EXPECT_EQ(UndoLabel(), "Cut");
    EXPECT_EQ(Undo(), CPoint(2, 1));
    EXPECT_EQ(Lines(buffer), (Strings{"abc", "defg", "hi"}));
    EXPECT_EQ(RedoLabel(), "Cut");
    EXPECT_EQ(Redo(), CPoint(1, 0));
    EXPECT_EQ(Lines(buffer), (Strings{"afg", "hi"}));

    // An insertion: undo to its start, redo behind it.
    Insert(1, 1, "12\r\n345");
    EXPECT_EQ(Undo(), CPoint(1, 1));
    EXPECT_EQ(Redo(), CPoint(3, 2));
    EXPECT_EQ(Lines(buffer), (Strings{"afg", "h12", "345i"}));
}

TEST_F(BufferHistory, AReplacementIsOneStepLabelledByItsDeletion)
{
    buffer.OpenGroup(false);
    ASSERT_TRUE(buffer.EditDelete(&view, 1, 0, 1, 4, ACT_DELETE_SELECTION));
    Insert(1, 0, "new", ACT_PASTE);
    buffer.CloseGroup(&view);
    EXPECT_EQ(Lines(buffer), (Strings{"abc", "new", "hi"}));
    EXPECT_EQ(UndoLabel(), "Delete Selection");
    EXPECT_EQ(Undo(), CPoint(4, 1));
    EXPECT_EQ(Lines(buffer), (Strings{"abc", "defg", "hi"}));
    EXPECT_FALSE(buffer.HasUndo());
    Redo();
    EXPECT_EQ(Lines(buffer), (Strings{"abc", "new", "hi"}));
}

TEST_F(BufferHistory, GroupsFollowOpenCloseAndMerge)
{
    Insert(0, 0, "1");                 // a group of its own
    buffer.OpenGroup(false);
    Insert(0, 0, "2");
    Insert(0, 0, "3");
    buffer.CloseGroup(&view);
    buffer.OpenGroup(true);            // merge continues the group before
    Insert(0, 0, "4");
    buffer.CloseGroup(nullptr);
    Insert(0, 0, "5", ACT_INDENT);
    // Records 2 and 3 follow the start of their group, and record 3 ("4") has no start flag
    // because the merge joined it to that group. One undo therefore removes "4", "3" and "2"
    // together, taking "4321abc" to "1abc".
    const std::uint32_t expected[] = {REC_GROUP_START, REC_GROUP_START, 0, 0, REC_GROUP_START};
    ASSERT_EQ(buffer.HistorySize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buffer.Record(i).dwRecordFlags, expected[i] | REC_INSERTED) << i;
    EXPECT_EQ(UndoLabel(), "Indent");
    Undo();
    EXPECT_EQ(Lines(buffer)[0], "4321abc");
    Undo();
    EXPECT_EQ(Lines(buffer)[0], "1abc");
    EXPECT_EQ(UndoLabel(), "Paste");
    EXPECT_EQ(RedoLabel(), "Paste");

    // A change after an undo ends any redo.
    Insert(0, 0, "z");
    EXPECT_FALSE(buffer.HasRedo());
    // Only "1" and "z" are left: the new change threw away the four records that had been undone.
    EXPECT_EQ(buffer.HistorySize(), 2);
}

TEST_F(BufferHistory, ActionLabels)
{
    // The index in this table is the action number, so the order must match the ACT_ values.
    const char* const labels[] = {"Unknown", "Paste",  "Delete Selection", "Cut",     "Typing",     "Backspace",
                                  "Indent",  "Drag And Drop", "Replace",   "Delete",  "Auto Indent",
                                  "Change Encoding"};
    for (int i = 0; i <= 11; ++i) {
        std::string s;
        EXPECT_TRUE(buffer.ActionLabel(i, s));
        EXPECT_EQ(s, labels[i]);
    }
    for (int bad : {-1, 12}) {
        std::string s = "kept";
        EXPECT_FALSE(buffer.ActionLabel(bad, s));
        EXPECT_EQ(s, "kept");
    }
    // A number without a label is accepted by the edit call, and its undo label is then empty
    // rather than the preset "stale".
    Insert(0, 0, "q", 42);
    EXPECT_EQ(UndoLabel(), "");
}

TEST_F(BufferHistory, ModifiedStateFollowsTheSavedPosition)
{
    const std::string path = dir.Path("m.c");
    Insert(0, 0, "1");
    EXPECT_TRUE(buffer.IsChanged());
    Undo();
    EXPECT_FALSE(buffer.IsChanged());
    Redo();
    EXPECT_TRUE(buffer.IsChanged());

    ASSERT_TRUE(buffer.SaveTextFile(path));
    EXPECT_FALSE(buffer.IsChanged());
    // The file now holds the "1", so going back to the text as first loaded counts as a change.
    Undo();
    EXPECT_TRUE(buffer.IsChanged());
    Redo();
    EXPECT_FALSE(buffer.IsChanged());

    // The saved state was in the discarded redo part: no later position brings it back.
    Insert(0, 0, "2");
    ASSERT_TRUE(buffer.SaveTextFile(path));
    Undo();
    Undo();
    Insert(0, 0, "3");
    Insert(0, 0, "4");
    // The second save was at position 2. Two undos went to 0, "3" discarded the redo records and
    // "4" brought the position to 2 again, but with other text. Comparing position numbers alone
    // would wrongly report the text as unmodified.
    EXPECT_EQ(buffer.HistoryPos(), 2);
    EXPECT_TRUE(buffer.IsChanged());
    Undo();
    Redo();
    EXPECT_TRUE(buffer.IsChanged());
}

TEST_F(BufferHistory, AFullHistoryDropsExactlyTheOldestGroup)
{
    buffer.OpenGroup(false);
    Insert(0, 0, "a");
    Insert(0, 0, "b");
    Insert(0, 0, "c");
    buffer.CloseGroup(&view);
    for (int i = 0; i < 1021; ++i)
        Insert(2, 0, "x");
    ASSERT_EQ(buffer.HistorySize(), 1024);
    Insert(2, 0, "y");
    // The three records of the first group go as one and "y" is added: 1024 - 3 + 1 = 1022.
    // Dropping a single record would leave half a group at the front.
    EXPECT_EQ(buffer.HistorySize(), 1022);
    EXPECT_TRUE(buffer.Record(0).dwRecordFlags & REC_GROUP_START);
    while (buffer.HasUndo())
        Undo();
    EXPECT_EQ(Lines(buffer), (Strings{"cbaabc", "defg", "hi"})); // the dropped group stays done
    EXPECT_TRUE(buffer.IsChanged());
}

TEST_F(BufferHistory, AGroupLargerThanTheLimitStaysWhole)
{
    buffer.OpenGroup(false);
    for (int i = 0; i < 1500; ++i)
        Insert(1, 0, "g");
    buffer.CloseGroup(&view);
    // The limit of 1024 does not cut the group that is still being filled, or one undo could no
    // longer restore the loaded text.
    EXPECT_EQ(buffer.HistorySize(), 1500);
    Undo();
    EXPECT_EQ(Lines(buffer), (Strings{"abc", "defg", "hi"}));
    EXPECT_FALSE(buffer.IsChanged());
    Redo();
    EXPECT_EQ(buffer.LineLength(1), 1504);
    Insert(0, 0, "n"); // now the big group is the oldest and goes
    EXPECT_EQ(buffer.HistorySize(), 1);
}

TEST_F(BufferHistory, TheSavedPositionMovesWithDroppedRecords)
{
    for (int i = 0; i < 1024; ++i)
        Insert(0, 0, "x");
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("h.c")));
    Insert(0, 0, "y");
    // Each insertion is its own group, so "y" drops one record and the saved position moves from
    // 1024 to 1023. One undo then lands exactly on it.
    EXPECT_EQ(buffer.SavedPos(), 1023);
    Undo();
    EXPECT_FALSE(buffer.IsChanged());

    // Once the saved state itself is dropped, nothing gets back to "unmodified".
    LoadLines(buffer, dir, {"abc"});
    // The loaded text is the saved state at position 0. The 1025th insertion drops the first
    // record, so undoing everything still leaves one "x" in front of "abc".
    for (int i = 0; i < 1025; ++i)
        Insert(0, 0, "x");
    while (buffer.HasUndo()) {
        Undo();
        EXPECT_TRUE(buffer.IsChanged());
    }
    while (buffer.HasRedo()) {
        Redo();
        EXPECT_TRUE(buffer.IsChanged());
    }
}

TEST_F(BufferHistory, UndoRestoresRemovedZeroBytes)
{
    const std::string path = dir.Path("z.bin");
    // The explicit length is needed because a string built from the bare literal would end at the
    // first zero byte.
    const std::string bytes("a\0b\r\nc\0d", 8);
    WriteBytes(path, bytes);
    ASSERT_TRUE(buffer.LoadTextFile(path));
    ASSERT_TRUE(buffer.EditDelete(&view, 0, 0, 1, 2, ACT_DELETE));
    EXPECT_EQ(Lines(buffer), (Strings{"d"}));
    Undo();
    ASSERT_TRUE(buffer.SaveTextFile(path));
    EXPECT_TRUE(ReadBytes(path) == bytes);
    Redo();
    EXPECT_EQ(Lines(buffer), (Strings{"d"}));
}

// Random edits over a text that spans several line-table blocks, checked against a plain
// string; then everything is undone and redone.
TEST_F(BufferHistory, RandomEditsUndoAndRedoExactly)
{
    std::mt19937 rng(77);
    Strings initial;
    for (int i = 0; i < 4000; ++i)
        initial.push_back("line " + std::to_string(i));
    LoadLines(buffer, dir, initial);

    // The model is the whole text as ExtractText gives it: lines joined by CR LF.
    auto whole = [this] {
        std::string s;
        const int nLast = buffer.LineCount() - 1;
        buffer.ExtractText(0, 0, nLast, buffer.LineLength(nLast), s);
        return s;
    };
    auto offset = [](const std::string& s, CPoint pt) {
        std::size_t o = 0;
        for (int y = 0; y < pt.y; ++y)
            o = s.find("\r\n", o) + 2;
        return o + std::size_t(pt.x);
    };
    std::string model = whole();
    std::vector<std::string> states{model};
    // One group per step keeps 300 steps well below the 1024 records at which old groups are
    // dropped, so every step can still be undone.
    for (int step = 0; step < 300; ++step) {
        const int nLine = int(rng() % std::uint32_t(buffer.LineCount()));
        const int nPos = int(rng() % std::uint32_t(buffer.LineLength(nLine) + 1));
        if (rng() % 2) {
            std::string text, plain;
            const int nPieces = int(rng() % 3);
            for (int k = 0; k <= nPieces; ++k) {
                const std::string piece(rng() % 4, char('a' + k));
                text += piece;
                plain += piece;
                if (k < nPieces) {
                    // A lone CR in inserted text also counts as a line break, so the model gets CR
                    // LF in both cases.
                    text += rng() % 2 ? "\r\n" : "\r";
                    plain += "\r\n";
                }
            }
            int nEndLine, nEndChar;
            ASSERT_TRUE(buffer.EditInsert(&view, nLine, nPos, text, nEndLine, nEndChar, ACT_PASTE));
            model.insert(offset(model, {nPos, nLine}), plain);
        } else {
            const int nEndLine = std::min(buffer.LineCount() - 1, nLine + int(rng() % 3));
            int nEndChar = int(rng() % std::uint32_t(buffer.LineLength(nEndLine) + 1));
            // On a single line the end may not lie before the start: with nPos 5 and a drawn end
            // of 2 it becomes 5, an empty deletion.
            if (nEndLine == nLine)
                nEndChar = std::max(nEndChar, nPos);
            const std::size_t a = offset(model, {nPos, nLine}), b = offset(model, {nEndChar, nEndLine});
            ASSERT_TRUE(buffer.EditDelete(&view, nLine, nPos, nEndLine, nEndChar, ACT_DELETE));
            model.erase(a, b - a);
        }
        ASSERT_TRUE(whole() == model) << "step " << step;
        // A state is stored even when the step changed no text, because the loops below take one
        // undo and one redo per state.
        states.push_back(model);
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        Undo();
        ASSERT_TRUE(whole() == states[i - 1]);
    }
    EXPECT_FALSE(buffer.IsChanged());
    for (std::size_t i = 1; i < states.size(); ++i) {
        Redo();
        ASSERT_TRUE(whole() == states[i]);
    }
}

} // namespace

namespace {

// Lines that hold CR bytes: the CR of each CR LF line in an LF file, a stray CR in a DOS
// file, CR CR LF inside a DOS line. Undo and redo must put back exactly the removed bytes
// and line breaks, whatever CR and LF bytes they hold.
TEST_F(BufferHistory, UndoAndRedoKeepCrBytesInsideLines)
{
    struct SCase {
        const char* name;
        std::string bytes;
        int nTyped;     // characters typed at the end of line 1 first (a group of its own)
        CPoint from, to; // then this range is deleted
    };
    const SCase cases[] = {
        {"whole LF text", "int a;\nint b;\r\nint c;\n", 0, {0, 0}, {0, 3}},
        {"the CR alone, after typing", "int a;\nab\r\nint c;\n", 40, {2, 1}, {3, 1}},
        {"from the CR to the next line", "int a;\nab\r\nint c;\n", 0, {2, 1}, {3, 2}},
        {"stray CRs in a DOS file", "a\rb\r\n\r\r\r\nc\r", 0, {1, 0}, {1, 2}},
        {"CR CR LF inside a DOS line", "x\r\r\ny\r\nz\r", 0, {0, 0}, {1, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path("cr.c");
        WriteBytes(path, c.bytes);
        ASSERT_TRUE(buffer.LoadTextFile(path));
        // The length is read again for each keystroke, so the text grows at its end and the CR
        // ends up in the middle of the line.
        for (int i = 0; i < c.nTyped; ++i)
            Type(1, buffer.LineLength(1), "x");
        const Strings before = Lines(buffer);
        ASSERT_TRUE(buffer.EditDelete(&view, c.from.y, c.from.x, c.to.y, c.to.x, ACT_DELETE));
        const Strings after = Lines(buffer);

        EXPECT_EQ(Undo(), c.to);
        EXPECT_EQ(Lines(buffer), before);
        EXPECT_EQ(Redo(), c.from);
        EXPECT_EQ(Lines(buffer), after);
        Undo();
        // The typed characters form one merged group, so one more undo removes all 40 and reaches
        // the loaded state.
        if (c.nTyped)
            Undo();
        EXPECT_FALSE(buffer.IsChanged());
        ASSERT_TRUE(buffer.SaveTextFile(path));
        EXPECT_TRUE(ReadBytes(path) == c.bytes);
    }
}

} // namespace

// Random scripts of changes, copies pasted within the program, undo, redo and saves over
// texts full of CR, LF and zero bytes, every step checked against a model of the lines.
TEST(BufferScript, RandomScriptsOverLinesHoldingCrBytes)
{
    CTempDir dir(true);
    std::mt19937 rng(14);
    std::vector<std::uint8_t> bytes(3000);
    for (int nScript = 0; nScript < 200; ++nScript) {
        for (auto& b : bytes)
            b = std::uint8_t(rng());
        // An empty result means the script passed. The generator runs on from script to script, so
        // repeating a failing one needs the draws of those before it too.
        const std::string failure = bufferscript::RunScript(bytes.data(), bytes.size(), dir.Folder().string());
        ASSERT_EQ(failure, "") << "script " << nScript;
    }
}
