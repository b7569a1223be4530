/*
 * Works out what the picture of a one-dimensional array shows. ArrayWindowFor picks the stretch of
 * indices to draw, and ArrayCells then joins that window with the values read for it and the
 * variables that point into it. IsPicturableArray and IsIndexType judge a type by its spelling
 * alone. SubscriptNames works on source text, which CodeOnly first blanks of comments and
 * literals. Nothing is kept between calls.
 */
#include "debug/ArrayPicture.h"

#include <algorithm>
#include <cctype>

SArrayWindow ArrayWindowFor(long long length, const std::vector<long long>& markedIndices, int maxCells)
{
    if (length <= 0 || maxCells <= 0)
        return {0, 0};
    if (length <= maxCells)
        return {0, length};
    std::vector<long long> inside;
    // Marks outside the array are dropped, so a variable that has run past the end cannot pull the
    // window away.
    for (const long long i : markedIndices)
        if (i >= 0 && i < length)
            inside.push_back(i);
    if (inside.empty())
        return {0, maxCells};
    std::sort(inside.begin(), inside.end());
    const long long low = inside.front();
    const long long high = inside.back();
    long long first;
    // With 100 cells, room for 20 and marks 40 and 44, 15 cells are spare and a quarter of them,
    // 3, goes before: the window is 37 to 56. Marks 10 and 90 do not fit together, so it starts at
    // 10 - 5 = 5 and shows only the lower one.
    if (high - low < maxCells)
        first = low - std::max<long long>(0, (maxCells - (high - low + 1)) / 4);
    else
        first = low - maxCells / 4;
    // Keeps the window full at either end: a lone mark at 98 of 100 asks for 94 and gets 80. The
    // upper bound is positive because shorter arrays returned above.
    first = std::clamp<long long>(first, 0, length - maxCells);
    return {first, maxCells};
}

std::vector<SArrayCell> ArrayCells(const SArrayWindow& window, const std::vector<std::string>& values,
                                   const std::vector<std::pair<std::string, long long>>& indexVariables)
{
    std::vector<SArrayCell> cells;
    for (long long i = 0; i < window.count; ++i) {
        SArrayCell cell;
        cell.index = window.first + i;
        // Fewer values than cells is allowed; the rest keep an empty value.
        if (i < static_cast<long long>(values.size()))
            cell.value = values[static_cast<std::size_t>(i)];
        for (const auto& [name, value] : indexVariables)
            if (value == cell.index)
                cell.marks.push_back(name);
        cells.push_back(std::move(cell));
    }
    return cells;
}

bool IsPicturableArray(const std::string& type)
{
    const auto open = type.find('[');
    if (open == std::string::npos || type.back() != ']' || type.find('[', open + 1) != std::string::npos)
        return false; // not an array, or of more than one dimension
    const std::string element = type.substr(0, open);
    return IsIndexType(element) || element == "float" || element == "double" || element == "long double";
}

bool IsIndexType(const std::string& type)
{
    static const char* const kIntegers[] = {"char", "signed char", "unsigned char", "short", "unsigned short",
                                            "int", "unsigned int", "long", "unsigned long", "long long",
                                            "unsigned long long", "size_t", "_Bool"};
    for (const char* name : kIntegers)
        if (type == name)
            return true;
    return false;
}

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The source with comments and the insides of strings and characters blanked out, so that
// a bracket or a name there does not count.
std::string CodeOnly(std::string_view source)
{
    std::string code(source);
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, 2, "//") == 0) {
            for (; i < code.size() && code[i] != '\n'; ++i)
                code[i] = ' ';
        } else if (code.compare(i, 2, "/*") == 0) {
            // An unclosed comment has no end to find, so it is blanked to the end of the text.
            const std::size_t end = std::min(code.find("*/", i + 2), code.size() - 2);
            std::fill(code.begin() + std::ptrdiff_t(i), code.begin() + std::ptrdiff_t(end + 2), ' ');
            i = end + 1;
        } else if (code[i] == '"' || code[i] == '\'') {
            const char quote = code[i];
            // Stopping at the newline limits an unclosed quote to its own line.
            for (++i; i < code.size() && code[i] != quote && code[i] != '\n'; ++i) {
                // The escaped character is blanked with its backslash, so \" does not end the
                // string.
                if (code[i] == '\\' && i + 1 < code.size())
                    code[i++] = ' ';
                code[i] = ' ';
            }
        }
    }
    return code;
}

} // namespace

std::set<std::string> SubscriptNames(std::string_view source, std::string_view array)
{
    std::set<std::string> names;
    if (array.empty())
        return names;
    const std::string code = CodeOnly(source);
    for (std::size_t at = code.find(array); at != std::string::npos; at = code.find(array, at + 1)) {
        const std::size_t end = at + array.size();
        // Only the whole name counts: data is not found in mydata[i].
        if ((at > 0 && IsNameChar(code[at - 1])) || (end < code.size() && IsNameChar(code[end])))
            continue;
        std::size_t i = end;
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
            ++i;
        if (i >= code.size() || code[i] != '[')
            continue;
        // The names up to the matching bracket.
        int depth = 0;
        // Nested subscripts count too: a[b[i]] gives b and i. Looking back one character is valid
        // because the scan starts on a bracket that follows the name.
        for (; i < code.size(); ++i) {
            if (code[i] == '[')
                ++depth;
            else if (code[i] == ']' && --depth == 0)
                break;
            else if (IsNameChar(code[i]) && !IsNameChar(code[i - 1]) &&
                     !std::isdigit(static_cast<unsigned char>(code[i]))) {
                std::size_t j = i;
                while (j < code.size() && IsNameChar(code[j]))
                    ++j;
                names.emplace(code, i, j - i);
                // Steps back one so that the loop lands on the character after the name, which may
                // be the closing bracket.
                i = j - 1;
            }
        }
    }
    return names;
}
