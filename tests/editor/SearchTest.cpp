// The search engine: LocateSubstring and SearchRange over a view's lines.

#include "ViewTestSupport.h"

#include "platform/Utf8Cells.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Tests the editor's search in two layers. LocateSubstring is static, so its table runs on plain
// strings, while SearchRange needs a text opened through the fixture and is reached by Search and
// SearchIn, Search taking the whole text as the block. Fixed cases pin down wrapping, direction,
// word and character boundaries, and block limits. A randomized test then compares forward
// searches with ReferenceForward, a slow and simple model of the same rules. Positions are CPoint
// values with the byte column in x and the line in y.
struct SLocateCase {
    const char* where;
    const char* what;
    bool bWholeWord;
    // Byte offset of the match, or -1 for none. In "中abc文" the answer is 3 because 中 takes three
    // bytes in UTF-8.
    int nExpected;
};

TEST(LocateSubstring, FindsTheFirstAcceptedOccurrence)
{
    const SLocateCase cases[] = {
        {"xabc abc", "abc", false, 1},
        {"xabc abc", "abc", true, 5},
        {"abc_x abc", "abc", true, 6},
        {"abc", "abc", true, 0},               // line start and end count as non-word
        {"abc1", "abc", true, -1},
        {"a.abc;", "abc", true, 2},
        {"中abc文", "abc", true, 3},           // bytes from 0x80 up are not word bytes
        {"abcabc", "ABC", false, -1},          // LocateSubstring itself compares bytes
        {"x中文y", "中文", false, 1},
        {"中", "\xB8", false, -1},             // never the inside of a character
        {"中", "\xE4", false, -1},             // nor a character cut short
        {"\xB8 x", "\xB8", false, 0},          // a stray byte is a character of its own
        {"abc", "", false, -1},
        {"ab", "abc", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCrystalTextView::LocateSubstring(c.where, c.what, c.bWholeWord), c.nExpected)
            << c.where << " / " << c.what;
}

class SearchRangeTest : public ViewTest {
protected:
    // Searches the whole text.
    std::optional<CPoint> Search(std::string_view what, CPoint start, std::uint32_t flags,
                                 bool bWrap = true)
    {
        // The block's end is exclusive, so the length of the last line as its column takes in
        // every byte of the text.
        const int nLast = view.LineTotal() - 1;
        return SearchIn(what, start, CPoint(0, 0), CPoint(view.LineLengthAt(nLast), nLast),
                        flags, bWrap);
    }
    std::optional<CPoint> SearchIn(std::string_view what, CPoint start, CPoint from, CPoint to,
                                   std::uint32_t flags, bool bWrap)
    {
        // No search can answer (-7, -7), so a failed SearchRange that still writes to its output
        // is caught below.
        CPoint found(-7, -7);
        if (!view.SearchRange(what, start, from, to, flags, bWrap, found)) {
            EXPECT_EQ(found, CPoint(-7, -7));
            return std::nullopt;
        }
        return found;
    }
};

constexpr std::uint32_t CASE = SRCH_MATCH_CASE;
constexpr std::uint32_t WORD = SRCH_WHOLE_WORD;
constexpr std::uint32_t UP = SRCH_BACKWARD;

struct SSearchCase {
    const char* name;
    const char* text;
    const char* what;
    // Forward, a match at the start itself counts. Backward, it must begin before the start: in
    // "ab ab ab" from column 6 the answer is 3, not 6.
    CPoint start;
    // With 0 the search runs forward, ignores ASCII case and accepts parts of words.
    std::uint32_t flags;
    std::optional<CPoint> expected;
};

TEST_F(SearchRangeTest, WholeTextSearches)
{
    const SSearchCase cases[] = {
        {"whole word from a line start", "xabc abc", "abc", {0, 0}, WORD, CPoint(5, 0)},
        {"whole word after an underscore word", "abc_x abc", "abc", {0, 0}, WORD, CPoint(6, 0)},
        {"whole word from the middle of a word", "abc", "bc", {1, 0}, WORD, CPoint(1, 0)},
        {"without case", "xx aBC", "ABC", {0, 0}, 0, CPoint(3, 0)},
        {"with case", "abc Abc aBC ABC", "ABC", {0, 0}, CASE, CPoint(12, 0)},
        {"case folding beside Chinese", "中文abc文", "ABC", {0, 0}, 0, CPoint(6, 0)},
        {"Chinese without case", "ab中文", "中文", {0, 0}, 0, CPoint(2, 0)},
        {"no folding outside ASCII", "é", "É", {0, 0}, 0, std::nullopt},
        {"whole word between Chinese", "中abc中", "ABC", {0, 0}, WORD, CPoint(3, 0)},
        {"past the end of its line", "abc\nabc", "abc", {9, 0}, 0, CPoint(0, 1)},
        {"the next one on the same line", "ab ab", "ab", {2, 0}, 0, CPoint(3, 0)},
        {"wraps to the top", "abc\nx", "abc", {1, 1}, 0, CPoint(0, 0)},
        {"wraps to the same line", "abc x", "abc", {1, 0}, 0, CPoint(0, 0)},
        {"empty text", "abc", "", {0, 0}, 0, std::nullopt},
        {"a line break", "ab\ncd", "b\r\nc", {0, 0}, 0, std::nullopt},
        {"longer than every line", "ab\ncd", "abcdef", {0, 0}, 0, std::nullopt},
        {"invalid bytes match themselves", "x\xFF\xFEy", "\xFF\xFE", {0, 0}, 0, CPoint(1, 0)},
        {"up: before the start on its line", "ab ab ab", "ab", {6, 0}, UP, CPoint(3, 0)},
        {"up never moves down the line", "ab ab\nx", "ab", {3, 0}, UP, CPoint(0, 0)},
        {"up: the line above from its end", "ab ab\nx ab", "ab", {2, 1}, UP, CPoint(3, 0)},
        {"up wraps to the last line", "x\nab ab", "ab", {0, 0}, UP, CPoint(3, 1)},
        {"up wraps round to its own line", "x ab", "ab", {1, 0}, UP, CPoint(2, 0)},
        {"up, whole word sees the whole line", "xab ab", "ab", {6, 0}, UP | WORD, CPoint(4, 0)},
        {"up, nothing", "abc\nabc", "x", {1, 1}, UP, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Open turns each \n into CR LF, so the "b\r\nc" case asks for bytes just as they were
        // inserted and shows that a match never spans two lines.
        Open(c.text);
        EXPECT_EQ(Search(c.what, c.start, c.flags), c.expected);
    }
}

TEST_F(SearchRangeTest, ZeroBytesInALineDoNotEndIt)
{
    const std::string path = ::testing::TempDir() + "search-zero.c";
    {
        // The inner block closes the stream, which flushes the bytes to disk before the file is
        // loaded.
        std::ofstream out(path, std::ios::binary);
        // The explicit length is needed because the literal holds a zero byte. The line is a,
        // zero, b, space, b, so the matches lie at columns 2 and 4.
        out.write("a\0b b", 5);
    }
    // Open fills the buffer from its argument, so it has to come before the load.
    Open("");
    ASSERT_TRUE(buf.LoadTextFile(path));
    EXPECT_EQ(Search("b", CPoint(0, 0), 0), CPoint(2, 0));
    EXPECT_EQ(Search("b", CPoint(5, 0), UP), CPoint(4, 0));
    std::remove(path.c_str());
}

TEST_F(SearchRangeTest, WithoutWrapStopsAtTheEnd)
{
    Open("abc\nx");
    EXPECT_EQ(Search("abc", CPoint(1, 0), 0, false), std::nullopt);
    // Going on to the line above is not a wrap; only passing the top of the text is, as the next
    // check shows.
    EXPECT_EQ(Search("abc", CPoint(0, 1), UP, false), CPoint(0, 0));
    EXPECT_EQ(Search("x", CPoint(0, 0), UP, false), std::nullopt);
}

TEST_F(SearchRangeTest, BlocksLimitWhereAMatchMayStart)
{
    // Matches begin at columns 0 and 4 of the first two lines and at column 0 of the last. The
    // points passed below are the start, the block's start and the block's end.
    Open("abc abc\nabc abc\nabc");
    // A match that starts before the block's end and runs past it counts.
    EXPECT_EQ(SearchIn("abc", {0, 1}, {0, 1}, {2, 1}, 0, false), CPoint(0, 1));
    // One starting at the block's end does not.
    EXPECT_EQ(SearchIn("abc", {1, 1}, {0, 1}, {4, 1}, 0, false), std::nullopt);
    // A start before the block begins at the block.
    EXPECT_EQ(SearchIn("abc", {0, 0}, {5, 0}, {0, 2}, 0, false), CPoint(0, 1));
    // The wrap restarts at the block's start, not at the top.
    EXPECT_EQ(SearchIn("abc", {5, 1}, {1, 0}, {6, 1}, 0, true), CPoint(4, 0));
    // A start after the block's end still finds the block's first match after the wrap.
    EXPECT_EQ(SearchIn("abc", {0, 2}, {0, 1}, {4, 1}, 0, true), CPoint(0, 1));
    // An empty block is never searched; a block past the text's end is cut to the text.
    EXPECT_EQ(SearchIn("abc", {0, 0}, {3, 1}, {3, 1}, 0, true), std::nullopt);
    EXPECT_EQ(SearchIn("abc", {0, 2}, {0, 2}, {0, 9}, 0, true), CPoint(0, 2));
}

// The forward search exactly as first designed: each line's rest copied, upper-cased and
// searched with rejection of occurrences that are not whole words, the whole block searched
// again after a wrap. The engine must give the same answers without the copies.
std::optional<CPoint> ReferenceForward(const std::vector<std::string>& lines, std::string what,
                                       CPoint start, CPoint from, CPoint to, std::uint32_t flags)
{
    // Only ASCII letters change and the length stays the same, so columns in the folded copy are
    // valid in the original line.
    const auto upper = [](std::string t) {
        for (char& c : t)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return t;
    };
    const auto word = [](char c) { return utf8cells::IsWordByte(static_cast<unsigned char>(c)); };
    // An offset inside a character is moved back by BoundaryAtOrBefore and so differs from itself;
    // the line's end always counts as a boundary.
    const auto boundary = [](std::string_view line, std::size_t i) {
        return i >= line.size() || utf8cells::BoundaryAtOrBefore(line, i) == i;
    };
    if (!(flags & CASE))
        what = upper(what);
    const auto examine = [&](int nLine, int nColumn) -> int {
        const std::string& line = lines[std::size_t(nLine)];
        // This also protects substr, which throws when the column is beyond the line's end.
        if (int(line.size()) - nColumn <= 0)
            return -1;
        std::string rest = line.substr(std::size_t(nColumn));
        if (!(flags & CASE))
            rest = upper(rest);
        for (std::size_t i = 0;; ++i) {
            const std::size_t p = rest.find(what, i);
            if (p == std::string::npos)
                return -1;
            const std::size_t e = p + what.size();
            // Boundaries are judged in the whole line, since the start column may fall inside a
            // character.
            bool ok = boundary(line, nColumn + p) && boundary(line, nColumn + e);
            // Word edges are judged in the rest only, so the start column counts as a word's
            // beginning: "bc" from column 1 of "abc" is a whole word.
            if (flags & WORD)
                ok = ok && (p == 0 || !word(rest[p - 1])) && (e >= rest.size() || !word(rest[e]));
            if (ok)
                return nColumn + int(p);
            // With the loop's ++i the next try begins one byte after the rejected match, so
            // overlapping occurrences are not missed.
            i = p;
        }
    };
    if (from == to)
        return std::nullopt;
    CPoint pos = PointBefore(start, from) ? from : start;
    bool bWrap = true;
    for (;;) {
        // Only the first line is entered at the start column; later lines are searched from 0.
        for (int y = pos.y, x = pos.x; y <= to.y; ++y, x = 0) {
            const int r = examine(y, x);
            if (r < 0)
                continue;
            // On the block's last line a match must begin before to.x. If the first one does not,
            // no later one can, so the pass ends.
            if (y != to.y || r < to.x)
                return CPoint(r, y);
            break;
        }
        if (!bWrap)
            return std::nullopt;
        bWrap = false;
        // The second pass covers the whole block again, so a match before the start on its own
        // line is found: "abc x" from column 1 gives 0.
        pos = from;
    }
}

TEST_F(SearchRangeTest, ForwardAnswersAsTheCopyingSearch)
{
    // So few pieces make matches frequent. The stray byte \xB8 is also the middle byte of 中, which
    // tests rejection inside a character.
    const char* const pieces[] = {"a", "A", "b", "_", " ", "中", "\xB8"};
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 rng(9);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const auto randomText = [&](int nMax) {
        std::string t;
        for (int n = pick(nMax + 1); n > 0; --n)
            t += pieces[pick(int(std::size(pieces)))];
        return t;
    };
    for (int i = 0; i < 1500; ++i) {
        std::vector<std::string> lines(std::size_t(1 + pick(4)));
        std::string text;
        for (auto& line : lines) {
            line = randomText(6);
            text += (&line == &lines.front() ? "" : "\n") + line;
        }
        std::string what = randomText(3);
        // The reference would accept an empty string at the first column it examines, while
        // SearchRange finds nothing for one.
        if (what.empty())
            what = "a";
        const auto randomPos = [&] {
            const int y = pick(int(lines.size()));
            // Columns run to one past the line's length, 0 to 3 for "ab", and may fall inside a
            // character.
            return CPoint(pick(int(lines[std::size_t(y)].size()) + 2), y);
        };
        CPoint from = randomPos(), to = randomPos();
        // ReferenceForward relies on from not being after to.
        if (PointBefore(to, from))
            std::swap(from, to);
        if (pick(3) == 0)
            from = CPoint(0, 0), to = CPoint(int(lines.back().size()), int(lines.size()) - 1);
        const CPoint start = randomPos();
        const std::uint32_t flags = std::uint32_t(pick(4));
        Open(text);
        ASSERT_EQ(SearchIn(what, start, from, to, flags, true),
                  ReferenceForward(lines, what, start, from, to, flags))
            << "text " << text << " what " << what << " start " << start << " block " << from
            << " " << to << " flags " << flags;
    }
}

TEST_F(SearchRangeTest, EmptyDocumentFindsNothing)
{
    Open("");
    EXPECT_EQ(Search("a", CPoint(0, 0), 0), std::nullopt);
    // In an empty text, the block from (0, 0) to (0, 0) is both empty and the whole text.
    EXPECT_EQ(SearchIn("a", {0, 0}, {0, 0}, {0, 0}, 0, true), std::nullopt);
}

} // namespace
