#pragma once

// Compares a program's output with the expected output as online judges do: spaces and tabs
// at the ends of lines, a carriage return before a line end, and blank lines at the end are
// not differences. The exact way compares every byte.

#include <cstddef>
#include <string>
#include <string_view>

struct SOutputDifference {
    bool same = true;
    int line = 0;        // 1-based: the first line that differs
    int column = 0;      // 1-based: its first differing character (UTF-8 characters)
    std::string expectedLine; // that line as expected, as shown (cut, bytes that are not
    std::string actualLine;   // text escaped); empty when there is no such line
    bool expectedMissing = false; // the expected output has no such line
    bool actualMissing = false;   // the output has no such line
    // "第 3 行不同：期望 “5”，实际 “6”"
    std::string sentence;
};

// The part of a long output that a view shows: a whole number of lines around a line of interest.
struct SShownPart {
    std::string_view text;
    int firstLine = 1;      // the 1-based number of its first line in the whole text
    bool cutBefore = false; // lines before it are not shown
    bool cutAfter = false;  // nor after it
};

namespace outputcompare {
SOutputDifference Compare(std::string_view expected, std::string_view actual, bool exact = false);
// A line as the difference shows it: at most maxChars characters (then "…"), control bytes and
// bytes that are not UTF-8 as \xNN.
std::string Printable(std::string_view line, std::size_t maxChars = 60);
// At most maxBytes of text, starting a few lines before line (1-based) so that it is in view;
// the whole text when it fits.
SShownPart ShownPart(std::string_view text, int line, std::size_t maxBytes);
} // namespace outputcompare
