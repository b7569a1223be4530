/*
 * Finds beginners' mistakes in C source by looking at the text line by line, without parsing it.
 * CodeOf comes first: it blanks comments and literal contents, and the other checks expect its
 * output, since a semicolon or parenthesis in a string would mislead them. The two passes over a
 * whole file carry the comment state from line to line, so lines must go through CodeOf in order.
 * A condition whose parentheses do not close on its line is not judged. FormatHint writes a
 * finding in the form that ClassifyCompilerLine reads back as OwnWarning.
 */
#include "compile/SourceChecks.h"

#include "platform/TrimBlanks.h"

namespace sourcecheck {

namespace {

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Position of keyword as a whole word followed by '(' (blanks allowed), or npos.
size_t FindKeywordParen(std::string_view code, std::string_view keyword, size_t from = 0)
{
    for (size_t at = code.find(keyword, from); at != std::string_view::npos; at = code.find(keyword, at + 1)) {
        if (at > 0 && IsWordChar(code[at - 1]))
            continue;
        size_t i = at + keyword.size();
        if (i < code.size() && IsWordChar(code[i]))
            continue;
        while (i < code.size() && (code[i] == ' ' || code[i] == '\t'))
            ++i;
        // The result is the place of the parenthesis, not of the keyword, so callers can resume
        // from it. In } else if (a); the keyword is at 7 and the result is 10.
        if (i < code.size() && code[i] == '(')
            return i;
    }
    return std::string_view::npos;
}

// The ')' matching the '(' at open, or npos when it is not on this line.
size_t MatchingParen(std::string_view code, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '(')
            ++depth;
        else if (code[i] == ')' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

// Blanks keep the columns and keep words apart, and the quotes themselves stay. The line
// printf("a;b"); // x keeps its call with three blanks between the quotes and is cut at the
// slashes. An open literal is forgotten at the end of the line, while inComment is handed on to
// the next.
std::string CodeOf(std::string_view line, bool& inComment)
{
    std::string code(line);
    char quote = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        if (inComment) {
            if (code[i] == '*' && i + 1 < code.size() && code[i + 1] == '/') {
                code[i] = code[i + 1] = ' ';
                ++i;
                inComment = false;
            } else {
                code[i] = ' ';
            }
            continue;
        }
        if (quote) {
            if (code[i] == '\\' && i + 1 < code.size()) {
                code[i] = code[i + 1] = ' ';
                ++i;
            } else if (code[i] == quote) {
                quote = 0;
            } else {
                code[i] = ' ';
            }
            continue;
        }
        if (code[i] == '"' || code[i] == '\'') {
            quote = code[i];
        } else if (code[i] == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            code.resize(i);
            break;
        } else if (code[i] == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            code[i] = code[i + 1] = ' ';
            ++i;
            inComment = true;
        }
    }
    return code;
}

// A while is not looked for, as } while (x); rightly ends a do loop with the same shape.
std::string_view EmptyBodyKeyword(std::string_view code)
{
    for (std::string_view keyword : {std::string_view("if"), std::string_view("for")}) {
        for (size_t open = FindKeywordParen(code, keyword); open != std::string_view::npos;
             open = FindKeywordParen(code, keyword, open)) {
            const size_t close = MatchingParen(code, open);
            if (close == std::string_view::npos)
                break;
            const std::string_view after = TrimBlanks(code.substr(close + 1));
            if (after.starts_with(';'))
                return keyword;
        }
    }
    return {};
}

bool AssignsInCondition(std::string_view code)
{
    for (std::string_view keyword : {std::string_view("if"), std::string_view("while")}) {
        for (size_t open = FindKeywordParen(code, keyword); open != std::string_view::npos;
             open = FindKeywordParen(code, keyword, open)) {
            const size_t close = MatchingParen(code, open);
            if (close == std::string_view::npos)
                break;
            // The outer parenthesis makes the depth 1, so an = counts when it stands directly in
            // the condition: while ((c = getchar()) != EOF) has its = at depth 2 and passes.
            int depth = 0;
            for (size_t i = open; i < close; ++i) {
                const char c = code[i];
                if (c == '(' || c == '[')
                    ++depth;
                else if (c == ')' || c == ']')
                    --depth;
                else if (c == '=' && depth == 1) {
                    const char before = code[i - 1];
                    const char next = i + 1 < code.size() ? code[i + 1] : 0;
                    if (next == '=') {
                        ++i;
                        continue;
                    }
                    // A character from this list makes the = part of an operator such as <=, != or
                    // +=.
                    if (std::string_view("=!<>+-*/%&|^").find(before) == std::string_view::npos)
                        return true;
                }
            }
        }
    }
    return false;
}

std::vector<SMacroWithSemicolon> MacrosEndingInSemicolon(std::span<const std::string> lines)
{
    std::vector<SMacroWithSemicolon> macros;
    bool inComment = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string code = CodeOf(lines[n], inComment);
        std::string_view rest = TrimBlanks(code);
        if (!rest.starts_with('#'))
            continue;
        rest = TrimBlanks(rest.substr(1));
        if (!rest.starts_with("define") || rest.size() < 7 || (rest[6] != ' ' && rest[6] != '\t'))
            continue;
        rest = TrimBlanks(rest.substr(6));
        size_t end = 0;
        while (end < rest.size() && IsWordChar(rest[end]))
            ++end;
        if (end == 0)
            continue;
        const std::string name(rest.substr(0, end));
        std::string_view value = rest.substr(end);
        // A parenthesis right after the name opens a parameter list, which is not part of the
        // value. In #define A (1); a blank comes first, so the parentheses stay in the value.
        if (value.starts_with('(')) {
            const size_t close = value.find(')');
            if (close == std::string_view::npos)
                continue;
            value.remove_prefix(close + 1);
        }
        value = TrimBlanks(value);
        // #define N 10; gives the value 10; and is listed, but a lone semicolon as the whole value
        // is not.
        if (value.size() > 1 && value.ends_with(';'))
            macros.push_back({int(n + 1), name});
    }
    return macros;
}

bool UsesName(std::string_view code, std::string_view name)
{
    for (size_t at = code.find(name); at != std::string_view::npos; at = code.find(name, at + 1)) {
        const size_t end = at + name.size();
        // N is found in a[N] but not in NUM or MAX_N.
        if ((at == 0 || !IsWordChar(code[at - 1])) && (end >= code.size() || !IsWordChar(code[end])))
            return true;
    }
    return false;
}

std::vector<SHint> OwnWarnings(std::span<const std::string> lines)
{
    std::vector<SHint> hints;
    bool inComment = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string code = CodeOf(lines[n], inComment);
        // A preprocessor #if (...) would otherwise pass for an if statement. The skip comes after
        // CodeOf, which must see the line to keep inComment right.
        if (TrimBlanks(code).starts_with('#'))
            continue;
        const std::string_view keyword = EmptyBodyKeyword(code);
        if (keyword == "if")
            hints.push_back({int(n + 1), "if (...) 后面紧跟着分号“;”：这个分号就是 if 的全部内容，下面的语句不论条件是否成立都会执行。如果不是故意的，请删掉这个分号。"});
        else if (keyword == "for")
            hints.push_back({int(n + 1), "for (...) 后面紧跟着分号“;”：循环体是空的，下面的语句只在循环结束后执行一次。如果不是故意的，请删掉这个分号。"});
        // Independent of the check above, so if (a = 1); yields two hints for one line.
        if (AssignsInCondition(code))
            hints.push_back({int(n + 1), "条件里用了“=”：这是赋值，不是比较。判断是否相等要写“==”，例如 if (a == 1)。"});
    }
    return hints;
}

std::string FormatHint(std::string_view file, const SHint& hint)
{
    return std::string(file) + ":" + std::to_string(hint.line) + std::string(kHintMarker) + hint.text;
}

} // namespace sourcecheck
