/*
 * Finds the call around the caret by a single forward scan with a stack of open brackets, and
 * splits a signature's text into parameter ranges. It is a light reading of characters, not a
 * parse: it knows strings, character constants, comments and brackets, and tells calls from other
 * parentheses by the name in front.
 */
#include "assist/SignatureHelp.h"

namespace {

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One bracket still open: its offset and the number of separators seen directly inside it, which
// is the index of the current argument.
struct SOpen {
    char bracket;
    size_t at;
    int commas;
};

} // namespace

SCallContext FindCallContext(std::string_view text)
{
    std::vector<SOpen> open;
    bool lineComment = false;
    bool blockComment = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (lineComment) {
            if (c == '\n')
                lineComment = false;
            continue;
        }
        if (blockComment) {
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                blockComment = false;
                ++i;
            }
            continue;
        }
        if (quote) {
            // The character after a backslash is stepped over, so an escaped quote does not end
            // the literal. An unescaped line feed does, which limits an unterminated quote to its
            // line.
            if (c == '\\')
                ++i;
            else if (c == quote || c == '\n')
                quote = 0;
            continue;
        }
        switch (c) {
        case '"':
        case '\'': quote = c; break;
        case '/':
            if (i + 1 < text.size() && text[i + 1] == '/')
                lineComment = true;
            else if (i + 1 < text.size() && text[i + 1] == '*')
                blockComment = true, ++i;
            break;
        case '(':
        case '[':
        case '{': open.push_back({c, i, 0}); break;
        case ')':
        case ']':
        case '}':
            // The innermost bracket is closed whatever its kind. A closer without an opener is
            // ignored, since the text may begin in the middle of a block.
            if (!open.empty())
                open.pop_back();
            break;
        case ';':
            // The parts of a for header are counted like arguments.
            if (!open.empty() && open.back().bracket == '(')
                ++open.back().commas;
            break;
        case ',':
            if (!open.empty())
                ++open.back().commas;
            break;
        default: break;
        }
    }
    SCallContext context;
    // Inside a string the call still counts, so a format string being typed keeps its signature;
    // in a character constant or a comment there is none.
    if (quote == '\'' || lineComment || blockComment)
        return context;
    // Open square brackets and braces are passed over: in "f(a, b[i" the result is f with active
    // parameter 1.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->bracket != '(')
            continue;
        size_t end = it->at;
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        size_t start = end;
        while (start > 0 && IsNameChar(text[start - 1]))
            --start;
        if (start == end || (text[start] >= '0' && text[start] <= '9'))
            return context; // a bracketed expression, not a call
        const std::string_view name = text.substr(start, end - start);
        if (name == "if" || name == "while" || name == "for" || name == "switch" || name == "return" ||
            name == "sizeof")
            return context;
        context.bFound = true;
        context.function = std::string(name);
        context.activeParameter = it->commas;
        context.openParen = it->at;
        return context;
    }
    return context;
}

std::vector<std::pair<size_t, size_t>> SignatureParameters(std::string_view signature)
{
    std::vector<std::pair<size_t, size_t>> parameters;
    const size_t open = signature.find('(');
    if (open == std::string_view::npos)
        return parameters;
    int depth = 0;
    size_t start = open + 1;
    // Trims the piece from start to end: "int f(int a, char b)" gives [6, 11) and [13, 19). Empty
    // pieces and a lone "void" add nothing.
    auto add = [&](size_t end) {
        size_t b = start, e = end;
        while (b < e && signature[b] == ' ')
            ++b;
        while (e > b && signature[e - 1] == ' ')
            --e;
        if (e > b && signature.substr(b, e - b) != "void")
            parameters.emplace_back(b, e);
    };
    for (size_t i = open + 1; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (depth == 0) {
                add(i);
                return parameters;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            add(i);
            start = i + 1;
        }
    }
    return parameters;
}
