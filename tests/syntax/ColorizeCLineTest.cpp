/*
 * Checks the pass that colours one line of C: it takes a state and a line, appends colour runs and
 * returns the state for the next line. The fixed cases go through Colorize(), which calls the pass
 * once with an array and once without and requires the same returned state from both.
 * ModelColorize() spells out the rules byte by byte and is the reference for the lines RandomLines
 * makes. Several runs may share a start, as in {0, N}, {0, K}, and the expected lists hold them
 * all.
 */
#include "syntax/ColorizeCLine.h"
#include "syntax/Keywords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Readable failure messages for run lists.
void PrintTo(const SColorRun& run, std::ostream* os)
{
    // Indexed by the colour number, so the order has to match the TCLR_ values; numbers outside 0
    // to 11 print as "?".
    static const char* const names[] = {"empty", "background", "normal", "margin",
                                        "selbg", "seltext", "keyword", "comment",
                                        "number", "spare", "string", "preprocessor"};
    *os << "(" << run.nStart << ", "
        << (run.nColor >= 0 && run.nColor < 12 ? names[run.nColor] : "?") << ")";
}

namespace {

constexpr int N = TCLR_NORMAL_TEXT;
constexpr int K = TCLR_KEYWORD;
constexpr int C = TCLR_COMMENT;
constexpr int U = TCLR_NUMBER;
constexpr int S = TCLR_STRING;
constexpr int P = TCLR_PREPROCESSOR;

struct SResult {
    std::vector<SColorRun> runs;
    std::uint32_t dwState = 0;
};

// Colours a line with an output array of the size the painter gives (three per byte), and
// checks on the way that the state-only pass agrees.
SResult Colorize(std::uint32_t dwState, std::string_view line)
{
    // The extra element keeps the array non-empty for an empty line, so data() is not null; a null
    // pointer would ask for the state-only pass.
    std::vector<SColorRun> runs(3 * line.size() + 1);
    int nCount = 0;
    SResult result;
    result.dwState = ColorizeCLine(dwState, line, runs.data(), nCount);
    EXPECT_LE(nCount, static_cast<int>(line.size()) + 1) << line;
    runs.resize(nCount);
    result.runs = runs;

    // A null array asks for the state alone. The count must then stay as it was, which the odd
    // starting value shows.
    int nUntouched = 12345;
    EXPECT_EQ(ColorizeCLine(dwState, line, nullptr, nUntouched), result.dwState) << line;
    EXPECT_EQ(nUntouched, 12345);
    return result;
}

struct SLineCase {
    std::uint32_t dwStateIn;
    std::string line;
    std::vector<SColorRun> runs;
    std::uint32_t dwStateOut;
};

// Cases are independent: each brings its own incoming state, and a failed one does not stop the
// rest.
void ExpectCases(const std::vector<SLineCase>& cases)
{
    for (const SLineCase& c : cases) {
        const SResult r = Colorize(c.dwStateIn, c.line);
        EXPECT_EQ(r.runs, c.runs) << "line: " << c.line;
        EXPECT_EQ(r.dwState, c.dwStateOut) << "line: " << c.line;
    }
}

// Each line starts in the state the line above returned.
TEST(ColorizeCLine, ColoursTheReferenceLinesInSequence)
{
    struct SRow {
        std::string line;
        std::vector<SColorRun> runs;
        std::uint32_t dwStateOut;
    };
    const std::vector<SRow> rows = {
        {"#include <stdio.h>", {{0, N}, {0, P}}, 0},
        {"int main(void) { /* start",
         {{0, N}, {0, K}, {3, N}, {4, K}, {8, N}, {9, K}, {13, N}, {17, C}}, 0x04},
        {"   still comment */ return 0x1F; }",
         {{0, C}, {19, N}, {20, K}, {26, N}, {27, U}, {31, N}}, 0},
        {"  char *s = \"a\\\"b\"; // note",
         {{0, N}, {2, K}, {6, N}, {9, N}, {12, S}, {18, N}, {20, C}}, 0},
        {"#define X 10 \\", {{0, N}, {0, P}}, 0x02},
        {"   + 2", {{0, P}}, 0},
        {"float f = 1.5e+3, g = 10L;",
         {{0, N}, {0, K}, {5, N}, {7, N}, {10, U}, {14, N}, {15, U}, {16, N}, {19, N},
          {25, N}},
         0},
        {"x = a/*c*//b;", {{0, N}, {1, N}, {5, N}, {5, C}, {10, N}}, 0},
        {"if(x)return.5;", {{0, N}, {0, K}, {2, N}, {4, N}, {13, N}}, 0},
    };
    std::uint32_t dwState = 0;
    for (const SRow& row : rows) {
        const SResult r = Colorize(dwState, row.line);
        EXPECT_EQ(r.runs, row.runs) << "line: " << row.line;
        EXPECT_EQ(r.dwState, row.dwStateOut) << "line: " << row.line;
        dwState = r.dwState;
    }
}

TEST(ColorizeCLine, EmptyLineKeepsOnlyABlockComment)
{
    // An empty line has no trailing backslash, so only the block comment bit may survive. All 32
    // combinations of the low five bits are tried.
    for (std::uint32_t dwIn = 0; dwIn < 0x20; ++dwIn) {
        std::vector<SColorRun> runs(4);
        int nCount = 0;
        EXPECT_EQ(ColorizeCLine(dwIn, "", runs.data(), nCount), dwIn & LS_BLOCK_COMMENT);
        EXPECT_EQ(nCount, 0);
    }
}

TEST(ColorizeCLine, CarriesStateAcrossLines)
{
    ExpectCases({
        // A // comment continued by a backslash swallows the whole next line.
        {LS_LINE_COMMENT, "int x; \"a", {{0, C}, {0, C}}, 0},
        {LS_LINE_COMMENT, "still \\", {{0, C}, {0, C}}, LS_LINE_COMMENT},
        {0, "int a; // note \\", {{0, N}, {0, K}, {3, N}, {5, N}, {7, C}}, LS_LINE_COMMENT},
        // Strings and character literals continue only over a trailing backslash.
        {0, "s = \"abc\\", {{0, N}, {1, N}, {4, S}}, LS_STRING},
        {0, "s = \"abc", {{0, N}, {1, N}, {4, S}}, 0},
        {LS_STRING, "def\" x", {{0, S}, {4, N}}, 0},
        {LS_STRING, "\"abc", {{0, S}, {1, N}}, 0}, // closes at index 0
        {LS_CHAR, "x' int", {{0, S}, {2, N}, {3, K}}, 0},
        // Block comments span lines without any backslash; // inside them means nothing.
        {LS_BLOCK_COMMENT, "// still */ x", {{0, C}, {11, N}}, 0},
        {LS_BLOCK_COMMENT, "no end here \"", {{0, C}}, LS_BLOCK_COMMENT},
        {0, "/*/ x", {{0, N}, {0, C}, {3, N}}, 0}, // complete: '/' follows the '*'
        // A preprocessor line keeps its colour over a backslash and after a comment in it;
        // without the backslash only an open block comment survives.
        {0, "#define A 1 /* open", {{0, N}, {0, P}, {12, C}}, LS_BLOCK_COMMENT},
        {LS_BLOCK_COMMENT, "still */ B", {{0, C}, {8, N}}, 0},
        {0, "#define A 1 /* open \\", {{0, N}, {0, P}, {12, C}},
         LS_PREPROCESSOR | LS_BLOCK_COMMENT},
        {LS_PREPROCESSOR | LS_BLOCK_COMMENT, "x */ y \"z\" 1", {{0, C}, {4, P}}, 0},
        {LS_PREPROCESSOR, "/* c */ x", {{0, P}, {0, C}, {7, P}}, 0},
    });
}

TEST(ColorizeCLine, RecognisesPreprocessorLinesOnlyAtTheLineStart)
{
    // In the fourth case the string leaves the line start intact, so the # at 4 still counts. In
    // the fifth the '/' that opens the comment has already ended it, and only "if" at 9 is
    // coloured.
    ExpectCases({
        {0, "  #if X", {{0, N}, {2, P}}, 0},
        {0, "\t# define X", {{0, N}, {1, P}}, 0},
        {0, "a #b", {{0, N}, {1, N}}, 0},
        {0, "\"x\" #y", {{0, N}, {0, S}, {3, N}, {4, P}}, 0},
        {0, "/* c */ #if", {{0, N}, {0, C}, {7, N}, {9, K}}, 0}, // '/' is not white space
        {LS_BLOCK_COMMENT, "*/ #if", {{0, C}, {2, N}, {3, P}}, 0},
        {LS_STRING, "\" #if", {{0, S}, {1, N}, {3, K}}, 0}, // not at a line start
        // Inside a preprocessor line only comments are recognised.
        {0, "#include \"x.h\"", {{0, N}, {0, P}}, 0},
        {0, "#define M(x) \"x\" 'c' 10 // c", {{0, N}, {0, P}, {24, C}}, 0},
    });
}

TEST(ColorizeCLine, MarksKeywordsAndNumbersAsWholeWords)
{
    // In L"abc" x the closing quote and the end of the word begun at L both put a normal run at 6,
    // hence the pair.
    ExpectCases({
        {0, "return", {{0, N}, {0, K}}, 0},
        {0, "x = sizeof", {{0, N}, {1, N}, {4, K}}, 0},
        {0, "int\\", {{0, N}, {0, K}, {3, N}}, 0},
        {0, "return 0x1f+0xAB;", {{0, N}, {0, K}, {6, N}, {7, U}, {11, N}, {12, U}, {16, N}},
         0},
        {0, "0x 0X1F 10L .5 08", {{0, N}, {2, N}, {7, N}, {11, N}, {14, N}, {15, U}}, 0},
        {0, "a.b int_x Int", {{0, N}, {3, N}, {9, N}}, 0},
        // A prefix before a quote runs through the literal and is never a word of its own.
        {0, "L\"abc\" x", {{0, N}, {1, S}, {6, N}, {6, N}}, 0},
        {0, "1\"2\"", {{0, N}, {1, S}, {4, N}}, 0},
        // The word before a comment ends at its '/'.
        {0, "int/*x*/", {{0, N}, {0, K}, {3, N}, {3, C}, {8, N}}, 0},
    });
}

TEST(ColorizeCLine, QuoteAfterABackslashNeverCloses)
{
    // Only the single byte before a quote is looked at. In '\\' the quote at 7 follows a
    // backslash, so the run from 4 goes on to the line end; in '\'' the quote at 7 follows another
    // quote and closes, giving {8, N}.
    ExpectCases({
        {0, "c = '\\\\';", {{0, N}, {1, N}, {4, S}}, 0},
        {0, "c = '\\'';", {{0, N}, {1, N}, {4, S}, {8, N}}, 0},
        {0, "\"\\\\\" int", {{0, N}, {0, S}}, 0},
    });
}

TEST(ColorizeCLine, TreatsUtf8BytesAsOrdinaryText)
{
    // Bytes from 0x80 up are not word bytes, so "int" is still a whole word before a CJK
    // character. The last literal is split to keep the 1 out of the hex escape.
    ExpectCases({
        {0, "int\xe4\xb8\xad", {{0, N}, {0, K}, {3, N}}, 0},
        {0, "\xe4\xb8\xad #x", {{0, N}}, 0}, // a CJK character is not white space
        {0, "// \xe6\xb3\xa8\xe9\x87\x8a", {{0, N}, {0, C}}, 0},
        {0, "\"\xe4\xb8\xad\xe6\x96\x87\" int", {{0, N}, {0, S}, {8, N}, {9, K}}, 0},
        {0, "'\xe4\xb8\xad' 1", {{0, N}, {0, S}, {5, N}, {6, U}}, 0},
        {0, "/* \xe6\xb3\xa8 */x", {{0, N}, {0, C}, {9, N}}, 0},
        {0, "x\xe4\xb8\xad" "1", {{0, N}, {1, N}, {4, U}}, 0},
    });
}

TEST(ColorizeCLine, AppendsAfterRunsAlreadyInTheArray)
{
    // nCount is read as well as written: new runs go in behind the one already there. The word x
    // at 4 is neither keyword nor number, so the first run added is the one at its end, 5.
    std::vector<SColorRun> runs(32);
    runs[0] = {4, TCLR_SPARE};
    int nCount = 1;
    // Runs starting before 4 are dropped; those from 4 on are appended.
    ColorizeCLine(0, "int x = 10;", runs.data(), nCount);
    runs.resize(nCount);
    const std::vector<SColorRun> expected = {{4, TCLR_SPARE}, {5, N}, {8, U}, {10, N}};
    EXPECT_EQ(runs, expected);
}

// ---------------------------------------------------------------------------------------
// A direct, byte-at-a-time model of the line pass, to check the fast pass against on many
// random lines.
std::uint32_t ModelColorize(std::uint32_t state, std::string_view line,
                            std::vector<SColorRun>* runs)
{
    const int len = static_cast<int>(line.size());
    // Must come first: the trailing backslash test at the end reads the last byte, which an empty
    // line lacks.
    if (len <= 0)
        return state & LS_BLOCK_COMMENT;
    auto append = [&](int p, int color) {
        if (runs && (runs->empty() || runs->back().nStart <= p))
            runs->push_back({p, color});
    };
    auto at = [&](int k) { return static_cast<unsigned char>(line[k]); };
    auto isSpace = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    // The dot belongs to words, so "return.5" is one word and no keyword.
    auto isWordByte = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.';
    };
    // The terminator check at n demands equal lengths; without it "in" would match "int". Keywords
    // are tried before numbers, and any other word adds no run.
    auto testWord = [&](int start, int end) {
        const int n = end - start;
        bool reserved = false;
        for (const char* const* pp = s_apszCKeywords; *pp && !reserved; ++pp)
            reserved = std::strncmp(*pp, line.data() + start, n) == 0 && (*pp)[n] == '\0';
        if (reserved)
            append(start, K);
        else if (IsNumberWord(line.data() + start, n))
            append(start, U);
    };

    int i = 0;
    int wordStart = -1;
    bool recolour = true;
    // Set when a word has ended: the byte that ended it is already passed, so the normal run has
    // to start at i - 1.
    bool oneBack = false;
    // A # may still start a preprocessor line after a carried block comment, but not after a
    // carried string or literal.
    bool lineStart = (state & ~std::uint32_t{LS_BLOCK_COMMENT}) == 0;
    for (;;) {
        if (recolour) {
            const int color = (state & (LS_LINE_COMMENT | LS_BLOCK_COMMENT)) ? C
                              : (state & (LS_STRING | LS_CHAR))            ? S
                              : (state & LS_PREPROCESSOR)                   ? P
                                                                            : N;
            append(oneBack ? i - 1 : i, color);
            recolour = oneBack = false;
        }
        // Tested after the recolouring, so a literal or comment closed by the last byte still adds
        // a run at len, such as the {4, N} of 1"2".
        if (i == len)
            break;
        // Reached only with a carried state, since a "//" found below leaves the loop at once.
        if (state & LS_LINE_COMMENT) {
            append(i, C);
            break;
        }
        const unsigned char c = at(i);
        const unsigned char prev = i > 0 ? at(i - 1) : 0;
        if (state & LS_STRING) {
            // At index 0 the quote closes even though the line above ended in a backslash, as that
            // byte is not in this line.
            if (c == '"' && (i == 0 || prev != '\\')) {
                state &= ~std::uint32_t{LS_STRING};
                recolour = true;
            }
            ++i;
            continue;
        }
        if (state & LS_CHAR) {
            if (c == '\'' && (i == 0 || prev != '\\')) {
                state &= ~std::uint32_t{LS_CHAR};
                recolour = true;
            }
            ++i;
            continue;
        }
        if (state & LS_BLOCK_COMMENT) {
            if (i > 0 && c == '/' && prev == '*') {
                state &= ~std::uint32_t{LS_BLOCK_COMMENT};
                recolour = true;
            }
            ++i;
            continue;
        }
        if (i > 0 && c == '/' && prev == '/') {
            append(i - 1, C);
            state |= LS_LINE_COMMENT;
            break;
        }
        if (state & LS_PREPROCESSOR) {
            if (i > 0 && c == '*' && prev == '/') {
                append(i - 1, C);
                state |= LS_BLOCK_COMMENT;
            }
            ++i;
            continue;
        }
        // An open word is left open here, so a prefix such as L is tested together with the
        // literal and whatever word bytes follow it.
        if (c == '"' || c == '\'') {
            append(i, S);
            state |= c == '"' ? LS_STRING : LS_CHAR;
            ++i;
            continue;
        }
        if (i > 0 && c == '*' && prev == '/') {
            append(i - 1, C);
            state |= LS_BLOCK_COMMENT;
            ++i;
            continue;
        }
        // Quotes are handled above and do not reach this test, so a leading string does not end
        // the line start; the '/' of a leading comment does.
        if (lineStart) {
            if (c == '#') {
                append(i, P);
                state |= LS_PREPROCESSOR;
                ++i;
                continue;
            }
            if (!isSpace(c))
                lineStart = false;
        }
        // Words never change the state, so the state-only pass can skip them.
        if (!runs) {
            ++i;
            continue;
        }
        if (isWordByte(c)) {
            if (wordStart == -1)
                wordStart = i;
            ++i;
            continue;
        }
        if (wordStart >= 0) {
            testWord(wordStart, i);
            wordStart = -1;
            recolour = oneBack = true;
        }
        ++i;
    }
    // A word that reaches the line end is tested here and gets no normal run after it: "return"
    // gives just {0, N}, {0, K}.
    if (runs && wordStart >= 0)
        testWord(wordStart, i);
    // A trailing backslash carries the whole state on, whatever it is; otherwise a string, line
    // comment or preprocessor line ends with the line.
    return at(len - 1) == '\\' ? state : state & LS_BLOCK_COMMENT;
}

// Random lines built from the pieces that matter to the pass, UTF-8 text included.
class RandomLines {
public:
    explicit RandomLines(unsigned seed) : m_rng(seed) {}

    std::string Next(bool bValidUtf8)
    {
        // Single slashes, stars and backslashes can join with their neighbours into new pairs.
        // Multi-byte characters are whole pieces, so the joined line stays valid UTF-8.
        static const std::vector<std::string> pieces = {
            "\"", "'", "\\", "/", "*", "#", " ", "\t", "a", "x", "int", "return", "0x1F",
            "0x", "1.5e", "10L", "+", "-", ".", "_", ";", "(", ")", "L", "\xe4\xb8\xad",
            "\xe6\x96\x87", "//", "/*", "*/", "\\\\", "\\\"", "main", "\xc3\xa9",
        };
        std::uniform_int_distribution<int> count(0, 24);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(pieces.size()) - 1);
        std::string line;
        for (int n = count(m_rng); n > 0; --n)
            line += pieces[pick(m_rng)];
        // About one line in four gets a byte from 0x80 to 0xFF written over a random place, which
        // can cut a character apart.
        if (!bValidUtf8 && !line.empty() && m_rng() % 4 == 0)
            line[m_rng() % line.size()] = static_cast<char>(0x80 + m_rng() % 0x80);
        return line;
    }

    std::uint32_t State() { return m_rng() % 0x20; }

private:
    std::mt19937 m_rng;
};

TEST(ColorizeCLine, MatchesTheByteModelOnRandomLines)
{
    RandomLines lines(2024);
    for (int k = 0; k < 30000; ++k) {
        // Every third line starts in a random state, which may set several bits at once; the order
        // of the tests in the model then decides which one wins.
        const std::uint32_t dwIn = k % 3 == 0 ? lines.State() : 0;
        const std::string line = lines.Next(false);

        std::vector<SColorRun> expectedRuns;
        const std::uint32_t dwExpected = ModelColorize(dwIn, line, &expectedRuns);
        ASSERT_EQ(ModelColorize(dwIn, line, nullptr), dwExpected) << line;

        const SResult r = Colorize(dwIn, line);
        ASSERT_EQ(r.runs, expectedRuns) << "state " << dwIn << " line: " << line;
        ASSERT_EQ(r.dwState, dwExpected) << "state " << dwIn << " line: " << line;
    }
}

TEST(ColorizeCLine, NeverStartsARunInsideAUtf8Character)
{
    RandomLines lines(99);
    std::uint32_t dwState = 0;
    for (int k = 0; k < 20000; ++k) {
        const std::string line = lines.Next(true);
        const SResult r = Colorize(dwState, line);
        for (const SColorRun& run : r.runs) {
            ASSERT_LE(run.nStart, static_cast<int>(line.size()));
            // A run may start at the line's size, where there is no byte to look at. Continuation
            // bytes have 10 as their top bits: 0xb8 & 0xC0 is 0x80, while the lead byte 0xe4 gives
            // 0xC0.
            if (run.nStart < static_cast<int>(line.size())) {
                ASSERT_NE(static_cast<unsigned char>(line[run.nStart]) & 0xC0, 0x80)
                    << "run at " << run.nStart << " in: " << line;
            }
        }
        for (size_t j = 1; j < r.runs.size(); ++j)
            ASSERT_LE(r.runs[j - 1].nStart, r.runs[j].nStart) << line;
        dwState = r.dwState;
    }
}

} // namespace
