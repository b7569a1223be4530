#pragma once

// A program that prints faster than the console can show it leaves a backlog. Of a backlog
// of plain lines, all but the last ones would only pass through the screen and fall out of
// the bounded scrollback: they need not be drawn at all. This finds how much of a backlog
// can be passed over so that the screen and the scrollback end up exactly as if all of it
// had been shown.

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

} // namespace fastforward
