#include "EditViewTestSupport.h"

#include <string>

namespace {

constexpr unsigned C = FCONTROL, S = FSHIFT, A = FALT;

std::string Lines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "line " + std::to_string(i) + (i + 1 < n ? "\n" : "");
    return text;
}

class BookmarkTest : public EditViewTest {
protected:
    void Key(unsigned vk, unsigned mods) { ASSERT_TRUE(view.PreTranslateKey(vk, mods)); }
    void KeyOn(int nLine, unsigned vk, unsigned mods)
    {
        Place({2, nLine});
        Key(vk, mods);
    }
    bool Enabled(UINT id) { return Update(id).m_enabled.value_or(true); }
};

} // namespace

TEST_F(BookmarkTest, NumberedBookmarkIsOnOneLineAndJumpEndsAtTheLineStart)
{
    Open(Lines(40));
    KeyOn(5, '3', C);
    KeyOn(9, '3', C);
    EXPECT_EQ(buf.LineWithFlag(LINE_BOOKMARK(3)), 9);
    EXPECT_EQ(buf.FlagsOfLine(5), 0u);

    Select({1, 30}, {4, 31});
    view.m_nWantedColumn = 3;
    Key('3', A);
    EXPECT_EQ(view.Caret(), CPoint(0, 9));
    EXPECT_EQ(view.SelFrom(), view.SelTo());
    EXPECT_EQ(view.SelPivot(), CPoint(0, 9));
    EXPECT_EQ(view.m_nWantedColumn, 0);

    // Far away: the jump scrolls the line into view.
    KeyOn(39, '7', C);
    Place({0, 0});
    Key('7', A);
    EXPECT_EQ(view.Caret(), CPoint(0, 39));
    EXPECT_LE(view.FirstLine(), 39);
    EXPECT_GT(view.FirstLine() + view.VisibleLineCount(), 39);

    // The same key again on its line takes the bookmark away; the jump then does nothing.
    KeyOn(9, '3', C);
    EXPECT_EQ(buf.LineWithFlag(LINE_BOOKMARK(3)), -1);
    Place({2, 4});
    Key('3', A);
    EXPECT_EQ(view.Caret(), CPoint(2, 4));
}

TEST_F(BookmarkTest, RemovingNumberedBookmarksLeavesTheMarks)
{
    Open(Lines(12));
    for (int n = 0; n <= 9; ++n)
        KeyOn(n, unsigned('0' + n), C);
    KeyOn(3, VK_F2, C);
    Command(ID_EDIT_BM_CLEAR_NUMBERED);
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(buf.LineWithFlag(LINE_BOOKMARK(n)), -1) << n;
    EXPECT_EQ(buf.FlagsOfLine(3), LINE_MARKED);
    // No key and no update handler: always available, though no menu holds it.
    EXPECT_FALSE(view.m_hEditorAccel->Translate('0', C | S | A));
}

TEST_F(BookmarkTest, NextAndPreviousMarkWrapAroundTheText)
{
    struct Case {
        std::vector<int> marks;
        int nCaretLine;
        unsigned mods;  // F2 with these
        int nExpected;
    };
    const Case cases[] = {
        {{2, 7}, 7, 0, 2},  // forward wraps to the top
        {{2, 7}, 7, S, 2},
        {{2, 7}, 4, 0, 7},
        {{2, 7}, 4, S, 2},
        {{2, 7}, 1, S, 7},  // backward wraps to the bottom
        {{5}, 5, 0, 5},     // the only mark: both stay on it
        {{5}, 5, S, 5},
    };
    for (const Case& c : cases) {
        Open(Lines(10));
        Command(ID_EDIT_MARK_CLEAR);
        for (int n : c.marks)
            KeyOn(n, VK_F2, C);
        KeyOn(c.nCaretLine, VK_F2, c.mods);
        EXPECT_EQ(view.Caret(), CPoint(0, c.nExpected)) << c.nCaretLine << "/" << c.mods;
        EXPECT_EQ(view.SelFrom(), view.SelTo());
    }
}

TEST_F(BookmarkTest, MarkCommandsAreEnabledByThisViewsLastToggleOnly)
{
    Open(Lines(10));
    const UINT ids[] = {ID_EDIT_MARK_NEXT, ID_EDIT_MARK_PREV, ID_EDIT_MARK_CLEAR};
    for (UINT id : ids)
        EXPECT_FALSE(Enabled(id));
    KeyOn(2, VK_F2, C);
    KeyOn(6, VK_F2, C);
    KeyOn(6, VK_F2, C);  // off again: line 2 still marked
    for (UINT id : ids)
        EXPECT_TRUE(Enabled(id));
    Key(VK_F2, C | S);
    EXPECT_EQ(buf.LineWithFlag(LINE_MARKED), -1);
    for (UINT id : ids)
        EXPECT_FALSE(Enabled(id));

    // A second view of the buffer: its toggle repaints both, but enables only its own F2.
    CFakeWindow wnd2;
    CTestEditView view2;
    view2.pTestBuffer = &buf;
    view2.OnCreate(&wnd2);
    view2.OnInitialUpdate();
    wnd.ClearLog();
    wnd2.ClearLog();
    view2.m_ptCaret = CPoint(0, 4);
    ASSERT_TRUE(view2.OnCommand(ID_EDIT_MARK_TOGGLE));
    constexpr int cy = CFakeWindow::kCy;
    const CRect row4(0, 4 * cy, wnd.client.right, 5 * cy);
    const auto repainted = [&](const CFakeWindow& w) {
        for (const auto& inv : w.invalidated)
            if (inv.rc.top <= row4.top && inv.rc.bottom >= row4.bottom && inv.rc.left == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(repainted(wnd));
    EXPECT_TRUE(repainted(wnd2));
    CCmdUI ui(ID_EDIT_MARK_NEXT, false);
    ASSERT_TRUE(view2.OnUpdateCommand(ui));
    EXPECT_EQ(ui.m_enabled, std::optional<bool>(true));
    EXPECT_FALSE(Enabled(ID_EDIT_MARK_NEXT));
    view2.OnDestroy();
}

TEST_F(BookmarkTest, BookmarksFollowTheirLinesThroughEdits)
{
    Open("alpha\nbeta\ngamma\ndelta");
    KeyOn(1, VK_F2, C);
    KeyOn(2, '4', C);
    // Enter inside the marked line: the mark stays on the upper half.
    Place({2, 1});
    Type("\r");
    EXPECT_EQ(buf.FlagsOfLine(1), LINE_MARKED);
    EXPECT_EQ(buf.FlagsOfLine(2), 0u);
    EXPECT_EQ(buf.LineWithFlag(LINE_BOOKMARK(4)), 3);  // moved down with its line

    // Joining line 3 to the line above removes line 3's record, and its bookmark.
    Place({0, 3});
    Key(VK_BACK, 0);
    EXPECT_EQ(buf.LineWithFlag(LINE_BOOKMARK(4)), -1);
    Place({1, 0});
    Key('4', A);
    EXPECT_EQ(view.Caret(), CPoint(1, 0));
    // Undo re-creates the line but not its bookmark.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(buf.LineWithFlag(LINE_BOOKMARK(4)), -1);
    EXPECT_EQ(buf.FlagsOfLine(1), LINE_MARKED);
}

TEST(BookmarkCommands, DoNothingWithoutABuffer)
{
    CTestEditView view;
    for (UINT id : {ID_EDIT_BM_TOGGLE_0 + 2, ID_EDIT_BM_JUMP_0 + 2, ID_EDIT_BM_CLEAR_NUMBERED,
                    ID_EDIT_MARK_TOGGLE, ID_EDIT_MARK_NEXT, ID_EDIT_MARK_PREV, ID_EDIT_MARK_CLEAR})
        EXPECT_TRUE(view.OnCommand(id)) << id;
    EXPECT_FALSE(view.m_bMarksPresent);
}
