#include "console/FastForward.h"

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

} // namespace fastforward
