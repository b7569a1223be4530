// Find Next (F3) and its reverse (Shift+F3) over the remembered search.

#include "ViewTestSupport.h"
#include "support/FakePromptService.h"

#include "platform/VirtualKeys.h"

namespace {

class FindNextTest : public ViewTest {
protected:
    FakePromptService prompts;

    void OpenWithSearch(std::string_view text, std::string what, std::uint32_t flags)
    {
        Open(text);
        view.SetServices({nullptr, &prompts});
        view.m_bSearchRemembered = true;
        view.m_pszSearchText = std::move(what);
        view.m_nSearchFlags = flags;
    }
    void F3(unsigned mods = 0) { EXPECT_TRUE(view.PreTranslateKey(VK_F3, mods)); }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id, false);
        EXPECT_TRUE(view.OnUpdateCommand(ui));
        return ui.m_enabled.value_or(false);
    }
    void ExpectSelected(CPoint from, CPoint to)
    {
        EXPECT_EQ(view.SelFrom(), from);
        EXPECT_EQ(view.SelTo(), to);
        EXPECT_EQ(view.Caret(), to);
        EXPECT_EQ(view.SelPivot(), to);
    }
};

TEST_F(FindNextTest, EnabledOnlyWithARememberedSearch)
{
    Open("abc");
    view.SetServices({nullptr, &prompts});
    EXPECT_FALSE(Enabled(ID_EDIT_REPEAT));
    EXPECT_FALSE(Enabled(ID_EDIT_REPEAT_REVERSE));
    F3();
    EXPECT_EQ(view.Caret(), CPoint(0, 0));
    EXPECT_TRUE(prompts.boxes.empty());
    view.m_bSearchRemembered = true;
    EXPECT_TRUE(Enabled(ID_EDIT_REPEAT));
    EXPECT_TRUE(Enabled(ID_EDIT_REPEAT_REVERSE));
    // Attaching another buffer forgets the search.
    view.BindBuffer();
    EXPECT_FALSE(Enabled(ID_EDIT_REPEAT));
}

TEST_F(FindNextTest, StepsThroughMatchesWrapsOnceThenTells)
{
    OpenWithSearch("ab ab\nx\nab", "ab", 0);
    F3();
    ExpectSelected({0, 0}, {2, 0});
    F3();  // the next one on the same line
    ExpectSelected({3, 0}, {5, 0});
    F3();
    ExpectSelected({0, 2}, {2, 2});
    F3();  // round to the top
    ExpectSelected({0, 0}, {2, 0});
    EXPECT_TRUE(prompts.boxes.empty());

    view.m_pszSearchText = "zz";
    F3();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "Cannot find string\"zz\"");
    EXPECT_EQ(prompts.boxes[0].type, unsigned(MB_OK));
    ExpectSelected({0, 0}, {2, 0});  // caret and selection stay
}

TEST_F(FindNextTest, ReverseInvertsTheDirectionForOneSearch)
{
    OpenWithSearch("ab ab ab", "AB", SRCH_BACKWARD);
    Place({8, 0});
    F3();
    ExpectSelected({6, 0}, {8, 0});
    F3();  // up again: before the selected match, not the match itself
    ExpectSelected({3, 0}, {5, 0});
    F3(FSHIFT);  // set up with Up, so Shift+F3 goes down
    ExpectSelected({6, 0}, {8, 0});
    EXPECT_EQ(view.m_nSearchFlags, SRCH_BACKWARD);

    view.m_nSearchFlags = 0;
    F3(FSHIFT);  // down remembered: Shift+F3 finds the previous one
    ExpectSelected({3, 0}, {5, 0});
    EXPECT_EQ(view.m_nSearchFlags, 0u);
}

TEST_F(FindNextTest, EmptyOrMissingTextIsNotFound)
{
    OpenWithSearch("abc", "", 0);
    F3();
    view.m_pszSearchText.reset();
    F3();
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[1].text, "Cannot find string\"\"");
    EXPECT_EQ(view.Caret(), CPoint(0, 0));
}

} // namespace
