// How printed text breaks into rows of a fixed number of cells.

#include "platform/PrintRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> RowsOf(std::string_view text, int nWidth)
{
    std::vector<printrows::SRow> rows;
    const int nCount = printrows::Rows(text, nWidth, &rows);
    EXPECT_EQ(nCount, int(rows.size()));
    EXPECT_EQ(nCount, printrows::Rows(text, nWidth, nullptr)) << "counting alone agrees";
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.emplace_back(text.substr(r.nOffset, r.nLength));
    return out;
}

TEST(PrintRows, BreakAtWordsAndNeverCutText)
{
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        int nWidth;
        V rows;
    } cases[] = {
        {"", 5, V{""}},
        {"abc", 5, V{"abc"}},
        {"abcde", 5, V{"abcde"}},
        {"hello world", 8, V{"hello", "world"}},
        {"int x = 1;", 6, V{"int x", "= 1;"}},
        // Spaces where the row breaks vanish, however many there are.
        {"ab    cd", 3, V{"ab", "cd"}},
        {"ab   ", 2, V{"ab"}},
        // A word longer than a row is broken where the row is full.
        {"abcdefghij", 4, V{"abcd", "efgh", "ij"}},
        {"x = abcdefghij;", 6, V{"x =", "abcdef", "ghij;"}},
        // Indentation at the start is text, not a break.
        {"    indented", 6, V{"    in", "dented"}},
        // Chinese text breaks between characters; each takes two cells.
        {"中文字符", 4, V{"中文", "字符"}},
        {"ab中文", 3, V{"ab", "中", "文"}},
        {"// 注释很长", 7, V{"// 注释", "很长"}},
        // A wide character on a row narrower than itself still gets a row.
        {"中", 1, V{"中"}},
        // A width below one is one.
        {"ab", 0, V{"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowsOf(c.text, c.nWidth), c.rows) << '"' << c.text << "\" at " << c.nWidth;
}

// A line far longer than a row, without a space to break at: full rows and a short last one,
// the same whether the rows are listed or only counted.
TEST(PrintRows, AMegabyteWordBreaksIntoFullRowsWhetherListedOrCounted)
{
    const std::size_t nBytes = std::size_t(1) << 20;
    const std::string line(nBytes, 'x');
    std::vector<printrows::SRow> rows;
    const int nRows = printrows::Rows(line, 100, &rows);
    EXPECT_EQ(nRows, int(nBytes / 100 + 1));
    EXPECT_EQ(printrows::Rows(line, 100, nullptr), nRows);
    ASSERT_EQ(rows.size(), std::size_t(nRows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].nOffset, i * 100) << i;
        ASSERT_EQ(rows[i].nLength, i + 1 < rows.size() ? 100u : nBytes % 100) << i;
    }
}

} // namespace
