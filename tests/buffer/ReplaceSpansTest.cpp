// Many equal-length spans replaced at once, as Replace All does.

#include "BufferTestSupport.h"

namespace {

std::string AllText(const CCrystalTextBuffer& buf)
{
    std::string out;
    for (int i = 0; i < buf.LineCount(); ++i)
        out += std::string(i ? "\n" : "") + std::string(buf.LineView(i));
    return out;
}

class ReplaceSpansTest : public ::testing::Test {
protected:
    CTestBuffer buf;
    CFakeView view;

    // Loads the text before the view is attached, so view.notices holds nothing from the loading
    // and the tests can count from zero.
    void Open(std::string_view crlfText)
    {
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, crlfText, l, c);
        buf.AttachView(&view);
    }
};

TEST_F(ReplaceSpansTest, ReplacesMovesPositionsAndUndoesAsOneRecord)
{
    Open("aB x Ab\r\nab\r\nno");
    view.tracked = {{1, 0}, {2, 0}, {4, 0}, {7, 0}, {1, 1}, {0, 2}};
    CPoint ptEnd;
    ASSERT_TRUE(buf.ReplaceSpans(&view, {{0, 0}, {5, 0}, {0, 1}}, 2, "xyz", ACT_REPLACE, ptEnd));
    EXPECT_EQ(AllText(buf), "xyz x xyz\nxyz\nno");
    EXPECT_EQ(ptEnd, CPoint(3, 1));
    // Inside or at the end of a span: behind the new text; after it: with the text.
    const std::vector<CPoint> moved{{3, 0}, {3, 0}, {5, 0}, {9, 0}, {3, 1}, {0, 2}};
    EXPECT_EQ(view.tracked, moved);
    // Line by line, then one closing notice that brings windows up to date.
    ASSERT_EQ(view.notices.size(), 3u);
    EXPECT_TRUE(view.notices[0].dwFlags & UPD_BATCH);
    EXPECT_FALSE(view.notices[2].dwFlags & UPD_BATCH);
    EXPECT_EQ(view.notices[2].nLine, 0);
    EXPECT_EQ(buf.HistorySize(), 1);
    EXPECT_TRUE(buf.IsChanged());

    CPoint ptCursor;
    buf.UndoGroup(ptCursor);
    EXPECT_EQ(AllText(buf), "aB x Ab\nab\nno");  // each old text exactly, case and all
    // Undo puts the cursor at the start of the first span, redo at the end of the last new text.
    EXPECT_EQ(ptCursor, CPoint(0, 0));
    EXPECT_FALSE(buf.IsChanged());
    buf.RedoGroup(ptCursor);
    EXPECT_EQ(AllText(buf), "xyz x xyz\nxyz\nno");
    EXPECT_EQ(ptCursor, CPoint(3, 1));
}

TEST_F(ReplaceSpansTest, HistoryCostsAtMostTwiceTheChangedBytes)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "int count = count + 1;\r\n";
    Open(text);
    std::vector<CPoint> starts;
    for (int i = 0; i < 2000; ++i) {
        starts.push_back({4, i});
        starts.push_back({12, i});
    }
    CPoint ptEnd;
    ASSERT_TRUE(buf.ReplaceSpans(nullptr, starts, 5, "total", ACT_REPLACE, ptEnd));
    // 4000 spans, each with 5 bytes removed and 5 inserted, make 40000 changed bytes, so the
    // record may hold at most 80000. Storing the old and new text of whole lines would exceed
    // that.
    const std::size_t nChanged = starts.size() * (5 + 5);
    EXPECT_LE(buf.Record(0).recordText.size(), 2 * nChanged);
    EXPECT_EQ(buf.LineView(1999), "int total = total + 1;");
}

TEST_F(ReplaceSpansTest, ReadOnlyOrNothingChangesNothing)
{
    Open("ab");
    CPoint ptEnd;
    // An empty list of spans is refused while the buffer is still writable; the second call has a
    // valid span and fails on the read-only state alone.
    EXPECT_FALSE(buf.ReplaceSpans(nullptr, {}, 1, "x", ACT_REPLACE, ptEnd));
    buf.SetReadOnly(true);
    EXPECT_FALSE(buf.ReplaceSpans(nullptr, {{0, 0}}, 1, "x", ACT_REPLACE, ptEnd));
    EXPECT_EQ(AllText(buf), "ab");
    EXPECT_EQ(buf.HistorySize(), 0);
}

} // namespace
