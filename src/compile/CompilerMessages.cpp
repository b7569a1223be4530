#include "compile/CompilerMessages.h"

#include "compile/SourceChecks.h"

#include <array>
#include <charconv>

namespace {

// "file:123" -> file and line; false when the text does not end in ":digits".
bool SplitPlace(std::string_view place, std::string& file, int& line)
{
    const size_t colon = place.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == place.size())
        return false;
    const std::string_view digits = place.substr(colon + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value <= 0)
        return false;
    file.assign(place.substr(0, colon));
    line = value;
    return true;
}

std::string_view TrimEnd(std::string_view s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
        s.remove_suffix(1);
    return s;
}

} // namespace

SCompilerMessage ClassifyCompilerLine(std::string_view line)
{
    line = TrimEnd(line);
    SCompilerMessage message;

    // The compiler driver's own messages carry its name instead of a place.
    constexpr std::string_view kDriverError = "tcc: error: ";
    constexpr std::string_view kDriverWarning = "tcc: warning: ";
    if (line.starts_with(kDriverError)) {
        message.kind = ECompilerMessageKind::LinkError;
        message.text = line.substr(kDriverError.size());
        return message;
    }
    if (line.starts_with(kDriverWarning)) {
        message.kind = ECompilerMessageKind::Warning;
        message.text = line.substr(kDriverWarning.size());
        return message;
    }

    // "In file included from a.c:1:" then, for deeper nesting, "                 from b.h:2:".
    std::string_view rest = line;
    constexpr std::string_view kIncluded = "In file included from ";
    constexpr std::string_view kFrom = "from ";
    const size_t indent = rest.find_first_not_of(' ');
    if (rest.starts_with(kIncluded) ||
        (indent != std::string_view::npos && indent > 0 && rest.substr(indent).starts_with(kFrom))) {
        rest.remove_prefix(rest.starts_with(kIncluded) ? kIncluded.size() : indent + kFrom.size());
        if (rest.ends_with(':') || rest.ends_with(','))
            rest.remove_suffix(1);
        if (SplitPlace(rest, message.file, message.line))
            message.kind = ECompilerMessageKind::IncludedFrom;
        return message;
    }

    struct SMarker {
        std::string_view text;
        ECompilerMessageKind kind;
    };
    static constexpr std::array<SMarker, 4> kMarkers{{
        {": error: ", ECompilerMessageKind::Error},
        {": warning: ", ECompilerMessageKind::Warning},
        {": note: ", ECompilerMessageKind::Note},
        {sourcecheck::kHintMarker, ECompilerMessageKind::OwnWarning},
    }};
    for (const SMarker& marker : kMarkers) {
        // The first marker whose left side is a place: a message text may itself hold
        // ": error: " (a #error line), a path hardly ever.
        for (size_t at = line.find(marker.text); at != std::string_view::npos;
             at = line.find(marker.text, at + 1)) {
            if (SplitPlace(line.substr(0, at), message.file, message.line)) {
                message.kind = marker.kind;
                message.text = line.substr(at + marker.text.size());
                return message;
            }
        }
    }
    return {};
}
