#pragma once

#include "assist/CompletionModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The completion list's rules, for the popup to follow: when it opens, how typing filters
// it, which keys it takes and what an insertion changes. The popup never takes a key the
// user meant for the text: only Up, Down, Page Up, Page Down, Enter, Tab and Esc, and those
// only while the list is open with something to choose.
class CCompletionSession {
public:
    enum class EKey { Up, Down, PageUp, PageDown, Enter, Tab, Escape, Other };
    enum class EKeyResult {
        PassToText, // the key is the text's: the editor handles it as if no list were open
        Taken,      // the list used it (moved the choice, or closed)
        Insert,     // insert the chosen entry (Insertion), then the list is closed
    };

    // One edit (one undo step) that puts the chosen entry in: replace [wordStart, caret) of
    // the caret's line with text, then put the caret caretOffset bytes into the new text.
    struct SInsertion {
        int wordStart = 0;
        int caret = 0;
        std::string text;
        size_t caretOffset = 0; // byte offset of the caret in text
    };

    static constexpr int kPageSize = 8;

    bool IsOpen() const { return m_open; }
    // After the text changed at the caret (a character typed or deleted). The list opens by
    // itself after two letters of a name or after '.' and "->"; while open it filters, and
    // closes when the caret leaves the word or nothing matches. Returns whether it is open.
    bool OnTextChanged(std::string_view line, int caret, bool bInBlockComment = false);
    // Alt+/: opens wherever a name may start, even without letters typed.
    bool OpenOnRequest(std::string_view line, int caret, bool bInBlockComment = false);
    // The caret moved without typing (a click, an arrow while closed): closes when it
    // left the word.
    void OnCaretMoved(std::string_view line, int caret);
    void Close();

    // The entries to choose from: the server's when it answered for this word, else the
    // fallback (document names and built-ins). A server answer for an older word is
    // ignored by the caller through ListGeneration.
    void SetCandidates(std::vector<SCompletionItem> items);
    int ListGeneration() const { return m_generation; }

    EKeyResult OnKey(EKey key);
    // The insertion for the chosen entry; indent is the caret line's leading blanks (for
    // snippets of several lines).
    std::optional<SInsertion> ChosenInsertion(std::string_view indent) const;

    const std::vector<SCompletionItem>& Visible() const { return m_visible; }
    int Selected() const { return m_selected; }
    int WordStart() const { return m_context.wordStart; }
    const SCompletionContext& Context() const { return m_context; }

private:
    bool Refilter();

    bool m_open = false;
    SCompletionContext m_context;
    int m_caret = 0;
    std::vector<SCompletionItem> m_candidates;
    std::vector<SCompletionItem> m_visible;
    int m_selected = 0;
    int m_generation = 0;
};
