// The undo history of CCrystalTextBuffer.
#include "buffer/CCrystalTextBuffer.h"

#include <algorithm>
#include <iterator>

namespace {

// The encoding to save in changes: the recorder of the text's changes hears of it too.
void SwitchEncoding(int& nEncoding, int nNew, CEditRecorder* pRecorder)
{
    nEncoding = nNew;
    if (pRecorder)
        pRecorder->EncodingChanged(nNew);
}

struct SActionLabel {
    int nStringId; // id of the label in the string table
    const char* pszLabel;
};

// Indexed by action code. The ids are not in code order: "Delete" came after the others.
constexpr SActionLabel kActionLabels[] = {
    {8619, "Unknown"},     {8620, "Paste"},  {8621, "Delete Selection"}, {8622, "Cut"},
    {8624, "Typing"},      {8625, "Backspace"}, {8626, "Indent"},        {8627, "Drag And Drop"},
    {8628, "Replace"},     {8623, "Delete"}, {8629, "Auto Indent"},
    {8630, "Change Encoding"},
};

// Breaks that the insertion rule would not find again in text: kept with the record. The
// rule breaks at every CR, so it finds exactly the breaks when the text has no other CR.
std::unique_ptr<std::vector<std::size_t>> BreaksToKeep(std::string_view text,
                                                       std::size_t nBreaks,
                                                       const auto& makeBreaks)
{
    if (std::size_t(std::count(text.begin(), text.end(), '\r')) == nBreaks)
        return nullptr;
    return std::make_unique<std::vector<std::size_t>>(makeBreaks());
}

} // namespace

bool CCrystalTextBuffer::EditInsert(CBufferView* pSource, int nLine, int nPos, std::string_view text,
                                    int& nEndLine, int& nEndChar, int nAction)
{
    const auto nZero = text.find('\0');
    if (nZero != std::string_view::npos)
        text = text.substr(0, nZero);
    return RecordInsertion(pSource, nLine, nPos, text, nullptr, nEndLine, nEndChar, nAction);
}

bool CCrystalTextBuffer::EditInsertLines(CBufferView* pSource, int nLine, int nPos,
                                         std::string_view text,
                                         const std::vector<std::size_t>& lineBreaks,
                                         int& nEndLine, int& nEndChar, int nAction)
{
    return RecordInsertion(pSource, nLine, nPos, text, &lineBreaks, nEndLine, nEndChar, nAction);
}

bool CCrystalTextBuffer::RecordInsertion(CBufferView* pSource, int nLine, int nPos,
                                         std::string_view text,
                                         const std::vector<std::size_t>* pLineBreaks,
                                         int& nEndLine, int& nEndChar, int nAction)
{
    if (!InsertBytes(pSource, nLine, nPos, text, pLineBreaks, nEndLine, nEndChar))
        return false;
    const bool bOpened = !m_bGroupOpen;
    if (bOpened) {
        m_bGroupOpen = true;
        m_bNextStartsGroup = true;
    }
    auto pKept = pLineBreaks ? BreaksToKeep(text, pLineBreaks->size(), [pLineBreaks] { return *pLineBreaks; })
                             : nullptr;
    RecordEdit(true, CPoint(nPos, nLine), CPoint(nEndChar, nEndLine), std::string(text),
               std::move(pKept), nAction);
    if (bOpened)
        CloseGroup(pSource);
    return true;
}

bool CCrystalTextBuffer::EditDelete(CBufferView* pSource, int nStartLine, int nStartChar,
                                    int nEndLine, int nEndChar, int nAction)
{
    if (m_bFileReadOnly)
        return false;
    std::string text;
    ExtractText(nStartLine, nStartChar, nEndLine, nEndChar, text);
    auto pKept = BreaksToKeep(text, std::size_t(nEndLine - nStartLine), [&] {
        return LineBreaksOf(nStartLine, nStartChar, nEndLine);
    });
    if (!RawDelete(pSource, nStartLine, nStartChar, nEndLine, nEndChar))
        return false;
    const bool bOpened = !m_bGroupOpen;
    if (bOpened) {
        m_bGroupOpen = true;
        m_bNextStartsGroup = true;
    }
    RecordEdit(false, CPoint(nStartChar, nStartLine), CPoint(nEndChar, nEndLine), std::move(text),
               std::move(pKept), nAction);
    if (bOpened)
        CloseGroup(pSource);
    return true;
}

void CCrystalTextBuffer::RecordEdit(bool bInserted, CPoint ptBegin, CPoint ptEnd, std::string text,
                                    std::unique_ptr<std::vector<std::size_t>> pLineBreaks,
                                    int nAction)
{
    if (m_nHistoryPos < int(m_history.size())) {
        // The saved state lay in the part that can no longer be redone.
        if (m_nSavedPos > m_nHistoryPos)
            m_nSavedPos = -1;
        m_history.erase(m_history.begin() + m_nHistoryPos, m_history.end());
        m_bOnlyGroupIsOpen = false;
    }
    // Once only the group being collected is left, it stays so until another group starts:
    // remembering that keeps a huge group (Tab over a long block) from rescanning itself on
    // every record.
    if (!m_bGroupOpen || m_bNextStartsGroup)
        m_bOnlyGroupIsOpen = false;
    while (int(m_history.size()) >= m_nHistoryLimit && !m_history.empty() && !m_bOnlyGroupIsOpen) {
        const std::size_t nBefore = m_history.size();
        DropOldestGroup();
        m_bOnlyGroupIsOpen = m_history.size() == nBefore; // it is never cut
    }

    SUndoRecord record;
    record.dwRecordFlags = bInserted ? REC_INSERTED : 0;
    if (m_bNextStartsGroup || m_history.empty()) {
        record.dwRecordFlags |= REC_GROUP_START;
        m_bNextStartsGroup = false;
    }
    record.ptBegin = ptBegin;
    record.ptEnd = ptEnd;
    record.nActionCode = nAction;
    record.recordText = std::move(text);
    record.pLineBreaks = std::move(pLineBreaks);
    m_history.push_back(std::move(record));
    m_nHistoryPos = int(m_history.size());
}

bool CCrystalTextBuffer::ConvertEncoding(CBufferView* pSource, int nEncoding, CPoint ptCaret, CPoint& ptBad)
{
    ptBad = CPoint(-1, -1);
    if (m_bFileReadOnly || nEncoding == m_nEncoding ||
        (nEncoding != ENC_UTF8 && nEncoding != ENC_UTF8_BOM && nEncoding != ENC_GB18030))
        return false;
    ptBad = FirstUnencodable(nEncoding);
    if (ptBad.y >= 0)
        return false;
    const bool bOpened = !m_bGroupOpen;
    if (bOpened) {
        m_bGroupOpen = true;
        m_bNextStartsGroup = true;
    }
    // No text moves: undo and redo leave the caret where it was. The text holds the old
    // and the new encoding.
    RecordEdit(false, ptCaret, ptCaret, std::string{char(m_nEncoding), char(nEncoding)}, nullptr, ACT_ENCODING);
    m_history.back().dwRecordFlags |= REC_ENCODING;
    SwitchEncoding(m_nEncoding, nEncoding, m_pRecorder);
    if (bOpened)
        CloseGroup(pSource);
    if (!m_bChanged)
        MarkModified(true);
    return true;
}

CPoint CCrystalTextBuffer::FirstUnencodable(int nEncoding) const
{
    if (nEncoding == ENC_BYTES)
        return CPoint(-1, -1);
    CGb18030Codec codec;
    std::string scratch;
    CPoint ptBad(-1, -1);
    int nLine = 0;
    m_lineTable.ForRange(0, m_lineTable.Size(), [&](const SLineInfo& line) {
        if (ptBad.y < 0) {
            const std::size_t n = std::size_t(line.nChars);
            if (nEncoding == ENC_GB18030) {
                scratch.resize(CGb18030Codec::EncodedCapacity(n));
                std::size_t nOut = 0, nBadAt = 0;
                if (!codec.Encode(line.pText, n, scratch.data(), nOut, nBadAt))
                    ptBad = CPoint(int(nBadAt), nLine);
            } else if (const std::size_t nAt = FirstInvalidUtf8(line.pText, n); nAt < n) {
                ptBad = CPoint(int(nAt), nLine);
            }
        }
        ++nLine;
    });
    return ptBad;
}

void CCrystalTextBuffer::DropOldestGroup()
{
    std::size_t nEnd = 1;
    while (nEnd < m_history.size() && !(m_history[nEnd].dwRecordFlags & REC_GROUP_START))
        ++nEnd;
    // The oldest group is the one still being collected when it is the newest as well and
    // the next record continues it.
    if (nEnd == m_history.size() && m_bGroupOpen && !m_bNextStartsGroup)
        return;
    m_history.erase(m_history.begin(), m_history.begin() + std::ptrdiff_t(nEnd));
    const int nDropped = int(nEnd);
    m_nHistoryPos -= nDropped;
    // The saved state moves with the records; once it has been dropped no undo or redo can
    // bring the text back to it.
    if (m_nSavedPos >= nDropped)
        m_nSavedPos -= nDropped;
    else
        m_nSavedPos = -1;
}

void CCrystalTextBuffer::OpenGroup(bool bMerge)
{
    m_bGroupOpen = true;
    m_bNextStartsGroup = m_nHistoryPos == 0 || !bMerge;
}

void CCrystalTextBuffer::CloseGroup(CBufferView* pView)
{
    if (pView && m_nHistoryPos > 0) {
        m_bNextStartsGroup = true;
        const SUndoRecord& last = m_history[std::size_t(m_nHistoryPos - 1)];
        // AfterEdit may itself record changes; pass copies that stay valid meanwhile.
        const int nAction = last.nActionCode;
        // A packed Replace All is no text to act upon.
        const std::string text = (last.dwRecordFlags & REC_REPLACED) ? std::string() : last.recordText;
        pView->AfterEdit(nAction, text);
    }
    m_bGroupOpen = false;
}

bool CCrystalTextBuffer::UndoGroup(CPoint& ptCursor)
{
    while (m_nHistoryPos > 0) {
        --m_nHistoryPos;
        const SUndoRecord& record = m_history[std::size_t(m_nHistoryPos)];
        if (record.dwRecordFlags & REC_ENCODING) {
            SwitchEncoding(m_nEncoding, record.recordText[0], m_pRecorder);
            ptCursor = record.ptBegin;
        } else if (record.dwRecordFlags & REC_REPLACED) {
            UndoReplaced(record);
            ptCursor = record.ptBegin;
        } else if (record.dwRecordFlags & REC_INSERTED) {
            RawDelete(nullptr, record.ptBegin.y, record.ptBegin.x, record.ptEnd.y, record.ptEnd.x);
            ptCursor = record.ptBegin;
        } else {
            int nEndLine = 0, nEndChar = 0;
            InsertBytes(nullptr, record.ptBegin.y, record.ptBegin.x, record.recordText,
                        record.pLineBreaks.get(), nEndLine, nEndChar);
            ptCursor = record.ptEnd;
        }
        if (record.dwRecordFlags & REC_GROUP_START)
            break;
    }
    SettleModified();
    return true;
}

bool CCrystalTextBuffer::RedoGroup(CPoint& ptCursor)
{
    const int nCount = int(m_history.size());
    while (m_nHistoryPos < nCount) {
        const SUndoRecord& record = m_history[std::size_t(m_nHistoryPos)];
        if (record.dwRecordFlags & REC_ENCODING) {
            SwitchEncoding(m_nEncoding, record.recordText[1], m_pRecorder);
            ptCursor = record.ptEnd;
        } else if (record.dwRecordFlags & REC_REPLACED) {
            RedoReplaced(record);
            ptCursor = record.ptEnd;
        } else if (record.dwRecordFlags & REC_INSERTED) {
            int nEndLine = 0, nEndChar = 0;
            InsertBytes(nullptr, record.ptBegin.y, record.ptBegin.x, record.recordText,
                        record.pLineBreaks.get(), nEndLine, nEndChar);
            ptCursor = record.ptEnd;
        } else {
            RawDelete(nullptr, record.ptBegin.y, record.ptBegin.x, record.ptEnd.y, record.ptEnd.x);
            ptCursor = record.ptBegin;
        }
        ++m_nHistoryPos;
        if (m_nHistoryPos < nCount && (m_history[std::size_t(m_nHistoryPos)].dwRecordFlags & REC_GROUP_START))
            break;
    }
    SettleModified();
    return true;
}

void CCrystalTextBuffer::SettleModified()
{
    if (m_bChanged && m_nSavedPos == m_nHistoryPos)
        MarkModified(false);
    else if (!m_bChanged && m_nSavedPos != m_nHistoryPos)
        MarkModified(true);
}

void CCrystalTextBuffer::NextUndoLabel(std::string& label) const
{
    int i = m_nHistoryPos - 1;
    while (i > 0 && !(m_history[std::size_t(i)].dwRecordFlags & REC_GROUP_START))
        --i;
    if (i < 0 || !ActionLabel(m_history[std::size_t(i)].nActionCode, label))
        label.clear();
}

void CCrystalTextBuffer::NextRedoLabel(std::string& label) const
{
    if (m_nHistoryPos >= int(m_history.size())
        || !ActionLabel(m_history[std::size_t(m_nHistoryPos)].nActionCode, label))
        label.clear();
}

bool CCrystalTextBuffer::ActionLabel(int nAction, std::string& label) const
{
    if (nAction < 0 || nAction >= int(std::size(kActionLabels)))
        return false;
    label = kActionLabels[nAction].pszLabel;
    return true;
}
