// What the console window paints: the screen's characters on the cell grid, in their
// colours, the selection reversed, the cursor, and the scrollback when scrolled back.
#include "console/CConsoleScreen.h"
#include "console/CConsoleView.h"
#include "support/FakeCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

constexpr int cx = 8, cy = 16;

struct SPainted {
    std::map<int, std::string> rows;  // the text drawn on each row, by its top
    std::vector<CFakeCanvas::SCall> cells;
};

// Paints the whole view and gathers the text drawn, row by row, in the order drawn.
SPainted Paint(const CConsoleView& view, const CConsoleScreen& screen, bool bFocused = false)
{
    CFakeCanvas canvas;
    view.Paint(canvas, CRect(0, 0, screen.Cols() * cx, screen.Rows() * cy), SLogFont(), bFocused);
    SPainted painted;
    for (const CFakeCanvas::SCall& c : canvas.calls)
        if (c.kind == CFakeCanvas::Cells) {
            painted.rows[c.y] += c.text;
            painted.cells.push_back(c);
        }
    return painted;
}

// The drawn text of one row, trailing blanks removed.
std::string RowText(const SPainted& painted, int row)
{
    const auto it = painted.rows.find(row * cy);
    std::string text = it == painted.rows.end() ? std::string() : it->second;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The drawing call that holds text, or nullptr.
const CFakeCanvas::SCall* CallWith(const SPainted& painted, const std::string& text)
{
    for (const CFakeCanvas::SCall& c : painted.cells)
        if (c.text.find(text) != std::string::npos)
            return &c;
    return nullptr;
}

} // namespace

TEST(CConsoleView, PaintsTheScreensTextOnTheCellGridInItsColours)
{
    CConsoleScreen screen(4, 20);
    screen.Feed("hello 你好\r\n\x1b[31mred\x1b[0m plain");
    CConsoleView view(screen);
    view.SetCellSize(cx, cy);
    const SPainted painted = Paint(view, screen);
    EXPECT_EQ(RowText(painted, 0), "hello 你好");
    EXPECT_EQ(RowText(painted, 1), "red plain");
    EXPECT_EQ(RowText(painted, 2), "");

    const CFakeCanvas::SCall* wide = CallWith(painted, "你好");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->x + int(std::string(wide->text).find("你好")) * cx, 6 * cx);  // after "hello "
    const CFakeCanvas::SCall* red = CallWith(painted, "red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->y, cy);
    EXPECT_EQ(red->crText, screen.CellAt(1, 0).fg);
    EXPECT_NE(red->crText, CConsoleScreen::kDefaultFg);
    const CFakeCanvas::SCall* plain = CallWith(painted, "plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->crText, CConsoleScreen::kDefaultFg);
    EXPECT_EQ(plain->crBack, CConsoleScreen::kDefaultBg);
}

TEST(CConsoleView, PaintsTheSelectionReversedAndTheCursorAsABlockWhenFocused)
{
    CConsoleScreen screen(3, 20);
    screen.Feed("abcdef\r\nxy");
    CConsoleView view(screen);
    view.SetCellSize(cx, cy);
    view.BeginSelection(2 * cx + 1, 1);
    view.ExtendSelection(4 * cx + 1, 1);
    ASSERT_EQ(view.SelectedText(), "cd");
    const SPainted painted = Paint(view, screen, true);
    EXPECT_EQ(RowText(painted, 0), "abcdef");
    const CFakeCanvas::SCall* selected = CallWith(painted, "cd");
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->x, 2 * cx);
    EXPECT_EQ(selected->crText, CConsoleScreen::kDefaultBg);
    EXPECT_EQ(selected->crBack, CConsoleScreen::kDefaultFg);

    // The cursor after "xy": a block in the text's colour.
    const auto cursor = std::find_if(painted.cells.begin(), painted.cells.end(), [](const CFakeCanvas::SCall& c) {
        return c.x == 2 * cx && c.y == cy && c.crBack == CConsoleScreen::kDefaultFg;
    });
    EXPECT_NE(cursor, painted.cells.end());
}

TEST(CConsoleView, ScrolledBackItPaintsTheLinesThatLeftTheTop)
{
    CConsoleScreen screen(2, 20);
    screen.Feed("first\r\nsecond\r\nthird\r\nfourth");
    CConsoleView view(screen);
    view.SetCellSize(cx, cy);
    EXPECT_EQ(RowText(Paint(view, screen), 0), "third");
    view.SetScrollBack(2);
    const SPainted painted = Paint(view, screen);
    EXPECT_EQ(RowText(painted, 0), "first");
    EXPECT_EQ(RowText(painted, 1), "second");
}
