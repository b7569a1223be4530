/*
 * Checks how the text buffer changes its lines and what it tells its views. Most tests load a few
 * lines through a file, clear the view's record, make one change, and compare the resulting lines,
 * end position and notices with a table or a traced result. The raw calls are tested for text and
 * notices without undo history; the rest covers read-only refusal, extraction, line storage, line
 * flags, view order and resetting.
 */
#include "BufferTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// Each test starts with two attached views and a buffer that has loaded nothing yet. Two views let
// a test tell the view named as the source of a change from one that merely listens.
class BufferEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        buffer.AttachView(&view);
        buffer.AttachView(&other);
    }
    CTempDir dir;
    CTestBuffer buffer;
    CFakeView view, other;
};

// Points hold the character in x and the line in y, while the buffer's calls take the line first,
// so the test swaps them. The table expects flags 0x0101 where the number of lines stays the same
// and 0x0003 where lines are added.
struct SInsertCase {
    const char* pszName;
    Strings before;
    CPoint at;
    std::string text;
    Strings after;
    CPoint end;
    std::uint32_t dwFlags;
};

TEST_F(BufferEdit, RawInsertSplitsAtCrAndKeepsLoneLf)
{
    const SInsertCase cases[] = {
        {"lf is a character", {""}, {0, 0}, "x\ny", {"x\ny"}, {3, 0}, 0x0101},
        {"lone cr", {""}, {0, 0}, "x\ry", {"x", "y"}, {1, 1}, 0x0003},
        {"cr lf", {""}, {0, 0}, "x\r\ny", {"x", "y"}, {1, 1}, 0x0003},
        {"split mid-line", {"abcd"}, {2, 0}, "\r\n", {"ab", "cd"}, {0, 1}, 0x0003},
        {"cr then cr lf", {"", "z"}, {0, 0}, "a\r\r\nb", {"a", "", "b", "z"}, {1, 2}, 0x0003},
        {"lf cr", {"q"}, {1, 0}, "a\n\rb", {"qa\n", "b"}, {1, 1}, 0x0003},
        {"trailing cr", {"xy"}, {1, 0}, "ab\r", {"xab", "y"}, {0, 1}, 0x0003},
        {"tail follows last piece", {"0", "12345"}, {2, 1}, "a\r\nbb\r\nccc", {"0", "12a", "bb", "ccc345"}, {3, 3}, 0x0003},
        {"empty text", {"abc"}, {1, 0}, "", {"abc"}, {1, 0}, 0x0101},
        {"zero byte ends it", {"abc"}, {3, 0}, std::string("de\0\rfg", 6), {"abcde"}, {5, 0}, 0x0101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        LoadLines(buffer, dir, c.before);
        view.notices.clear();
        other.notices.clear();
        ASSERT_FALSE(buffer.IsChanged());
        int nEndLine = -1, nEndChar = -1;
        ASSERT_TRUE(buffer.RawInsert(&view, c.at.y, c.at.x, c.text, nEndLine, nEndChar));
        EXPECT_EQ(Lines(buffer), c.after);
        EXPECT_EQ(CPoint(nEndChar, nEndLine), c.end);
        // The view that made the change is told as well, once, and both notices name it as the
        // source.
        for (const CFakeView* v : {&view, &other}) {
            ASSERT_EQ(v->notices.size(), 1u);
            EXPECT_EQ(v->notices[0].pSource, &view);
            EXPECT_TRUE(v->notices[0].bContext);
            EXPECT_EQ(v->notices[0].dwFlags, c.dwFlags);
            EXPECT_EQ(v->notices[0].nLine, c.at.y);
        }
        EXPECT_TRUE(buffer.IsChanged());
        EXPECT_FALSE(buffer.HasUndo()); // raw changes are not recorded
    }
}

struct SDeleteCase {
    CPoint from, to;
    Strings after;
    std::uint32_t dwFlags;
};

TEST_F(BufferEdit, RawDeleteRemovesRangesAndJoinsLines)
{
    const SDeleteCase cases[] = {
        {{1, 0}, {2, 0}, {"ac", "defg", "hi"}, 0x0101},
        {{1, 1}, {1, 1}, {"abc", "defg", "hi"}, 0x0101},  // empty range still notifies
        {{1, 0}, {2, 1}, {"afg", "hi"}, 0x0003},
        {{3, 0}, {0, 1}, {"abcdefg", "hi"}, 0x0003},
        {{0, 0}, {2, 2}, {""}, 0x0003},
        {{0, 1}, {0, 2}, {"abc", "hi"}, 0x0003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ")");
        LoadLines(buffer, dir, {"abc", "defg", "hi"});
        view.notices.clear();
        // With no source view given, the attached views must still be told.
        ASSERT_TRUE(buffer.RawDelete(nullptr, c.from.y, c.from.x, c.to.y, c.to.x));
        EXPECT_EQ(Lines(buffer), c.after);
        ASSERT_EQ(view.notices.size(), 1u);
        EXPECT_EQ(view.notices[0].dwFlags, c.dwFlags);
        EXPECT_EQ(view.notices[0].nLine, c.from.y);
        EXPECT_TRUE(buffer.IsChanged());
    }
}

TEST_F(BufferEdit, NotificationsMoveTheViewsPositions)
{
    LoadLines(buffer, dir, {"0123456789", "0123456789", "0123456789", "0123456789", "0123456789", "0123456789"});
    view.tracked = {{5, 2}, {7, 2}, {0, 4}};
    int nEndLine, nEndChar;
    ASSERT_TRUE(buffer.RawInsert(&view, 2, 5, "ab\r\nc", nEndLine, nEndChar));
    EXPECT_EQ(view.tracked, (std::vector<CPoint>{{5, 2}, {3, 3}, {0, 5}}));

    view.tracked = {{3, 2}, {6, 3}, {1, 5}};
    ASSERT_TRUE(buffer.RawDelete(&view, 1, 2, 3, 4));
    EXPECT_EQ(view.tracked, (std::vector<CPoint>{{2, 1}, {4, 1}, {1, 3}}));
}

TEST_F(BufferEdit, ReadOnlyRefusesEveryChange)
{
    LoadLines(buffer, dir, {"abc", "def"});
    buffer.SetReadOnly(true);
    view.notices.clear();
    int nEndLine = 7, nEndChar = 7;
    // Raw and recorded calls are both refused before any view hears of them, and nothing enters
    // the history.
    EXPECT_FALSE(buffer.RawInsert(&view, 0, 1, "x", nEndLine, nEndChar));
    EXPECT_FALSE(buffer.RawDelete(&view, 0, 0, 1, 1));
    EXPECT_FALSE(buffer.EditInsert(&view, 0, 1, "x\r\ny", nEndLine, nEndChar, ACT_TYPING));
    EXPECT_FALSE(buffer.EditDelete(&view, 0, 0, 1, 1, ACT_CUT));
    EXPECT_EQ(Lines(buffer), (Strings{"abc", "def"}));
    EXPECT_TRUE(view.notices.empty());
    EXPECT_TRUE(view.afterEdits.empty());
    EXPECT_FALSE(buffer.IsChanged());
    EXPECT_FALSE(buffer.HasUndo());
}

TEST_F(BufferEdit, ExtractTextJoinsWithCrLfWhateverTheLineEnding)
{
    const std::string path = dir.Path("mac.txt");
    WriteBytes(path, "abc\ndefg\nhi");
    ASSERT_TRUE(buffer.LoadTextFile(path));
    // The file's breaks are bare LF, so the CR LF expected below cannot come from its bytes.
    ASSERT_EQ(buffer.LineEnding(), EOL_MAC);
    struct SCase {
        CPoint from, to;
        const char* pszText;
    } const cases[] = {
        {{1, 0}, {2, 0}, "b"},
        {{2, 1}, {2, 1}, ""},
        {{1, 0}, {2, 1}, "bc\r\nde"},
        {{0, 0}, {0, 2}, "abc\r\ndefg\r\n"},
        {{3, 0}, {0, 1}, "\r\n"},
        {{0, 0}, {2, 2}, "abc\r\ndefg\r\nhi"},
    };
    for (const auto& c : cases) {
        // Preset so that the empty range shows the result is replaced, not appended to or left
        // alone.
        std::string text = "stale";
        buffer.ExtractText(c.from.y, c.from.x, c.to.y, c.to.x, text);
        EXPECT_EQ(text, c.pszText);
    }
}

TEST_F(BufferEdit, LineBlocksGrowInSixteensAndNeverShrink)
{
    ASSERT_TRUE(buffer.StartEmpty());
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 16);
    int nEndLine, nEndChar;
    ASSERT_TRUE(buffer.RawInsert(nullptr, 0, 0, std::string(15, 'a'), nEndLine, nEndChar));
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 16);
    ASSERT_TRUE(buffer.RawInsert(nullptr, 0, 15, "b", nEndLine, nEndChar));
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 16); // 16 characters still fit
    ASSERT_TRUE(buffer.RawInsert(nullptr, 0, 16, "c", nEndLine, nEndChar));
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 32);
    ASSERT_TRUE(buffer.RawDelete(nullptr, 0, 0, 0, 17));
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 32);
    // Unlike the existing line above, which filled its block of 16 exactly, a line created with 16
    // characters starts with 32.
    ASSERT_TRUE(buffer.RawInsert(nullptr, 0, 0, "x\r" + std::string(16, 'c'), nEndLine, nEndChar));
    EXPECT_EQ(buffer.LineInfo(1).nAllocated, 32); // a new line of 16 characters

    // A loaded line reads from the file's bytes until it has to grow; its neighbours stay put.
    LoadLines(buffer, dir, {"hello", "world"});
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 0);
    // Shortening "hello" to "hlo" needs no block of its own; the insert after it does, and gets
    // the first 16.
    ASSERT_TRUE(buffer.RawDelete(nullptr, 0, 1, 0, 3));
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 0);
    ASSERT_TRUE(buffer.RawInsert(nullptr, 0, 3, "p!", nEndLine, nEndChar));
    EXPECT_EQ(buffer.LineInfo(0).nAllocated, 16);
    EXPECT_EQ(Lines(buffer), (Strings{"hlop!", "world"}));
}

TEST_F(BufferEdit, InsertingTextTakenFromTheSameLine)
{
    LoadLines(buffer, dir, {"abcdef"});
    int nEndLine, nEndChar;
    // The inserted text points into the very line being changed, so making room for it must not
    // spoil it: "a", then "abc", then "bcdef".
    const std::string_view self(buffer.LineText(0), 3);
    ASSERT_TRUE(buffer.RawInsert(nullptr, 0, 1, self, nEndLine, nEndChar));
    EXPECT_EQ(Lines(buffer), (Strings{"aabcbcdef"}));
}

TEST_F(BufferEdit, LineFlagsChangeOneBitAtATime)
{
    LoadLines(buffer, dir, Strings(10, "x"));
    const int kMark = 3;
    buffer.ChangeLineFlag(2, LINE_BOOKMARK(kMark), true, false);
    view.notices.clear();

    // Taking a numbered bookmark moves it from the line that had it.
    buffer.ChangeLineFlag(7, LINE_BOOKMARK(kMark), true, true);
    EXPECT_EQ(buffer.FlagsOfLine(2), 0u);
    EXPECT_EQ(buffer.FlagsOfLine(7), LINE_BOOKMARK(kMark));
    ASSERT_EQ(view.notices.size(), 2u);
    // The line that loses the bookmark is reported before the line that gains it.
    EXPECT_EQ(view.notices[0].nLine, 2);
    EXPECT_EQ(view.notices[1].nLine, 7);
    for (const auto& n : view.notices) {
        EXPECT_EQ(n.dwFlags, UPD_ONE_LINE | UPD_FLAGS_ONLY);
        EXPECT_EQ(n.pSource, nullptr);
        EXPECT_FALSE(n.bContext);
    }
    EXPECT_EQ(buffer.LineWithFlag(LINE_BOOKMARK(kMark)), 7);

    view.notices.clear();
    buffer.ChangeLineFlag(7, LINE_BOOKMARK(kMark), true, true);            // no change
    buffer.ChangeLineFlag(4, LINE_BOOKMARK(1) | LINE_BOOKMARK(2), true, false); // two bits
    buffer.ChangeLineFlag(-1, LINE_BOOKMARK(5), false, false);             // nobody has it
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(buffer.FlagsOfLine(4), 0u);

    // Without taking, the same bit may sit on two lines; -1 finds the first carrier.
    buffer.ChangeLineFlag(1, LINE_BOOKMARK(kMark), true, false);
    EXPECT_EQ(buffer.LineWithFlag(LINE_BOOKMARK(kMark)), 1);
    buffer.ChangeLineFlag(-1, LINE_BOOKMARK(kMark), false, true);
    EXPECT_EQ(buffer.FlagsOfLine(1), 0u);
    EXPECT_EQ(buffer.FlagsOfLine(7), LINE_BOOKMARK(kMark));
    EXPECT_EQ(buffer.LineWithFlag(LINE_BOOKMARK(kMark) | LINE_MARKED), 7);
    EXPECT_FALSE(buffer.IsChanged()); // flags are not text
}

// The search begins beside the given line and reaches that line last. With marks on 2 and 5, going
// on from 5 wraps to 2; a lone mark on 4 is found from 4 itself in both directions; with no marks
// the answer is -1.
TEST_F(BufferEdit, MarkedLineSearchesWrapAround)
{
    struct SCase {
        std::vector<int> marked;
        int nFrom, nNext, nPrev;
    } const cases[] = {
        {{2, 5}, 0, 2, 5}, {{2, 5}, 2, 5, 5}, {{2, 5}, 5, 2, 2}, {{2, 5}, 6, 2, 5},
        {{2, 5}, 3, 5, 2}, {{4}, 4, 4, 4},    {{}, 3, -1, -1},  {{0, 9}, 9, 0, 0},
    };
    for (const auto& c : cases) {
        // Loading again also drops the marks of the previous case.
        LoadLines(buffer, dir, Strings(10, "x"));
        for (int n : c.marked)
            buffer.ChangeLineFlag(n, LINE_MARKED, true, false);
        EXPECT_EQ(buffer.NextMarkedLine(c.nFrom), c.nNext) << "from " << c.nFrom;
        EXPECT_EQ(buffer.PrevMarkedLine(c.nFrom), c.nPrev) << "from " << c.nFrom;
    }
}

TEST_F(BufferEdit, ViewsAreToldInAttachOrderUntilDetached)
{
    struct COrderView : CFakeView {
        std::vector<int>* pLog;
        int nId;
        COrderView(std::vector<int>* log, int id) : pLog(log), nId(id) {}
        void OnBufferChange(CBufferView* s, CUpdateContext* c, std::uint32_t f, int l) override
        {
            pLog->push_back(nId);
        }
    };
    CCrystalTextBuffer plain;
    std::vector<int> log;
    COrderView a(&log, 1), b(&log, 2), c(&log, 3);
    plain.AttachView(&a);
    plain.AttachView(&b);
    plain.AttachView(&c);
    // Attaching again puts the view at the end rather than in its old place, so the single notice
    // from StartEmpty reaches 1, 3, 2.
    plain.DetachView(&b);
    plain.AttachView(&b);
    ASSERT_TRUE(plain.StartEmpty());
    EXPECT_EQ(log, (std::vector<int>{1, 3, 2}));
}

TEST_F(BufferEdit, StartEmptyGivesOneEmptyDosLine)
{
    LoadLines(buffer, dir, {"old", "text"});
    int nEndLine, nEndChar;
    // Gives the buffer a modified state and an undo record, so the checks below show that
    // StartEmpty clears them.
    buffer.EditInsert(&view, 0, 0, "x", nEndLine, nEndChar, ACT_TYPING);
    view.notices.clear();
    ASSERT_TRUE(buffer.StartEmpty());
    EXPECT_EQ(Lines(buffer), (Strings{""}));
    EXPECT_EQ(buffer.LineEnding(), EOL_DOS);
    EXPECT_FALSE(buffer.IsChanged());
    EXPECT_FALSE(buffer.IsReadOnly());
    EXPECT_FALSE(buffer.HasUndo());
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].dwFlags, UPD_EVERYTHING);
    EXPECT_EQ(view.notices[0].nLine, -1);

    // Goes further than StartEmpty: not even the one empty line remains.
    buffer.DiscardAll();
    EXPECT_EQ(buffer.LineCount(), 0);
    EXPECT_FALSE(buffer.HasUndo());
    EXPECT_FALSE(buffer.HasRedo());
}

} // namespace
