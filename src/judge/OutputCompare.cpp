/*
 * Finds the first line where two outputs differ and describes it, and prepares text for display.
 * Compare walks both texts in step with a LineReader each; unless asked to be exact, it first
 * trims the ends of the texts and then the end of each line. Lines put into the result go through
 * Printable, which cuts them and escapes bytes that cannot be shown. ShownPart is separate and
 * picks a window of a long text as a view, so the text must outlive the result.
 */
#include "judge/OutputCompare.h"

#include <cstdio>

namespace outputcompare {

namespace {

// One line at a time, without its line end; pos moves past it.
struct LineReader {
    std::string_view text;
    std::size_t pos = 0;
    bool AtEnd() const { return pos >= text.size(); }
    std::string_view Next()
    {
        // A final line end does not start another line: "a\n" gives just "a", while "a\n\n" gives
        // "a" and an empty line.
        const std::size_t end = text.find('\n', pos);
        std::string_view line = end == std::string_view::npos ? text.substr(pos)
                                                              : text.substr(pos, end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        return line;
    }
};

std::string_view TrimEnd(std::string_view line)
{
    std::size_t n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\r'))
        --n;
    return line.substr(0, n);
}

// The text without the blank lines (and line-end spaces) at its end.
std::string_view TrimTrailingBlankLines(std::string_view text)
{
    // Works over the whole text, so the last line with content loses its trailing spaces here as
    // well.
    std::size_t n = text.size();
    while (n > 0) {
        const char c = text[n - 1];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            --n;
        else
            break;
    }
    return text.substr(0, n);
}

// The length of a UTF-8 sequence starting with lead, 0 when it is not a valid lead byte.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool ValidSequence(std::string_view s, std::size_t at, int length)
{
    // Must come before the loop, which reads up to length - 1 bytes past at.
    if (at + std::size_t(length) > s.size())
        return false;
    for (int k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[at + std::size_t(k)]) & 0xC0) != 0x80)
            return false;
    return true;
}

// Characters (UTF-8 sequences; a stray byte counts as one) before byte offset in line.
int CharactersBefore(std::string_view line, std::size_t offset)
{
    int count = 0;
    std::size_t i = 0;
    while (i < offset) {
        const int length = SequenceLength(static_cast<unsigned char>(line[i]));
        i += (length > 0 && ValidSequence(line, i, length)) ? std::size_t(length) : 1;
        ++count;
    }
    return count;
}

std::string Quoted(std::string_view line) { return "“" + Printable(line) + "”"; }

} // namespace

std::string Printable(std::string_view line, std::size_t maxChars)
{
    std::string out;
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        // Tested only while bytes remain, so a line of exactly maxChars characters gets no "…". An
        // escape counts as one character, though "\x1B" takes four places.
        if (chars == maxChars) {
            out += "…";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const int length = SequenceLength(c);
        if (length > 1 && ValidSequence(line, i, length)) {
            out.append(line.substr(i, std::size_t(length)));
            i += std::size_t(length);
        } else if (length == 1 && c >= 0x20 && c != 0x7F) {
            out += char(c);
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else {
            // An escape takes four characters and the terminating zero, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++i;
        }
        ++chars;
    }
    return out;
}

SOutputDifference Compare(std::string_view expected, std::string_view actual, bool exact)
{
    SOutputDifference diff;
    if (exact && expected == actual)
        return diff;
    if (!exact) {
        expected = TrimTrailingBlankLines(expected);
        actual = TrimTrailingBlankLines(actual);
    }
    LineReader want{expected}, got{actual};
    int lineNo = 0;
    // Goes on until both texts are used up, so extra lines on either side are found.
    while (!want.AtEnd() || !got.AtEnd()) {
        ++lineNo;
        const bool haveWant = !want.AtEnd();
        const bool haveGot = !got.AtEnd();
        std::string_view w = haveWant ? want.Next() : std::string_view();
        std::string_view g = haveGot ? got.Next() : std::string_view();
        if (!exact) {
            w = TrimEnd(w);
            g = TrimEnd(g);
        }
        if (haveWant && haveGot && w == g)
            continue;
        diff.same = false;
        diff.line = lineNo;
        std::size_t at = 0;
        while (at < w.size() && at < g.size() && w[at] == g[at])
            ++at;
        diff.column = CharactersBefore(haveWant ? w : g, at) + 1;
        diff.expectedMissing = !haveWant;
        diff.actualMissing = !haveGot;
        diff.expectedLine = Printable(w);
        diff.actualLine = Printable(g);
        diff.sentence = "第 " + std::to_string(lineNo) + " 行不同：期望 " +
                        (haveWant ? Quoted(w) : std::string("没有这一行")) + "，实际 " +
                        (haveGot ? Quoted(g) : std::string("没有这一行"));
        return diff;
    }
    // Every line matched after trimming, so diff still says the texts are the same.
    if (!exact)
        return diff;
    // Exact, and every line the same: only the line end after the last line differs.
    const bool wantEnds = !expected.empty() && expected.back() == '\n';
    // Equal texts returned at the top, so one side has a final line end and the other has not, as
    // with "5\n" and "5". Knowing wantEnds therefore settles what the other side did. lineNo is
    // the number of the last line.
    diff.same = false;
    diff.line = lineNo;
    diff.column = 1;
    diff.sentence = "第 " + std::to_string(lineNo) + " 行不同：期望 " +
                    std::string(wantEnds ? "以换行结束" : "不以换行结束") + "，实际 " +
                    std::string(wantEnds ? "没有换行" : "多了换行");
    return diff;
}

SShownPart ShownPart(std::string_view text, int line, std::size_t maxBytes)
{
    SShownPart part;
    if (text.size() <= maxBytes) {
        part.text = text;
        return part;
    }
    // The line of interest, with up to kContextLines above it that take at most half the room.
    constexpr int kContextLines = 20;
    std::size_t begin = 0;
    int number = 1;
    // Moves begin to the start of the wanted line. A number past the end stops at the last line,
    // and a final line end does not count as the start of another.
    for (; number < line; ++number) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos || end + 1 >= text.size())
            break;
        begin = end + 1;
    }
    const std::size_t target = begin;
    for (int above = 0; above < kContextLines && begin > 0; ++above) {
        // begin - 1 is the line end of the line above, so the search for the one before it starts
        // at begin - 2. In "ab\ncd\nef" with begin at 6 it finds 2, and the line above starts at
        // 3. With begin below 2 the line above can only start at 0.
        const std::size_t previous = begin >= 2 ? text.rfind('\n', begin - 2) : std::string_view::npos;
        const std::size_t start = previous == std::string_view::npos ? 0 : previous + 1;
        // With room for 100 bytes and lines of 20, two lines above are taken (2 * 40 = 80), and
        // the third is refused (2 * 60 = 120).
        if (2 * (target - start) > maxBytes)
            break;
        begin = start;
        // number must fall together with begin, since it becomes firstLine.
        --number;
    }
    part.firstLine = number;
    std::size_t end = begin + maxBytes;
    if (end >= text.size()) {
        end = text.size();
    } else {
        // Whole lines, unless one line alone is longer than the room.
        const std::size_t lastBreak = text.rfind('\n', end - 1);
        // A line end before begin belongs to text that is not shown. Then one line fills all the
        // room, and it is cut at maxBytes.
        if (lastBreak != std::string_view::npos && lastBreak >= begin)
            end = lastBreak + 1;
    }
    part.text = text.substr(begin, end - begin);
    part.cutBefore = begin > 0;
    part.cutAfter = end < text.size();
    return part;
}

} // namespace outputcompare
