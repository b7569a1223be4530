// The property grid's rules: the sample content and its order, what a value accepts, the
// modified marks, and the two modes.
#include "panes/CPropertyGridModel.h"
#include "panes/FileDialogFilter.h"
#include "panes/SampleProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SSampleSystem System()
{
    return {{"DejaVu Sans", 10, 400, false}, MakeGridColour(240, 240, 240), "/home/student"};
}

// GoogleTest builds a new fixture for each test, so every test starts from a freshly filled grid
// and may change it freely.
struct SampleGrid : ::testing::Test {
    SampleGrid() { FillSampleProperties(grid, System()); }
    CGridProperty& P(std::string_view name)
    {
        // The name must be one the sample holds, since the result is dereferenced to give a
        // reference.
        CGridProperty* p = grid.Find(name);
        EXPECT_TRUE(p) << name;
        return *p;
    }
    // "name=value" of the rows at the top and, in grouped mode, below them, indented.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> lines;
        // A lambda cannot name itself, so it receives itself as self in order to recurse.
        const auto add = [&](auto&& self, const CGridProperty& p, int depth) -> void {
            // Depth becomes leading spaces, and " (-)" marks a collapsed group. Its children are
            // listed all the same, which lets a test see the content below Hierarchy without
            // expanding it.
            lines.push_back(std::string(size_t(depth), ' ') + p.Name() + "=" + p.FormatValue() +
                            (p.IsGroup() && !p.IsExpanded() ? " (-)" : ""));
            // Alphabetical mode is meant to be flat, so only what TopRows returns is listed there.
            if (!grid.IsAlphabeticMode())
                for (const auto& sub : p.SubItems())
                    self(self, *sub, depth + 1);
        };
        for (const CGridProperty* p : grid.TopRows())
            add(add, *p, 0);
        return lines;
    }
    CPropertyGridModel grid;
};

} // namespace

TEST_F(SampleGrid, HoldsTheGroupsInOrderWithTheirValues)
{
    // Window Size has no value of its own to show: "250, 150" is put together from Height and
    // Width below it, in that order.
    const std::vector<std::string> expected = {
        "Appearance=", " 3D Look=False", " Border=Dialog Frame", " Caption=About",
        "Window Size=250, 150", " Height=250", " Width=150",
        "Font=", " Font=Arial(10)", " Use System Font=True",
        "Misc=", " (Name)=Application", " Window Color=210, 192, 254", " Icon=", " Folder=/home/student",
        "Hierarchy= (-)", " First sub-level=", "  Second sub-level=", "   Item 1=Value 1", "   Item 2=Value 2",
        "   Item 3=Value 3",
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(P("(Name)").IsEditable());
    // Having sub-items does not decide this: Window Size takes typed text for its parts, while
    // Appearance is a plain heading.
    EXPECT_TRUE(P("Window Size").IsEditable());
    EXPECT_FALSE(P("Appearance").IsEditable());
    EXPECT_EQ(P("Window Color").AutomaticColour(), MakeGridColour(240, 240, 240));
    EXPECT_EQ(P("Icon").DefaultExt(), "ico");
}

TEST_F(SampleGrid, TypedValuesKeepTheirRules)
{
    // For a refused text, the last column is the sample's original value, which must survive. The
    // rows pin Height to 50 through 300 and the top of Width to 200, with spaces around a number
    // ignored. In "100, 500" the height alone would pass, but 500 is too wide, so neither changes.
    const struct {
        const char* property;
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {
        {"Height", "300", true, "300"},         {"Height", "301", false, "250"},
        {"Height", "49", false, "250"},         {"Height", " 50 ", true, "50"},
        {"Height", "abc", false, "250"},        {"Height", "12x", false, "250"},
        {"Height", "", false, "250"},           {"Height", "99999999999999999999", false, "250"},
        {"Width", "200", true, "200"},          {"Width", "201", false, "150"},
        {"Border", "Thin", true, "Thin"},       {"Border", "Square", false, "Dialog Frame"},
        {"Caption", "你好", true, "你好"},       {"3D Look", "True", true, "True"},
        {"3D Look", "yes", false, "False"},     {"(Name)", "Other", false, "Application"},
        {"Window Size", "100, 60", true, "100, 60"},
        // All or nothing: a bad part leaves every item as it was.
        {"Window Size", "100, 500", false, "250, 150"},
        {"Window Size", "100", false, "250, 150"},
        {"Font", "Courier(9)", false, "Arial(10)"},
    };
    for (const auto& c : cases) {
        // A new model for each row keeps an accepted value from showing up in the rows after it:
        // Height is set to 300 first and must read 250 again in the next row.
        CPropertyGridModel fresh;
        FillSampleProperties(fresh, System());
        CGridProperty& p = *fresh.Find(c.property);
        EXPECT_EQ(p.SetValueText(c.typed), c.accepted) << c.property << " <- " << c.typed;
        EXPECT_EQ(p.FormatValue(), c.shown) << c.property << " <- " << c.typed;
    }
}

TEST_F(SampleGrid, ChangedValuesAreMarkedUntilTheyReturn)
{
    grid.MarkModifiedProperties(true);
    EXPECT_FALSE(grid.IsShownModified(P("Width")));
    // The L suffix matters because a value carries its type, and SetValue refuses one of a
    // different kind, as the string given to Window Color below shows.
    ASSERT_TRUE(P("Width").SetValue(120L));
    EXPECT_TRUE(grid.IsShownModified(P("Width")));
    EXPECT_TRUE(grid.IsShownModified(P("Window Size"))) << "a value list shows its items' change";
    EXPECT_FALSE(grid.IsShownModified(P("Height")));
    // Going back to 150 clears the mark, so it reflects a comparison with the original value and
    // not merely that something was once set.
    ASSERT_TRUE(P("Width").SetValue(150L));
    EXPECT_FALSE(grid.IsShownModified(P("Window Size")));

    // Choosing the automatic colour counts as a change too, since 240, 240, 240 differs from the
    // sample's 210, 192, 254.
    ASSERT_TRUE(P("Window Color").SetValue(P("Window Color").AutomaticColour()));
    ASSERT_TRUE(P("Font").SetValue(SGridFont{"Noto Sans", 12, 700, true}));
    EXPECT_EQ(P("Font").FormatValue(), "Noto Sans(12)");
    EXPECT_TRUE(grid.IsShownModified(P("Window Color")));
    EXPECT_FALSE(P("Window Color").SetValue(std::string("red"))) << "a value of another kind";

    // Font still differs from its original here; switching marking off only hides that.
    grid.MarkModifiedProperties(false);
    EXPECT_FALSE(grid.IsShownModified(P("Font")));
}

TEST_F(SampleGrid, AlphabeticalModeListsEveryPropertyFlatAndExpandsNothing)
{
    grid.SetAlphabeticMode(true);
    // Headings and the combined Window Size are left out, while Height and Width stand alone.
    // Names sort with "(" before digits and digits before letters.
    const std::vector<std::string> expected = {
        "(Name)=Application", "3D Look=False", "Border=Dialog Frame", "Caption=About", "Folder=/home/student",
        "Font=Arial(10)", "Height=250", "Icon=", "Item 1=Value 1", "Item 2=Value 2", "Item 3=Value 3",
        "Use System Font=True", "Width=150", "Window Color=210, 192, 254",
    };
    EXPECT_EQ(Rows(), expected);
    // Hierarchy starts collapsed, so it would show here if ExpandAll had any effect in this mode.
    grid.ExpandAll();
    EXPECT_FALSE(P("Hierarchy").IsExpanded());

    grid.SetAlphabeticMode(false);
    EXPECT_EQ(Rows().front(), "Appearance=");
    grid.ExpandAll();
    // The nested levels and the value list must open as well, not just the headings at the top.
    for (const char* group : {"Hierarchy", "First sub-level", "Second sub-level", "Window Size"})
        EXPECT_TRUE(P(group).IsExpanded()) << group;
}

// The input alternates label and pattern, separated by "|", and the closing "||" is optional. A
// pattern already in the label is not repeated, ";" between patterns becomes a space, and entries
// are joined by ";;". "*.*" becomes "*" because Qt would otherwise want a dot in the name. A label
// without a pattern gives no entry.
TEST(FileDialogFilter, BecomesQtsForm)
{
    const struct {
        const char* windows;
        const char* qt;
    } cases[] = {
        {"Icon Files(*.ico)|*.ico|All Files(*.*)|*.*||", "Icon Files (*.ico);;All Files (*)"},
        {"Pictures|*.bmp;*.png||", "Pictures (*.bmp *.png)"},
        {"C (*.c)|*.c", "C (*.c)"},
        {"", ""},
        {"Broken|", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(c.windows), c.qt) << c.windows;
}
