#pragma once

// A program that prints faster than the console can show it leaves a backlog. Of a backlog
// of plain lines, all but the last ones would only pass through the screen and fall out of
// the bounded scrollback: they need not be drawn at all. This finds how much of a backlog
// can be passed over so that the screen and the scrollback end up exactly as if all of it
// had been shown.

#include "console/CConsoleScreen.h"

#include <cstddef>
#include <string_view>

namespace fastforward {

struct SSkip {
    std::size_t bytes = 0; // a prefix of whole lines that can be dropped
    long long lines = 0;   // how many lines it holds
};

// data starts at the beginning of a line with nothing pending in the terminal. Plain lines
// are printable text (tabs, backspaces and bells included) ending in "\r\n", as a terminal
// driver writes a program's lines. keepLines: how many of the plain lines must still be
// shown (the scrollback and the screen, plus one).
SSkip Skippable(std::string_view data, long long keepLines);

struct SCut {
    std::size_t bytes = 0; // a prefix that can be dropped
    long long rows = 0;    // how many rows the terminal would have advanced over it
};

// The same for text that wraps at the terminal's width cols (a flood without line ends),
// the cursor at column col when data begins: the longest prefix that ends where a fresh
// row starts (after a line end, or before a character that wraps) and leaves at least
// keepRows rows after it. Only text and the controls that move within a line are looked
// through; nothing from the first other control or escape sequence on is dropped.
SCut SkippableRows(std::string_view data, long long keepRows, int col, int cols);

// Prepares screen for showing data without the rows SkippableRows finds (so that its
// scrollback and screen end up as if all had been shown) and returns how many bytes of
// data to drop; 0 when there is nothing to pass over.
// keepRows: 0 for the scrollback and the screen, as while the program runs; once it has
// ended, the screen's rows alone are enough (what the screen has not drawn by then only
// delays the end report).
std::size_t PassOverWrappedRows(CConsoleScreen& screen, std::string_view data, long long keepRows = 0);

} // namespace fastforward
