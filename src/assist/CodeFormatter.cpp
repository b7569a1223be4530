/*
 * Sends a text through an external formatter and turns the reply into new text plus a caret
 * offset. RunFormatter drives it: arguments from FormatArguments, the text into a CServerProcess,
 * Pump until the output ends, the exit status, then ParseFormatOutput. What goes wrong on the way
 * comes back as a message in SFormatResult. The last two functions convert between byte offsets
 * and zero-based line and column pairs.
 */
#include "assist/CodeFormatter.h"

#include "assist/CJson.h"
#include "assist/CServerProcess.h"

#include <algorithm>
#include <chrono>

std::string TeachingFormatStyle()
{
    return "{BasedOnStyle: LLVM, IndentWidth: 4, TabWidth: 4, UseTab: Never, BreakBeforeBraces: Custom, "
           "BraceWrapping: {AfterFunction: true}, AllowShortFunctionsOnASingleLine: None, "
           "AllowShortIfStatementsOnASingleLine: Never, AllowShortLoopsOnASingleLine: false, "
           "AllowShortBlocksOnASingleLine: Never, ColumnLimit: 100, SortIncludes: Never}";
}

std::vector<std::string> FormatArguments(size_t cursor, std::optional<std::pair<int, int>> lines)
{
    std::vector<std::string> args{"--style=" + TeachingFormatStyle(), "--assume-filename=program.c",
                                  "--cursor=" + std::to_string(cursor)};
    if (lines)
        args.push_back("--lines=" + std::to_string(lines->first) + ":" + std::to_string(lines->second));
    return args;
}

SFormatResult ParseFormatOutput(std::string_view output)
{
    SFormatResult result;
    // For {"Cursor": 5} followed by a newline and "int x;", headerEnd is 13 and the text starts at
    // byte 14.
    const size_t headerEnd = output.find('\n');
    if (headerEnd == std::string_view::npos) {
        result.failure = "no header";
        return result;
    }
    const std::optional<CJson> header = CJson::Parse(output.substr(0, headerEnd));
    if (!header || !(*header)["Cursor"].IsNumber()) {
        result.failure = "unreadable header";
        return result;
    }
    result.text = std::string(output.substr(headerEnd + 1));
    const double cursor = (*header)["Cursor"].AsNumber();
    // The value is raised to 0 before the cast, because converting a negative double to size_t is
    // undefined. With six bytes of text, a cursor of 9 becomes 6.
    result.cursor = std::min(size_t(std::max(0.0, cursor)), result.text.size());
    result.ok = true;
    return result;
}

SFormatResult RunFormatter(const std::string& program, std::string_view text, size_t cursor,
                           std::optional<std::pair<int, int>> lines, int timeoutMs)
{
    SFormatResult result;
    CServerProcess process;
    if (!process.Start(program, FormatArguments(cursor, lines))) {
        result.failure = "cannot start " + program;
        return result;
    }
    process.Write(text);
    // The formatter reads to end of input before it answers; without this the loop below would run
    // until the deadline.
    process.CloseInputWhenSent();
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Short waits let the loop look at the deadline about every 50 ms even when no output
        // arrives.
        output += process.Pump(50);
        if (process.AtEnd())
            break;
    }
    const bool finished = process.AtEnd();
    // Output can end shortly before the process does, hence the two seconds. After a timeout one
    // check is enough, as the destructor of process stops the child.
    const int status = process.Wait(finished ? 2000 : 0);
    if (!finished) {
        result.failure = program + " took too long";
        return result;
    }
    if (status != 0) {
        result.failure = program + " failed";
        return result;
    }
    return ParseFormatOutput(output);
}

size_t OffsetOfPosition(std::string_view text, int line, int column)
{
    size_t offset = 0;
    for (int l = 0; l < line; ++l) {
        const size_t end = text.find('\n', offset);
        if (end == std::string_view::npos)
            return text.size();
        offset = end + 1;
    }
    // On a last line without a newline, find gives npos, the largest size_t, and min turns it into
    // the text's size.
    const size_t lineEnd = std::min(text.find('\n', offset), text.size());
    return std::min(offset + size_t(std::max(0, column)), lineEnd);
}

std::pair<int, int> PositionOfOffset(std::string_view text, size_t offset)
{
    offset = std::min(offset, text.size());
    int line = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, int(offset - lineStart)};
}
