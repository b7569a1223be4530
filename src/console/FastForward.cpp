#include "console/FastForward.h"

#include <algorithm>
#include <vector>

namespace fastforward {

SSkip Skippable(std::string_view data, long long keepLines)
{
    // Ends of the plain lines from the start, up to the first byte that is not plain: an
    // escape sequence or a control that changes the terminal's state, a C1 control in
    // UTF-8, or a line feed without its carriage return (the next line's column would then
    // depend on this one).
    std::vector<std::size_t> lineEnds;
    const std::size_t n = data.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != 0x7F && c != 0xC2)
            continue;
        if (c == '\n') {
            if (i == 0 || data[i - 1] != '\r')
                break;
            lineEnds.push_back(i + 1);
            continue;
        }
        if (c == '\r' || c == '\t' || c == '\b' || c == '\a')
            continue;
        if (c == 0xC2 && !(i + 1 < n && static_cast<unsigned char>(data[i + 1]) >= 0x80 &&
                           static_cast<unsigned char>(data[i + 1]) <= 0x9F))
            continue;
        break;
    }
    const long long plainLines = static_cast<long long>(lineEnds.size());
    if (plainLines <= keepLines)
        return {};
    const long long skipped = plainLines - keepLines;
    return {lineEnds[std::size_t(skipped - 1)], skipped};
}

namespace {

// The columns a character takes, as the terminal counts them for East Asian text.
int ColumnsOf(char32_t c)
{
    if (c >= 0x0300 && c <= 0x036F)
        return 0;
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
                      (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
                      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

} // namespace

SCut SkippableRows(std::string_view data, long long keepRows, int col, int cols)
{
    // Where fresh rows start, and how many rows were begun before each.
    std::vector<SCut> starts;
    long long rows = 0;
    // col == cols: the last column is written and the next character wraps.
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '\n') {
            ++rows;
            ++i;
            if (col == 0)
                starts.push_back({i, rows});
            continue;
        }
        if (c == '\r' || c == '\t' || c == '\b' || c == '\a') {
            if (c == '\r')
                col = 0;
            else if (c == '\t')
                col = std::min(cols - 1, (std::min(col, cols - 1) / 8 + 1) * 8);
            else if (c == '\b')
                col = std::max(std::min(col, cols - 1) - 1, 0);
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            break;
        // Valid UTF-8 (the console has repaired it): the length from the lead byte.
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + std::size_t(length) > n)
            break;
        char32_t ch = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < length; ++k)
            ch = (ch << 6) | (static_cast<unsigned char>(data[i + std::size_t(k)]) & 0x3F);
        if (ch >= 0x80 && ch <= 0x9F)
            break; // a C1 control
        const int width = ColumnsOf(ch);
        if (width > 0 && col + width > cols) {
            ++rows;
            col = 0;
            starts.push_back({i, rows});
        }
        col += width;
        i += std::size_t(length);
    }
    // The latest start that leaves keepRows rows of what was looked through.
    SCut best;
    for (const SCut& start : starts) {
        if (start.rows > rows - keepRows)
            break;
        best = start;
    }
    return best;
}

std::size_t PassOverWrappedRows(CConsoleScreen& screen, std::string_view data, long long keepRows)
{
    const long long keep = keepRows > 0 ? keepRows : screen.MaxScrollback() + screen.Rows() + 1;
    // Plain text leaves the cursor on a written last column only when the row is full and
    // the next character wraps (or on a wide character that fills the last two columns).
    const int cols = screen.Cols();
    int col = screen.CursorCol();
    const SConsoleCell under = screen.CellAt(screen.CursorRow(), col);
    if ((col == cols - 1 && under.ch != 0) || (col == cols - 2 && under.width == 2))
        col = cols;
    const SCut cut = SkippableRows(data, keep, col, cols);
    if (cut.bytes == 0)
        return 0;
    // The rest starts a row of its own, as it would have after what is passed over; the
    // rows in between are all beyond the scrollback's reach.
    screen.Feed("\r\n");
    screen.CountSkippedLines(cut.rows - 1);
    return cut.bytes;
}

} // namespace fastforward
