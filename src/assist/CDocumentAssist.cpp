/*
 * Guards one document's marks against stale checks and words the status bar's notes. m_edits
 * serves as the ticket: BeginCheck hands it out, each edit and each crossing of the size limit
 * raises it, and FinishCheck accepts only the current value. Between checks OnEdit shifts the
 * marks with the text.
 */
#include "assist/CDocumentAssist.h"

void CDocumentAssist::OnTextSize(size_t bytes)
{
    const bool live = bytes <= m_limit;
    // Only crossing the limit does anything, so typing on in a large file doesn't bring the note
    // back.
    if (live == m_live)
        return;
    m_live = live;
    ++m_edits; // a check in flight is for the other state
    if (!live) {
        m_marks.clear();
        m_note = "文件超过 " + std::to_string(m_limit >> 20) + " MB：这个文件的实时检查、自动补全和程序结构已关闭。";
    } else {
        // A note not yet taken would now be untrue.
        m_note.clear();
    }
}

std::string CDocumentAssist::TakeNote()
{
    std::string note;
    note.swap(m_note);
    return note;
}

bool CDocumentAssist::FinishCheck(int ticket, SLiveCheckResult tccResult, std::vector<SAssistMark> formatMarks)
{
    // A check begun with ticket 7 is refused once an edit has made m_edits 8; the marks already
    // shown stay.
    if (ticket != m_edits || !m_live)
        return false;
    m_marks = std::move(tccResult.marks);
    // A format warning on a line tcc already marks adds nothing the student can act on first.
    for (SAssistMark& mark : formatMarks) {
        // Only an error covers its line; beside a tcc warning the format mark is still added.
        bool covered = false;
        for (const SAssistMark& existing : m_marks)
            covered = covered || (existing.line == mark.line && existing.severity == EMarkSeverity::Error);
        if (!covered)
            m_marks.push_back(std::move(mark));
    }
    return true;
}

void CDocumentAssist::OnEdit(const SMarkEdit& edit)
{
    ++m_edits;
    MoveMarksForEdit(m_marks, edit);
}

std::string CDocumentAssist::Summary() const
{
    int errors = 0, warnings = 0;
    for (const SAssistMark& mark : m_marks)
        (mark.severity == EMarkSeverity::Error ? errors : warnings)++;
    return MarkSummary(errors, warnings);
}

const SAssistMark* CDocumentAssist::MarkAt(int line, int column) const
{
    const SAssistMark* found = nullptr;
    for (const SAssistMark& mark : m_marks) {
        // The end counts as inside here: a mark [4, 7) is found from column 4 to 7.
        if (mark.line != line || column < mark.begin || column > mark.end)
            continue;
        if (!found || (mark.severity == EMarkSeverity::Error && found->severity != EMarkSeverity::Error))
            found = &mark;
    }
    // Points into m_marks, so it is good only until the marks next change.
    return found;
}

std::string CAssistStatus::OnHelperFailed(EHelper helper)
{
    // One flag for each EHelper value, with the value as index: a new helper needs a larger
    // m_said.
    bool& said = m_said[int(helper)];
    if (said)
        return {};
    said = true;
    switch (helper) {
    case EHelper::LanguageServer:
        return "没有可用的 clangd：自动补全只提供关键字、本文件中的名字和常用库函数，程序结构和转到定义不可用。";
    case EHelper::Formatter:
        return "没有可用的 clang-format：无法格式化代码。";
    case EHelper::Compiler:
        return "没有可用的 tcc：不显示实时错误标记。";
    }
    return {};
}
