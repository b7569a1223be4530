#include "buffer/CLineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The lines of text in mode, fed in pieces cut at each of cuts (offsets, increasing).
Strings Split(const std::string& text, int nMode, const std::vector<std::size_t>& cuts = {})
{
    Strings lines;
    const auto emit = [&lines](const char* p, std::ptrdiff_t n) {
        lines.emplace_back(p, std::size_t(n));
        return true;
    };
    CLineSplitter splitter(text.data(), nMode);
    for (std::size_t nCut : cuts)
        EXPECT_TRUE(splitter.Feed(text.data() + nCut, emit));
    EXPECT_TRUE(splitter.Finish(text.data() + text.size(), emit));
    return lines;
}

struct SSplitCase {
    const char* pszName;
    std::string text;
    int nMode;
    Strings lines;
};

// In a run of k copies of the separator's first byte, the second byte ends a line only when
// k is odd: the copies pair off as a rejected start and a new one.
TEST(LineSplitter, ACrRunEndsALineOnlyWhenItsLengthIsOdd)
{
    const SSplitCase cases[] = {
        {"dos one CR", "a\r\nb", EOL_DOS, {"a", "b"}},
        {"dos two CRs", "a\r\r\nb", EOL_DOS, {"a\r\r\nb"}},
        {"dos three CRs", "a\r\r\r\nb", EOL_DOS, {"a\r\r", "b"}},
        {"dos four CRs", "a\r\r\r\r\nb", EOL_DOS, {"a\r\r\r\r\nb"}},
        {"dos run at the start", "\r\r\r\nb", EOL_DOS, {"\r\r", "b"}},
        {"dos bare LF", "a\nb\r", EOL_DOS, {"a\nb\r"}},
        {"dos run after a line", "x\r\n\r\r\n", EOL_DOS, {"x", "\r\r\n"}},
        {"unix one LF", "a\n\rb", EOL_UNIX, {"a", "b"}},
        {"unix two LFs", "a\n\n\rb", EOL_UNIX, {"a\n\n\rb"}},
        {"unix three LFs", "a\n\n\n\rb", EOL_UNIX, {"a\n\n", "b"}},
        {"mac every LF", "a\n\nb\r\n", EOL_MAC, {"a", "", "b\r", ""}},
        {"empty", "", EOL_DOS, {""}},
        {"separator at the end", "a\r\n", EOL_DOS, {"a", ""}},
    };
    for (const SSplitCase& c : cases)
        EXPECT_EQ(Split(c.text, c.nMode), c.lines) << c.pszName;
}

// Where the bytes are cut makes no difference: every cut of texts with runs of CRs, with
// pieces also longer than the 64 bytes compared at a time, splits as the whole does.
TEST(LineSplitter, PieceBoundariesChangeNothing)
{
    std::string longDos = std::string(70, 'x') + "\r\r\r\n" + std::string(65, 'y') + "\r\r\n" +
                          std::string(130, 'z') + "\r\n\r\n";
    const SSplitCase cases[] = {
        {"dos runs", "a\r\r\r\nb\r\r\nc\r\nd", EOL_DOS, {}},
        {"unix runs", "a\n\n\n\rb\n\n\rc\n\rd", EOL_UNIX, {}},
        {"mac", "a\nb\n\nc", EOL_MAC, {}},
        {"long dos", longDos, EOL_DOS, {}},
    };
    for (const SSplitCase& c : cases) {
        const Strings whole = Split(c.text, c.nMode);
        for (std::size_t i = 0; i <= c.text.size(); ++i) {
            ASSERT_EQ(Split(c.text, c.nMode, {i}), whole) << c.pszName << " cut at " << i;
            for (std::size_t j = i; j <= c.text.size(); j += 7)
                ASSERT_EQ(Split(c.text, c.nMode, {i, j}), whole) << c.pszName << " cut at " << i << ", " << j;
        }
    }
}

TEST(LineSplitter, AnEmitThatSaysNoStopsTheSplit)
{
    const std::string text = "a\nbb\nccc\nd";
    Strings lines;
    CLineSplitter splitter(text.data(), EOL_MAC);
    const bool bGoesOn = splitter.Finish(text.data() + text.size(), [&lines](const char* p, std::ptrdiff_t n) {
        lines.emplace_back(p, std::size_t(n));
        return n < 3;
    });
    EXPECT_FALSE(bGoesOn);
    EXPECT_EQ(lines, (Strings{"a", "bb", "ccc"}));
}

TEST(LineSplitter, TheFirstLfInTheDetectBlockDecidesTheMode)
{
    const std::string far = std::string(kDetectBlock, 'a') + "\n";
    const struct {
        const char* pszName;
        std::string text;
        int nMode;
    } cases[] = {
        {"no LF", "abc", EOL_DOS},
        {"CR LF", "a\r\nb\n", EOL_DOS},
        {"LF CR", "a\n\rb", EOL_UNIX},
        {"bare LF", "a\nb\r\n", EOL_MAC},
        {"LF first byte", "\nb", EOL_MAC},
        {"LF past the block", far, EOL_DOS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectLineEnding(c.text.data(), c.text.size()), c.nMode) << c.pszName;
}

// Fed at any cut, also inside a sequence, the check says what one check of the whole says.
TEST(Utf8Check, PieceBoundariesChangeNothing)
{
    const struct {
        const char* pszName;
        std::string text;
        bool bValid;
    } cases[] = {
        {"ascii", "int main() {}", true},
        {"chinese", "a\xe4\xb8\xad\xe6\x96\x87z\xf0\x9f\x98\x80", true},
        {"cut sequence at the end", "ab\xe4\xb8", false},
        {"stray continuation", "a\x80z", false},
        {"overlong", "a\xc0\xafz", false},
        {"sequence broken by ascii", "\xe4\xb8z\xad", false},
        {"no ascii at all", "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad", true},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i <= c.text.size(); ++i) {
            for (std::size_t j = i; j <= c.text.size(); ++j) {
                CUtf8Check check;
                check.Feed(c.text.data(), i);
                check.Feed(c.text.data(), j);
                ASSERT_EQ(check.Finish(c.text.data(), c.text.size()), c.bValid) << c.pszName << " cut at " << i << ", " << j;
            }
        }
    }
}

} // namespace
