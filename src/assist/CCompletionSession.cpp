/*
 * Keeps the state of one completion list: the word it belongs to, all candidates, and the visible
 * ones that match the prefix. Opening only marks the list open with nothing in it; the caller then
 * delivers entries through SetCandidates, and each later text change filters them again. OnKey
 * moves the choice or answers Insert, after which ChosenInsertion describes the edit from the
 * stored word start and caret. Opening and closing both raise m_generation, so an answer to an
 * earlier request can be told apart.
 */
#include "assist/CCompletionSession.h"

#include <algorithm>

bool CCompletionSession::OnTextChanged(std::string_view line, int caret, bool bInBlockComment)
{
    const SCompletionContext context = FindCompletionContext(line, caret, bInBlockComment);
    if (!m_open) {
        // While the list is closed, a text change that doesn't qualify leaves the state and the
        // generation as they were.
        if (!ShouldOpenAutomatically(context))
            return false;
        m_open = true;
        m_context = context;
        m_caret = caret;
        ++m_generation;
        m_candidates.clear();
        m_visible.clear();
        m_selected = 0;
        return true;
    }
    // Still the same word (it grew or shrank at the caret): filter again.
    if (context.trigger == ECompletionTrigger::None || context.wordStart != m_context.wordStart) {
        Close();
        return false;
    }
    m_context = context;
    m_caret = caret;
    // No match closes the list only if there were candidates. With none delivered yet it stays
    // open, so that typing on while the answer is under way doesn't cancel it.
    if (!Refilter() && !m_candidates.empty()) {
        Close();
        return false;
    }
    return true;
}

bool CCompletionSession::OpenOnRequest(std::string_view line, int caret, bool bInBlockComment)
{
    SCompletionContext context = FindCompletionContext(line, caret, bInBlockComment);
    if (context.trigger == ECompletionTrigger::None) {
        // No word yet: a name may start here unless the caret is in a string, a comment or
        // a number. Asking as if one letter were typed tells.
        const size_t at = size_t(std::clamp(caret, 0, int(line.size())));
        // For "x = " with the caret at 4 the probe is "x = a", and the word must start at 4. Text
        // after the caret is left out, so it can't take part in the answer.
        const std::string probe = std::string(line.substr(0, at)) + "a";
        context = FindCompletionContext(probe, int(at) + 1, bInBlockComment);
        if (context.trigger == ECompletionTrigger::None || context.wordStart != int(at))
            return false;
        // The probe's letter is not in the document; kept as the prefix, it would filter the list
        // by a letter nobody typed.
        context.prefix.clear();
    }
    // Must come before the new state is set: it drops the old candidates and choice, and would
    // also clear m_open.
    Close();
    m_open = true;
    m_context = context;
    m_caret = caret;
    ++m_generation;
    return true;
}

void CCompletionSession::OnCaretMoved(std::string_view line, int caret)
{
    if (!m_open)
        return;
    const SCompletionContext context = FindCompletionContext(line, caret);
    // A report of the caret position already stored is ignored. A move within the same word keeps
    // the list open.
    if (caret != m_caret && (caret < m_context.wordStart || context.wordStart != m_context.wordStart))
        Close();
}

void CCompletionSession::Close()
{
    m_open = false;
    m_candidates.clear();
    m_visible.clear();
    m_selected = 0;
    // An answer still under way for the closed list now carries an outdated generation.
    ++m_generation;
}

void CCompletionSession::SetCandidates(std::vector<SCompletionItem> items)
{
    if (!m_open)
        return;
    m_candidates = std::move(items);
    // Here an empty list counts as an answer and closes the session, unlike the wait for
    // candidates in OnTextChanged.
    if (!Refilter())
        Close();
}

bool CCompletionSession::Refilter()
{
    m_visible = FilterCompletions(m_candidates, m_context.prefix);
    // A name typed out in full is not offered back to itself alone.
    if (m_visible.size() == 1 && m_visible[0].label == m_context.prefix && !m_visible[0].bSnippet)
        m_visible.clear();
    m_selected = 0; // the best match, as the letters typed so far rank them
    return !m_visible.empty();
}

CCompletionSession::EKeyResult CCompletionSession::OnKey(EKey key)
{
    if (!m_open || key == EKey::Other)
        return EKeyResult::PassToText;
    if (key == EKey::Escape) {
        Close();
        return EKeyResult::Taken;
    }
    if (m_visible.empty()) // waiting for the server's list: the key is the text's
        return EKeyResult::PassToText;
    // Up and Down wrap round, the page keys stop at the ends: with 10 entries, Down from 9 goes to
    // 0, while Page Down from 5 stops at 9.
    const int last = int(m_visible.size()) - 1;
    switch (key) {
    case EKey::Up: m_selected = m_selected == 0 ? last : m_selected - 1; return EKeyResult::Taken;
    case EKey::Down: m_selected = m_selected == last ? 0 : m_selected + 1; return EKeyResult::Taken;
    case EKey::PageUp: m_selected = std::max(0, m_selected - kPageSize); return EKeyResult::Taken;
    case EKey::PageDown: m_selected = std::min(last, m_selected + kPageSize); return EKeyResult::Taken;
    // Nothing changes here: the caller must fetch ChosenInsertion before calling Close, which
    // would leave nothing to insert.
    case EKey::Enter:
    case EKey::Tab: return EKeyResult::Insert;
    default: return EKeyResult::PassToText;
    }
}

std::optional<CCompletionSession::SInsertion> CCompletionSession::ChosenInsertion(std::string_view indent) const
{
    // Also covers an open list still waiting for entries, where m_selected is 0 and m_visible is
    // empty.
    if (!m_open || m_selected < 0 || size_t(m_selected) >= m_visible.size())
        return std::nullopt;
    const SCompletionItem& item = m_visible[size_t(m_selected)];
    SInsertion insertion;
    insertion.wordStart = m_context.wordStart;
    insertion.caret = m_caret;
    if (item.bSnippet) {
        const SExpandedSnippet expanded = ExpandSnippet(item.insertText, indent);
        insertion.text = expanded.text;
        insertion.caretOffset = expanded.caretOffset;
    } else {
        insertion.text = item.insertText;
        insertion.caretOffset = insertion.text.size();
    }
    return insertion;
}
