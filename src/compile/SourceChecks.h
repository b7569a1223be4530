#pragma once

// Mistakes that the compiler reports somewhere else or not at all, found by looking at the
// source itself: a ';' that ends an if or for before its body, a #define whose value ends
// in ';', '=' where a condition surely meant '=='.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sourcecheck {

// A line's code: string and character contents and comments become blanks, so that what
// they hold is never taken for code. inComment carries an open /* */ from line to line.
std::string CodeOf(std::string_view line, bool& inComment);

// "if" or "for" when the line's code has "if (...);" or "for (...);" (an empty body);
// empty otherwise.
std::string_view EmptyBodyKeyword(std::string_view code);
// True when the condition of an if or while on the line assigns with a lone '=' at its
// outer level ("if (a = 1)"); an assignment in parentheses of its own ("while ((c =
// getchar()) != EOF)") is a habit, not a slip.
bool AssignsInCondition(std::string_view code);

struct SMacroWithSemicolon {
    int line = 0; // counting from 1
    std::string name;
};
// The #define lines whose value ends in ';'.
std::vector<SMacroWithSemicolon> MacrosEndingInSemicolon(std::span<const std::string> lines);
// True when the code holds name as a whole word.
bool UsesName(std::string_view code, std::string_view name);

// One of our own warnings: something the compiler does not complain about, at a line.
struct SHint {
    int line = 0;
    std::string text;
};
std::vector<SHint> OwnWarnings(std::span<const std::string> lines);

// How our own warnings appear in the Compile list, placed like the compiler's messages.
inline constexpr std::string_view kHintMarker = ": Tarn C 提示: ";
std::string FormatHint(std::string_view file, const SHint& hint);

} // namespace sourcecheck
