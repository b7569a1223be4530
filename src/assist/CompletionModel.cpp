/*
 * Works out what to offer for the word at the caret and prepares a chosen snippet for insertion.
 * FindCompletionContext scans one line for the prefix and trigger, ShouldOpenAutomatically judges
 * that result, and FilterCompletions ranks candidates against the prefix. Candidates come from
 * DocumentNames, which scans the text, and from BuiltinCompletions, which copies fixed tables;
 * FallbackCompletions merges the two. ExpandSnippet turns a template into indented text with a
 * caret offset. The functions keep no state between calls.
 */
#include "assist/CompletionModel.h"

#include "assist/LibraryFunctions.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// The order matters: IsCKeyword leaves out the last seven entries, from "NULL" to "main". A new
// keyword belongs before "NULL", and adding to the tail means changing the 7 there.
constexpr std::array<std::string_view, 44> kKeywords{
    "auto", "bool", "break", "case", "char", "const", "continue", "default", "do", "double",
    "else", "enum", "extern", "false", "float", "for", "goto", "if", "inline", "int",
    "long", "register", "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch",
    "true", "typedef", "union", "unsigned", "void", "volatile", "while", "NULL", "FILE", "size_t",
    "EOF", "include", "define", "main",
};

struct SSnippet {
    std::string_view label;
    std::string_view detail;
    std::string_view text;
};

// ExpandSnippet reads these templates: $0 is the caret, a tab is one indent step, and a newline
// also brings in the indent of the surrounding line.
constexpr std::array kSnippets{
    SSnippet{"for", "for 循环", "for (int i = 0; i < $0n; i++) {\n\t\n}"},
    SSnippet{"while", "while 循环", "while ($0) {\n\t\n}"},
    SSnippet{"if", "if 语句", "if ($0) {\n\t\n}"},
    SSnippet{"switch", "switch 语句", "switch ($0) {\ncase 1:\n\tbreak;\ndefault:\n\tbreak;\n}"},
    SSnippet{"main", "main 函数", "int main(void)\n{\n\t$0\n\treturn 0;\n}"},
};

bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// 0: exact-case prefix, 1: any-case prefix, 2: letters in order, 3: no match.
int MatchRank(std::string_view name, std::string_view prefix)
{
    // substr stops at the end of the name, so a name shorter than the prefix just compares
    // unequal. An empty prefix matches everything here with rank 0.
    if (name.substr(0, prefix.size()) == prefix)
        return 0;
    if (name.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) { return Lower(a) == Lower(b); }))
        return 1;
    // Each letter is searched for after the previous hit. "pf" finds p at 0 and f at 5 in "printf"
    // and ranks 2; "fp" finds f at 5, has nothing left for p and ranks 3.
    size_t at = 0;
    for (const char c : prefix) {
        while (at < name.size() && Lower(name[at]) != Lower(c))
            ++at;
        if (at == name.size())
            return 3;
        ++at;
    }
    return prefix.empty() ? 0 : 2;
}

} // namespace

bool IsCKeyword(std::string_view word)
{
    // The last entries are common names, not keywords; they complete but are not skipped.
    return std::find(kKeywords.begin(), kKeywords.end() - 7, word) != kKeywords.end() - 7;
}

SCompletionContext FindCompletionContext(std::string_view line, int caret, bool bInBlockComment)
{
    SCompletionContext context;
    // A caret outside the line is pulled back to its nearest end.
    const size_t end = size_t(std::clamp(caret, 0, int(line.size())));
    // Walk the line up to the caret to learn whether it sits in a string, a character
    // constant or a comment.
    bool inComment = bInBlockComment;
    char quote = 0;
    // The lookahead tests stop at end, not at the line's size, so a comment opener counts only
    // when both its bytes lie before the caret.
    for (size_t i = 0; i < end; ++i) {
        const char c = line[i];
        if (inComment) {
            if (c == '*' && i + 1 < end && line[i + 1] == '/') {
                inComment = false;
                ++i;
            }
        } else if (quote) {
            // The byte after a backslash is passed over, so an escaped quote does not end the
            // literal.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < end && line[i + 1] == '/') {
            return context;
        } else if (c == '/' && i + 1 < end && line[i + 1] == '*') {
            inComment = true;
            ++i;
        }
    }
    if (inComment || quote)
        return context;
    size_t start = end;
    while (start > 0 && IsNameChar(line[start - 1]))
        --start;
    // Walking back from the end of 0x1f or 3.14 stops at a digit, so numbers return with trigger
    // None and the '.' in 3.14 is not taken for a member access.
    if (start < end && !IsNameStart(line[start]))
        return context; // a number
    context.wordStart = int(start);
    context.prefix = std::string(line.substr(start, end - start));
    // The operator must touch the word. In "p->na" start is 3 and the trigger is Member; in "p->
    // na" the space makes it a Name. A Member trigger may have an empty prefix, a Name trigger may
    // not.
    if (start >= 1 && line[start - 1] == '.')
        context.trigger = ECompletionTrigger::Member;
    else if (start >= 2 && line[start - 2] == '-' && line[start - 1] == '>')
        context.trigger = ECompletionTrigger::Member;
    else if (!context.prefix.empty())
        context.trigger = ECompletionTrigger::Name;
    return context;
}

bool ShouldOpenAutomatically(const SCompletionContext& context)
{
    return context.trigger == ECompletionTrigger::Member ||
           (context.trigger == ECompletionTrigger::Name && context.prefix.size() >= 2);
}

std::vector<SCompletionItem> FilterCompletions(std::span<const SCompletionItem> items, std::string_view prefix,
                                               size_t limit)
{
    // One bucket per rank gives best-first order without a sort and keeps the input order inside a
    // rank. The buckets hold pointers into items, so only the entries returned are copied.
    std::array<std::vector<const SCompletionItem*>, 3> ranked;
    for (const SCompletionItem& item : items) {
        const int rank = MatchRank(item.label, prefix);
        if (rank < 3)
            ranked[size_t(rank)].push_back(&item);
    }
    std::vector<SCompletionItem> result;
    for (const auto& group : ranked)
        for (const SCompletionItem* item : group) {
            // Testing before the push makes a limit of 0 return an empty list.
            if (result.size() == limit)
                return result;
            result.push_back(*item);
        }
    return result;
}

std::vector<SCompletionItem> BuiltinCompletions()
{
    std::vector<SCompletionItem> items;
    for (const SSnippet& snippet : kSnippets)
        items.push_back({std::string(snippet.label), std::string(snippet.text), std::string(snippet.detail), {},
                         ECompletionKind::Snippet, true});
    for (const SLibraryFunction& function : LibraryFunctions()) {
        // The explanation is built as summary, then the warning if there is one, then the header
        // to include.
        std::string doc(function.summary);
        if (!function.trap.empty())
            doc += "\n注意：" + std::string(function.trap);
        items.push_back({std::string(function.name), std::string(function.name), std::string(function.signature),
                         doc + "\n（" + std::string(function.header) + "）", ECompletionKind::Function, false});
    }
    for (const std::string_view keyword : kKeywords)
        items.push_back({std::string(keyword), std::string(keyword), {}, {}, ECompletionKind::Keyword, false});
    return items;
}

std::vector<SCompletionItem> DocumentNames(std::span<const std::string_view> lines, std::string_view except)
{
    std::vector<SCompletionItem> names;
    // The views point into the caller's lines, which outlive this set.
    std::unordered_set<std::string_view> seen;
    bool inComment = false;
    for (const std::string_view line : lines) {
        // A '#' inside a block comment is not a directive. Other directives are scanned, so a
        // macro's name from a #define is still offered.
        if (!inComment) {
            const size_t first = line.find_first_not_of(" \t");
            if (first != std::string_view::npos && line[first] == '#' && line.find("include") != std::string_view::npos)
                continue; // header names are not names of the program
        }
        // An unclosed quote ends with its line, while inComment carries over to the next one.
        char quote = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (inComment) {
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                    inComment = false;
                    ++i;
                }
                continue;
            }
            if (quote) {
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                break;
            } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                inComment = true;
                ++i;
            } else if (IsNameStart(c) && (i == 0 || !IsNameChar(line[i - 1]))) {
                // The test on the preceding byte keeps the x of 0x1f from starting a name.
                size_t end = i + 1;
                while (end < line.size() && IsNameChar(line[end]))
                    ++end;
                const std::string_view word = line.substr(i, end - i);
                // The insert comes last, so only words that pass the other tests are recorded.
                // Names such as main and NULL pass IsCKeyword and can be listed.
                if (word.size() >= 3 && word != except && !IsCKeyword(word) && seen.insert(word).second)
                    names.push_back({std::string(word), std::string(word), {}, {}, ECompletionKind::Name, false});
                // The loop's own increment then lands on the first byte after the word.
                i = end - 1;
            }
        }
    }
    return names;
}

std::vector<SCompletionItem> FallbackCompletions(std::span<const std::string_view> lines, std::string_view except)
{
    std::vector<SCompletionItem> items = DocumentNames(lines, except);
    std::unordered_set<std::string> seen;
    for (const SCompletionItem& item : items)
        seen.insert(item.label);
    for (SCompletionItem& item : BuiltinCompletions()) {
        // Snippets bypass the set and do not enter it, so "for" can appear both as a snippet and
        // as a keyword.
        if (item.kind == ECompletionKind::Snippet || seen.insert(item.label).second) {
            items.push_back(std::move(item));
        } else {
            // A library function the document already uses keeps its explanation.
            for (SCompletionItem& named : items)
                if (named.label == item.label && named.kind == ECompletionKind::Name) {
                    // Replacing in place keeps the early position that document names have. NULL
                    // used in the document takes this path too and becomes a Keyword entry.
                    named = std::move(item);
                    break;
                }
        }
    }
    return items;
}

SExpandedSnippet ExpandSnippet(std::string_view snippet, std::string_view indent, std::string_view indentStep)
{
    SExpandedSnippet expanded;
    for (size_t i = 0; i < snippet.size(); ++i) {
        const char c = snippet[i];
        // For "if ($0) {" the caret offset is 4, just after the bracket. With no mark it stays 0,
        // and with several the last one wins.
        if (c == '$' && i + 1 < snippet.size() && snippet[i + 1] == '0') {
            expanded.caretOffset = expanded.text.size();
            ++i;
        } else if (c == '\n') {
            expanded.text += '\n';
            // The first line gets no indent, because it is inserted where the caret's line already
            // has its own.
            expanded.text += indent;
        } else if (c == '\t') {
            expanded.text += indentStep;
        } else {
            expanded.text += c;
        }
    }
    return expanded;
}
