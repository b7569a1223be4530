#pragma once

#include "assist/AssistMark.h"
#include "assist/LiveCheck.h"

#include <string>
#include <vector>

// What the live features know of one document: whether they are on (not past the size
// limit), the marks of the last check moved along with the edits since, and which check
// is the newest. A check runs on a copy of the text off the interface's thread; its result
// is taken only if no edit came after the copy (the next pause checks again), so marks
// never land on lines that have moved since.
class CDocumentAssist {
public:
    explicit CDocumentAssist(size_t textLimit = kAssistTextLimit) : m_limit(textLimit) {}

    // The text's size after a load or an edit. Past the limit the live features switch off
    // (the marks go) and a note is waiting for the status bar; back under, they come back.
    void OnTextSize(size_t bytes);
    bool IsLive() const { return m_live; }
    // The note to show once, or empty.
    std::string TakeNote();

    // A check is about to copy the text: its ticket.
    int BeginCheck() { return m_edits; }
    // The check's marks (tcc's and the format checks'), if the text is still the one it
    // copied; false when stale or when the live features are off.
    bool FinishCheck(int ticket, SLiveCheckResult tccResult, std::vector<SAssistMark> formatMarks);
    void OnEdit(const SMarkEdit& edit);

    const std::vector<SAssistMark>& Marks() const { return m_marks; }
    // "2 个错误", "1 个错误，3 个警告", or empty.
    std::string Summary() const;
    // The mark under a place (for the hover's explanation): an error before a warning.
    const SAssistMark* MarkAt(int line, int column) const;

private:
    size_t m_limit;
    bool m_live = true;
    std::string m_note;
    int m_edits = 0;
    std::vector<SAssistMark> m_marks;
};

// The session's one quiet message about a missing or failing helper: said once, never
// as a dialog.
class CAssistStatus {
public:
    enum class EHelper { LanguageServer, Formatter, Compiler };
    // The message for the status bar the first time a helper is missing or failed; empty
    // after that.
    std::string OnHelperFailed(EHelper helper);

private:
    bool m_said[3] = {};
};
