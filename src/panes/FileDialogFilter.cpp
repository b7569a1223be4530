/*
 * Rewrites a Windows file-type filter for Qt in two passes: SplitBars cuts it at the bars, then
 * QtFileFilter takes the parts in pairs of name and patterns. The views point into the argument,
 * and only the result owns its text.
 */
#include "panes/FileDialogFilter.h"

#include <vector>

namespace {

std::vector<std::string_view> SplitBars(std::string_view text)
{
    std::vector<std::string_view> parts;
    // "A|*.a||" gives "A", "*.a" and one empty part, as nothing is left after the last bar.
    while (!text.empty()) {
        const auto bar = text.find('|');
        parts.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        text.remove_prefix(bar + 1);
    }
    return parts;
}

} // namespace

std::string QtFileFilter(std::string_view windowsFilter)
{
    const std::vector<std::string_view> parts = SplitBars(windowsFilter);
    std::string result;
    // A last part without a partner is ignored.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string_view name = parts[i];
        const std::string_view patterns = parts[i + 1];
        if (name.empty() && patterns.empty())
            break; // the closing "||"
        // The name often repeats its patterns in parentheses; Qt adds its own.
        if (const auto open = name.rfind('('); open != std::string_view::npos && name.back() == ')')
            name = name.substr(0, open);
        // Otherwise "Icon Files (*.ico)" would end up with two spaces before Qt's parenthesis.
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        std::string list;
        std::string_view rest = patterns;
        while (!rest.empty()) {
            const auto semi = rest.find(';');
            std::string_view one = rest.substr(0, semi);
            if (!one.empty())
                list += (list.empty() ? "" : " ") + std::string(one == "*.*" ? "*" : one);
            if (semi == std::string_view::npos)
                break;
            rest.remove_prefix(semi + 1);
        }
        // A name without patterns adds no entry.
        if (list.empty())
            continue;
        result += (result.empty() ? "" : ";;") + std::string(name) + " (" + list + ")";
    }
    return result;
}
