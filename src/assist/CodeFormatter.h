#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 格式化代码 through clang-format: the style taught in class (K&R braces: a function's brace
// on its own line, all others on the statement's line; 4 spaces, no tabs), the caret kept
// where its code went, a selection's lines only.

// The style, as clang-format's --style argument.
std::string TeachingFormatStyle();

// clang-format's arguments: the text comes on standard input; cursor is the caret's byte
// offset in it; firstLine and lastLine (from 1) limit the work to a selection's lines.
std::vector<std::string> FormatArguments(size_t cursor, std::optional<std::pair<int, int>> lines = std::nullopt);

struct SFormatResult {
    bool ok = false;
    std::string text;
    size_t cursor = 0;   // the caret's new byte offset
    std::string failure; // why not, when not ok
};

// Reads clang-format's output: the header line with the cursor, then the formatted text.
SFormatResult ParseFormatOutput(std::string_view output);

// Runs program (clang-format) on text and waits for it (up to timeoutMs). Blocks: short
// for the files this is for, but call it where a wait is acceptable.
SFormatResult RunFormatter(const std::string& program, std::string_view text, size_t cursor,
                           std::optional<std::pair<int, int>> lines = std::nullopt, int timeoutMs = 5000);

// Byte offsets in a text joined with '\n' and the (line, byte column) they fall on.
size_t OffsetOfPosition(std::string_view text, int line, int column);
std::pair<int, int> PositionOfOffset(std::string_view text, size_t offset);
