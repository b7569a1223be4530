/*
 * Decides from a snapshot of the session's state what the menu may offer, and cuts the hover
 * expression out of a line of text. Nothing is kept between calls. Live names the states in which
 * a session exists, and both the command rules and the build rule rest on it. HoverExpressionAt
 * rejects columns in literals and comments first, then takes the word and extends it to the left
 * only, so hovering p in p->next gives p.
 */
#include "debug/DebugCommandRules.h"

#include <cctype>

namespace {

bool Live(EDebugState s) { return s == EDebugState::Starting || s == EDebugState::Running || s == EDebugState::Stopped; }

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsKeyword(std::string_view word)
{
    static const char* const kWords[] = {"auto", "break", "case", "char", "const", "continue", "default", "do",
                                         "double", "else", "enum", "extern", "float", "for", "goto", "if",
                                         "int", "long", "register", "return", "short", "signed", "sizeof",
                                         "static", "struct", "switch", "typedef", "union", "unsigned", "void",
                                         "volatile", "while", "_Bool", "inline", "restrict"};
    for (const char* k : kWords)
        if (word == k)
            return true;
    return false;
}

// Whether column lies inside a string, a character constant or a comment of the line.
bool InLiteralOrComment(std::string_view line, std::size_t column)
{
    // Holds the delimiter of the open literal, or 0 outside one. A ' inside "..." therefore does
    // not end the string.
    char quote = 0;
    for (std::size_t i = 0; i < line.size() && i <= column; ++i) {
        const char c = line[i];
        if (quote) {
            // The character after a backslash is skipped, so an escaped quote does not close the
            // literal.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            else if (i == column)
                return true;
            continue;
        }
        if (c == '"' || c == '\'') {
            if (i == column)
                return true;
            quote = c;
        } else if (c == '/' && i + 1 < line.size() && (line[i + 1] == '/' || line[i + 1] == '*')) {
            // The loop's condition keeps i at or before column, so a column at or after the
            // comment mark counts as inside.
            return i <= column; // a block comment's end on the same line is rare enough
        }
    }
    return false;
}

} // namespace

bool DebugCommandEnabled(EDebugCommand command, const SDebugContext& c)
{
    switch (command) {
    case EDebugCommand::StartOrContinue:
        if (!c.documentOpen || c.compiling)
            return false;
        // While stopped this command continues, so it needs canStep like the stepping commands.
        // Otherwise it starts a session, which a starting or running one forbids.
        return c.state == EDebugState::Stopped ? c.canStep : !Live(c.state);
    case EDebugCommand::StepOver:
    case EDebugCommand::StepInto:
    case EDebugCommand::StepOut:
    case EDebugCommand::RunToCursor:
        return c.documentOpen && c.state == EDebugState::Stopped && c.canStep;
    case EDebugCommand::Stop:
        return Live(c.state);
    case EDebugCommand::ToggleBreakpoint:
        return c.documentOpen;
    case EDebugCommand::RemoveAllBreakpoints:
        return c.documentOpen && c.anyBreakpoint;
    }
    return false;
}

const char* StartCommandText(EDebugState state)
{
    return state == EDebugState::Stopped ? "继续(&S)" : "开始调试(&S)";
}

bool BuildCommandsAllowed(EDebugState state) { return !Live(state); }

std::string HoverExpressionAt(std::string_view line, int column)
{
    // The range is tested before the line is indexed. A column at the line's end gives an empty
    // result.
    if (column < 0 || static_cast<std::size_t>(column) >= line.size() || !IsIdentChar(line[static_cast<std::size_t>(column)]))
        return {};
    const auto col = static_cast<std::size_t>(column);
    if (InLiteralOrComment(line, col))
        return {};
    std::size_t start = col;
    while (start > 0 && IsIdentChar(line[start - 1]))
        --start;
    std::size_t end = col;
    while (end < line.size() && IsIdentChar(line[end]))
        ++end;
    const std::string_view word = line.substr(start, end - start);
    // The word has at least the character under the column, so word[0] exists. A leading digit
    // rules out numbers such as 10 and 0x1F.
    if (std::isdigit(static_cast<unsigned char>(word[0])) || IsKeyword(word))
        return {};
    // Walk back over the accesses that lead to the word: ->, . and [...].
    std::size_t from = start;
    // Each round moves from to the name before one access. In p->next->value, hovering value, it
    // goes from 9 to 3 (next) to 0 (p); then no access is left and the whole text is returned.
    for (;;) {
        std::size_t at = from;
        while (at > 0 && line[at - 1] == ' ')
            --at;
        if (at >= 2 && line[at - 1] == '>' && line[at - 2] == '-')
            at -= 2;
        else if (at >= 1 && line[at - 1] == '.')
            at -= 1;
        else
            break;
        while (at > 0 && line[at - 1] == ' ')
            --at;
        // Over any [index] parts, then the name before them.
        while (at > 0 && line[at - 1] == ']') {
            // Counts brackets backwards so that nested ones pair up: in a[b[i]].x the walk passes
            // the inner pair and stops at the [ after a.
            int depth = 0;
            std::size_t k = at;
            while (k > 0) {
                --k;
                if (line[k] == ']')
                    ++depth;
                else if (line[k] == '[' && --depth == 0)
                    break;
            }
            // The opening bracket is not on this line, so only the part found so far is returned.
            if (depth != 0)
                return std::string(line.substr(from, end - from));
            at = k;
        }
        std::size_t nameStart = at;
        while (nameStart > 0 && IsIdentChar(line[nameStart - 1]))
            --nameStart;
        // No name stands before the access, as in f().x; from is left where it was and the result
        // is x.
        if (nameStart == at)
            break;
        from = nameStart;
    }
    return std::string(line.substr(from, end - from));
}
