#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ECompletionKind { Keyword, Snippet, Function, Variable, Field, Type, Macro, Name };

// One entry of the completion list.
struct SCompletionItem {
    std::string label;       // what the list shows
    std::string insertText;  // what goes into the text (a snippet's with "$0" for the caret)
    std::string detail;      // type or signature
    std::string doc;         // a Chinese explanation, when there is one
    ECompletionKind kind = ECompletionKind::Name;
    bool bSnippet = false;   // insertText holds lines and a caret mark (see ExpandSnippet)
};

// Why the list opens at the caret.
enum class ECompletionTrigger {
    None,    // nothing to complete here (in a string or comment, or no word)
    Name,    // a word being typed
    Member,  // just after '.' or "->", possibly with the start of the member's name
};

struct SCompletionContext {
    ECompletionTrigger trigger = ECompletionTrigger::None;
    int wordStart = 0;   // byte offset where the word being completed starts
    std::string prefix;  // the word's bytes before the caret
};

// Looks at one line up to the caret (a byte offset). bInBlockComment: the line starts
// inside a /* comment (the colouriser knows). Names start with a letter or '_'.
SCompletionContext FindCompletionContext(std::string_view line, int caret, bool bInBlockComment = false);

// Whether typing should open the list by itself: two letters of a name, or a member access.
bool ShouldOpenAutomatically(const SCompletionContext& context);

// The entries that match what was typed, best first: exact-case prefix matches, then
// prefix matches in any case, then names holding the typed letters in order. Within each
// group the entries keep their order, so callers put the likeliest source first.
std::vector<SCompletionItem> FilterCompletions(std::span<const SCompletionItem> items, std::string_view prefix,
                                               size_t limit = 200);

// C's keywords, the snippets, and the library table's functions.
std::vector<SCompletionItem> BuiltinCompletions();
// The names used in a text (identifiers of three or more characters that are not
// keywords), each once, in order of first appearance; strings and comments are skipped.
// except names the word at the caret (so the half-typed word does not offer itself).
std::vector<SCompletionItem> DocumentNames(std::span<const std::string_view> lines, std::string_view except = {});
// Without the language server: document names first, then the built-ins, without
// duplicates.
std::vector<SCompletionItem> FallbackCompletions(std::span<const std::string_view> lines, std::string_view except);

// A snippet's text made ready to insert: each line after the first gets indent in front,
// "\t" inside the snippet becomes one indent step, and the caret mark goes. caretOffset is
// the byte offset of the caret in text.
struct SExpandedSnippet {
    std::string text;
    size_t caretOffset = 0;
};
SExpandedSnippet ExpandSnippet(std::string_view snippet, std::string_view indent, std::string_view indentStep = "    ");

bool IsCKeyword(std::string_view word);
