#pragma once

#include "buffer/CBufferView.h"
#include "buffer/CDeleteContext.h"
#include "buffer/CEditRecorder.h"
#include "buffer/CInsertContext.h"
#include "buffer/CLineTable.h"
#include "buffer/CMappedMemory.h"
#include "buffer/CUpdateContext.h"
#include "buffer/LineEndings.h"
#include "buffer/SFileFailure.h"
#include "buffer/SLineInfo.h"
#include "buffer/SUndoRecord.h"
#include "buffer/CTextEncoding.h"
#include "platform/CPoint.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>


// Update flags of a change notification.
inline constexpr std::uint32_t UPD_LENGTHS = 0x0001;
inline constexpr std::uint32_t UPD_LINE_COUNT = 0x0002;
inline constexpr std::uint32_t UPD_ONE_LINE = 0x0100;
inline constexpr std::uint32_t UPD_FLAGS_ONLY = 0x0200;
// One line of a change told line by line; a notice without this flag follows at the end, so
// a view may leave painting, its caret and its scroll bars until then.
inline constexpr std::uint32_t UPD_BATCH = 0x0400;
inline constexpr std::uint32_t UPD_EVERYTHING = 0x1000;

// The text of one document: its lines, every change to them with the notifications to the
// attached views, loading and saving, and the undo history. Positions are CPoint (x = byte
// index in the line, y = line index); text is UTF-8 bytes, kept byte for byte.
class CCrystalTextBuffer {
public:
    CCrystalTextBuffer();
    virtual ~CCrystalTextBuffer();
    CCrystalTextBuffer(const CCrystalTextBuffer&) = delete;
    CCrystalTextBuffer& operator=(const CCrystalTextBuffer&) = delete;

    // Queries. Indexes must be valid; LineText is not terminated and stays valid until the
    // next change.
    int LineCount() const { return m_lineTable.Size(); }
    // Bytes of text in all lines, line breaks not counted. Kept through edits, so asking
    // costs nothing after the first time.
    std::uint64_t TextBytes() const;
    int LineLength(int nLine) const { return m_lineTable[nLine].nChars; }
    const char* LineText(int nLine) const { return m_lineTable[nLine].pText; }
    std::string_view LineView(int nLine) const
    {
        const SLineInfo& li = m_lineTable[nLine];
        return {li.pText, std::size_t(li.nChars)};
    }
    std::uint32_t FlagsOfLine(int nLine) const { return m_lineTable[nLine].dwLineFlags; }
    // A line's record with the size of its own block: 0 while it still reads its bytes
    // from the loaded file's block.
    struct SLineState {
        const char* pText;
        int nChars;
        int nAllocated;
        std::uint32_t dwLineFlags;
    };
    SLineState LineInfo(int nLine) const
    {
        const SLineInfo& li = m_lineTable[nLine];
        return {li.pText, li.nChars, Allocated(li), li.dwLineFlags};
    }
    // Calls fn(const SLineInfo&) for the lines nFirst .. nLast - 1 in order: a walk over the
    // whole text without a lookup per line.
    template <class Fn>
    void ForEachLine(int nFirst, int nLast, Fn&& fn) const
    {
        m_lineTable.ForRange(nFirst, nLast, fn);
    }
    bool IsReadOnly() const { return m_bFileReadOnly; }
    bool IsChanged() const { return m_bChanged; }
    int LineEnding() const { return m_nLineEnding; }
    // The encoding of the file (ENC_*): what the text is converted to when saved.
    int Encoding() const { return m_nEncoding; }
    // Bytes of the loaded GB18030 file that are no GB18030: kept in the text as they are,
    // and saved back so.
    std::size_t KeptBadBytes() const { return m_nKeptBadBytes; }

    // Views list, in attach order; views are not owned.
    void AttachView(CBufferView* pView);
    void DetachView(CBufferView* pView);
    int ViewCount() const { return int(m_views.size()); }

    // Changes. Text ends at its first zero byte; CR LF or a lone CR starts a new line, an LF
    // alone is an ordinary character. Both refuse (false, nothing changed) when read-only.
    bool RawInsert(CBufferView* pSource, int nLine, int nPos, std::string_view text,
                   int& nEndLine, int& nEndChar);
    bool RawDelete(CBufferView* pSource, int nStartLine, int nStartChar, int nEndLine,
                   int nEndChar);
    bool EditInsert(CBufferView* pSource, int nLine, int nPos, std::string_view text,
                    int& nEndLine, int& nEndChar, int nAction = ACT_UNKNOWN);
    bool EditDelete(CBufferView* pSource, int nStartLine, int nStartChar, int nEndLine,
                    int nEndChar, int nAction = ACT_UNKNOWN);
    // Text as ExtractText gives it, with the offsets of the CR LF pairs between its lines:
    // exactly those break lines, every other byte (CR, LF and zero bytes too) stays in its
    // line. So text taken out of lines that hold CR bytes goes back in as the same lines.
    bool EditInsertLines(CBufferView* pSource, int nLine, int nPos, std::string_view text,
                         const std::vector<std::size_t>& lineBreaks, int& nEndLine,
                         int& nEndChar, int nAction = ACT_UNKNOWN);

    // Replaces nOldLength bytes at each of starts (ascending, not overlapping, each within its
    // line) by text, which holds no line break: one undo record labelled by nAction, however
    // many spans, kept packed. ptEnd gets the end of the last new text. False, with nothing
    // changed, when read-only or when there is nothing to replace.
    bool ReplaceSpans(CBufferView* pSource, const std::vector<CPoint>& starts, int nOldLength,
                      std::string_view text, int nAction, CPoint& ptEnd);

    // The text between two positions, lines joined by CR LF whatever the line-ending mode.
    void ExtractText(int nStartLine, int nStartChar, int nEndLine, int nEndChar,
                     std::string& text) const;
    // The offsets in ExtractText's text of the CR LF pairs that join its lines.
    std::vector<std::size_t> LineBreaksOf(int nStartLine, int nStartChar, int nEndLine) const;

    void NotifyViews(CBufferView* pSource, CUpdateContext* pContext, std::uint32_t dwFlags,
                     int nLineIndex);

    // One recorder (not owned) hears of every change to the text; null for none.
    void SetEditRecorder(CEditRecorder* pRecorder) { m_pRecorder = pRecorder; }
    // Rebuilding a text from a record of its changes: an insertion that breaks lines exactly
    // at lineBreaks, and a line-ending mode, both outside the undo history.
    bool RawInsertLines(int nLine, int nPos, std::string_view text,
                        const std::vector<std::size_t>& lineBreaks, int& nEndLine, int& nEndChar);
    void SetLineEnding(int nMode) { m_nLineEnding = nMode; }
    void SetEncoding(int nEncoding) { m_nEncoding = nEncoding; }
    // The whole text replaced by text broken exactly at lineBreaks, as a load replaces it:
    // one block for all lines, no undo, unmodified.
    void AdoptLines(std::string_view text, const std::vector<std::size_t>& lineBreaks, int nLineEnding);
    // The text is not what any file holds (a rebuilt text): modified, and no undo or redo
    // makes it unmodified again.
    void LoseSavedState()
    {
        m_nSavedPos = -1;
        MarkModified(true);
    }

    // Overrides that forward the state elsewhere must still call this one.
    virtual void MarkModified(bool bModified);

    // Line flags.
    int LineWithFlag(std::uint32_t dwFlag) const;
    void ChangeLineFlag(int nLine, std::uint32_t dwFlag, bool bSet, bool bTakeFromOtherLine);
    int NextMarkedLine(int nLine) const;
    int PrevMarkedLine(int nLine) const;

    // Whole text. StartEmpty and LoadTextFile drop whatever the buffer held first; a load
    // that fails leaves the text as it was. Only regular files load. Paths are the system's
    // bytes, whatever their encoding.
    bool StartEmpty();
    // nEncoding ENC_DETECT: UTF-8 if the bytes are valid UTF-8, else GB18030 if they are
    // valid GB18030, else the bytes as they are. ENC_UTF8 or ENC_GB18030: only that
    // encoding; bytes not valid in it fail the load (EFileFailure::NotInEncoding).
    // progress, when given, is told of the bytes read and the file's size after each piece;
    // false from it cancels the load (EFileFailure::Cancelled).
    using LoadProgress = std::function<bool(std::uint64_t nDone, std::uint64_t nTotal)>;
    bool LoadTextFile(const std::string& path, int nEncoding = ENC_DETECT, const LoadProgress& progress = {});
    bool SaveTextFile(const std::string& path);
    // Whether saving to path would replace a file of another user (nOwner) that we may not
    // write by a new file of our own, so that its owner changes.
    static bool SaveChangesOwner(const std::string& path, unsigned& nOwner);
    void DiscardAll();
    // Makes the next save write nEncoding (ENC_UTF8, ENC_UTF8_BOM or ENC_GB18030): a change
    // that undo takes back, labelled by ACT_ENCODING; undo and redo put the caret at
    // ptCaret. False, with nothing changed, when the
    // buffer is read-only or already in that encoding, or when a character of the text
    // cannot be written in it; ptBad is then that character's position.
    bool ConvertEncoding(CBufferView* pSource, int nEncoding, CPoint ptCaret, CPoint& ptBad);
    // The position of the first character that nEncoding cannot hold, or (-1, -1).
    CPoint FirstUnencodable(int nEncoding) const;
    // Why the last LoadTextFile or SaveTextFile failed.
    const SFileFailure& LastFileFailure() const { return m_fileFailure; }

    // Undo history.
    void OpenGroup(bool bMerge = false);
    void CloseGroup(CBufferView* pView);
    bool HasUndo() const { return m_nHistoryPos > 0; }
    bool HasRedo() const { return m_nHistoryPos < int(m_history.size()); }
    bool UndoGroup(CPoint& ptCursor);
    bool RedoGroup(CPoint& ptCursor);
    void NextUndoLabel(std::string& label) const;
    void NextRedoLabel(std::string& label) const;
    virtual bool ActionLabel(int nAction, std::string& label) const;

protected:
    bool m_bFileReadOnly = false;
    bool m_bChanged = false;
    int m_nLineEnding = EOL_DOS;
    int m_nEncoding = ENC_UTF8;
    std::size_t m_nKeptBadBytes = 0;
    int m_nHistoryLimit = 1024;
    CLineTable m_lineTable;
    std::deque<SUndoRecord> m_history;
    int m_nHistoryPos = 0;
    int m_nSavedPos = 0; // -1 once the saved state can no longer be reached
    bool m_bGroupOpen = false;
    bool m_bNextStartsGroup = false;
    bool m_bOnlyGroupIsOpen = false; // the history holds nothing but the group being collected
    bool m_bTryUnnamedTemp = true;   // saving first tries an unnamed temporary file
    std::vector<CBufferView*> m_views;

private:
    // The insertion itself: every byte of text counts (undo puts back removed zero bytes).
    // Lines break at pLineBreaks (offsets of CR LF pairs) when given, else by the rule.
    bool InsertBytes(CBufferView* pSource, int nLine, int nPos, std::string_view text,
                     const std::vector<std::size_t>* pLineBreaks, int& nEndLine, int& nEndChar);
    void ExtendLine(SLineInfo& line, const char* pText, int nLength);
    void SetLineBytes(SLineInfo& line, std::string_view bytes);
    // Replaces nRemove bytes at each of starts by insert(i), nInsert bytes long, telling the
    // views line by line.
    void ApplySpans(CBufferView* pSource, const std::vector<CPoint>& starts, int nRemove,
                    int nInsert, const std::function<std::string_view(std::size_t)>& insert);
    void UndoReplaced(const SUndoRecord& record);
    void RedoReplaced(const SUndoRecord& record);
    SLineInfo MakeLine(const char* pText, int nLength);
    // Whether the line's bytes lie in the loaded file's block rather than a block of its own.
    bool InLoadedBlock(const SLineInfo& line) const
    {
        const auto a = reinterpret_cast<std::uintptr_t>(line.pText);
        const auto nBlock = reinterpret_cast<std::uintptr_t>(m_loaded.Data());
        return a - nBlock < m_loaded.Size();
    }
    // The size of the line's own block, 0 when it has none.
    int Allocated(const SLineInfo& line) const;
    void FreeLine(SLineInfo& line);
    void FreeAllLines();
    void RecordEdit(bool bInserted, CPoint ptBegin, CPoint ptEnd, std::string text,
                    std::unique_ptr<std::vector<std::size_t>> pLineBreaks, int nAction);
    bool RecordInsertion(CBufferView* pSource, int nLine, int nPos, std::string_view text,
                         const std::vector<std::size_t>* pLineBreaks, int& nEndLine,
                         int& nEndChar, int nAction);
    void DropOldestGroup();
    void SettleModified();
    void ResetHistoryState();

    // Saving.
    struct SFileOwner {
        bool bKnown = false; // the target exists: keep its owner and group
        unsigned mode = 0;
        unsigned uid = 0, gid = 0;
    };
    bool FailWith(int nErrno);
    bool WriteText(int fd);
    // The bytes the file will hold; false (with the failure) when the encoding cannot hold
    // a character of the text.
    bool MeasureText(std::uint64_t& nBytes);
    // The text in GB18030, encoded and written a chunk at a time.
    bool WriteEncoded(int fd);
    bool FailUnencodable(int nLine, std::size_t nChar);
    // The text into a temporary file beside the target, then renamed over it. nTempErrno:
    // why the temporary file could not be made, 0 when it could.
    bool WriteAndReplace(const std::string& target, const std::string& folder,
                         const SFileOwner& owner, int& nTempErrno);
    // The text written over the target's own bytes, with the old bytes put back should that
    // fail; bCopyBeside first writes the new text to a file beside it.
    bool WriteInPlace(const std::string& target, const std::string& folder, bool bCopyBeside);

    SFileFailure m_fileFailure;
    CEditRecorder* m_pRecorder = nullptr;
    CMappedMemory m_loaded;      // the bytes of the last loaded file; lines point into it
    std::string m_scratch;       // a moved line tail, reused to spare an allocation per edit
    // TextBytes, counted on the first ask after the whole text changed, then kept by edits.
    mutable std::uint64_t m_nTextBytes = 0;
    mutable bool m_bTextBytesKnown = false;
    void CountTextBytes(std::int64_t nDelta);
    std::vector<SLineInfo> m_newLines;
};
