/*
 * Keeps a text as a table of lines, where a record points at the line's bytes, without its line
 * end, and holds their count. Lines adopted as a whole share one block, m_loaded; a line that has
 * to grow moves into a block of its own, and Allocated tells the two cases apart. An insertion or
 * deletion changes the table first, then the byte count, then informs the recorder and the views,
 * and sets the modified flag last. m_scratch and m_newLines are working space reused between
 * edits. Positions are byte offsets and are not checked here, so callers must pass ones inside the
 * text.
 */
#include "buffer/CCrystalTextBuffer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A line of n bytes gets the smallest multiple of 16 bytes strictly above n, so typing into
// a line reallocates it at most once per 16 bytes.
std::int32_t BlockSizeFor(std::int64_t nChars)
{
    // 0 and 15 bytes give 16, while 16 bytes give 32.
    return std::int32_t((nChars / 16 + 1) * 16);
}

// A line's own block keeps its size in front of the bytes, where the record has no room.
constexpr std::size_t kBlockHeader = sizeof(std::int32_t);

// Returns the address just after the size header. FreeBlock and BlockSize step back over that
// header, so they may only be given pointers that came from here, not ones into the loaded block.
char* AllocBlock(std::int32_t nSize)
{
    auto* p = static_cast<char*>(std::malloc(kBlockHeader + std::size_t(nSize)));
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, &nSize, kBlockHeader);
    return p + kBlockHeader;
}

void FreeBlock(char* pText)
{
    std::free(pText - kBlockHeader);
}

std::int32_t BlockSize(const char* pText)
{
    std::int32_t nSize;
    std::memcpy(&nSize, pText - kBlockHeader, kBlockHeader);
    return nSize;
}

} // namespace

CCrystalTextBuffer::CCrystalTextBuffer() = default;

CCrystalTextBuffer::~CCrystalTextBuffer()
{
    FreeAllLines();
}

// ---- views --------------------------------------------------------------------------------

void CCrystalTextBuffer::AttachView(CBufferView* pView)
{
    m_views.push_back(pView);
}

void CCrystalTextBuffer::DetachView(CBufferView* pView)
{
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    // A view that is not attached is ignored.
    if (it != m_views.end())
        m_views.erase(it);
}

std::uint64_t CCrystalTextBuffer::TextBytes() const
{
    // Counted on first request and then kept up to date by CountTextBytes, so later calls need no
    // walk over the lines. Line ends are not included.
    if (!m_bTextBytesKnown) {
        m_nTextBytes = 0;
        m_lineTable.ForRange(0, m_lineTable.Size(),
                             [this](const SLineInfo& line) { m_nTextBytes += std::uint64_t(line.nChars); });
        m_bTextBytesKnown = true;
    }
    return m_nTextBytes;
}

void CCrystalTextBuffer::CountTextBytes(std::int64_t nDelta)
{
    // While the total is unknown the change can be dropped, because the next TextBytes counts
    // every line anew.
    if (m_bTextBytesKnown)
        m_nTextBytes = std::uint64_t(std::int64_t(m_nTextBytes) + nDelta);
}

void CCrystalTextBuffer::NotifyViews(CBufferView* pSource, CUpdateContext* pContext,
                                     std::uint32_t dwFlags, int nLineIndex)
{
    // A whole-text change does not go through CountTextBytes, so the total has to be counted
    // again.
    if (dwFlags & UPD_EVERYTHING)
        m_bTextBytesKnown = false;
    // By index: a view may detach itself while it is being told.
    for (std::size_t i = 0; i < m_views.size(); ++i)
        m_views[i]->OnBufferChange(pSource, pContext, dwFlags, nLineIndex);
}

void CCrystalTextBuffer::MarkModified(bool bModified)
{
    m_bChanged = bModified;
}

// ---- line blocks --------------------------------------------------------------------------

int CCrystalTextBuffer::Allocated(const SLineInfo& line) const
{
    // 0 means that the line has no block of its own, either because it has no bytes pointer or
    // because it lies in the loaded block. Such a pointer must not reach FreeBlock.
    return line.pText && !InLoadedBlock(line) ? BlockSize(line.pText) : 0;
}

// An empty line gets a block as well, so pText is set even for length 0; the source may then be
// null.
SLineInfo CCrystalTextBuffer::MakeLine(const char* pText, int nLength)
{
    SLineInfo line;
    line.pText = AllocBlock(BlockSizeFor(nLength));
    if (nLength > 0)
        std::memcpy(line.pText, pText, std::size_t(nLength));
    line.nChars = nLength;
    return line;
}

void CCrystalTextBuffer::ExtendLine(SLineInfo& line, const char* pText, int nLength)
{
    if (nLength <= 0)
        return;
    const std::int64_t nNeeded = std::int64_t(line.nChars) + nLength;
    const int nAllocated = Allocated(line);
    // A line in the loaded block is moved out even for one more byte, since what follows it there
    // belongs to the text after it. The old block is freed only once its bytes have been copied.
    if (nAllocated == 0 || nNeeded > nAllocated) {
        char* pBlock = AllocBlock(BlockSizeFor(nNeeded));
        if (line.nChars > 0)
            std::memcpy(pBlock, line.pText, std::size_t(line.nChars));
        std::memcpy(pBlock + line.nChars, pText, std::size_t(nLength));
        if (nAllocated > 0)
            FreeBlock(line.pText);
        line.pText = pBlock;
    } else {
        std::memcpy(line.pText + line.nChars, pText, std::size_t(nLength));
    }
    line.nChars = std::int32_t(nNeeded);
}

// The new bytes must not lie in this line itself: its block may be freed before they are copied.
void CCrystalTextBuffer::SetLineBytes(SLineInfo& line, std::string_view bytes)
{
    const int n = int(bytes.size());
    // A loaded line owns its bytes too, so it may be rewritten in place when not longer.
    const int nAllocated = Allocated(line);
    // A loaded line has no recorded capacity, so its current length is the limit: one of 10 bytes
    // takes 10 in place but needs a new block for 11. Once cut to 4, it takes only 4 in place.
    const bool bFits = nAllocated > 0 ? n <= nAllocated : n <= line.nChars;
    if (!bFits) {
        char* pBlock = AllocBlock(BlockSizeFor(n));
        if (nAllocated > 0)
            FreeBlock(line.pText);
        line.pText = pBlock;
    }
    if (n > 0)
        std::memcpy(line.pText, bytes.data(), std::size_t(n));
    line.nChars = n;
}

void CCrystalTextBuffer::FreeLine(SLineInfo& line)
{
    // The bytes of a loaded line stay where they are until FreeAllLines releases the whole block.
    if (Allocated(line) > 0)
        FreeBlock(line.pText);
    line.pText = nullptr;
    line.nChars = 0;
}

void CCrystalTextBuffer::FreeAllLines()
{
    // The order matters: the lines' own blocks go while the table still holds their pointers, and
    // the loaded block goes last because Allocated asks whether a line lies in it.
    m_lineTable.ForRange(0, m_lineTable.Size(), [this](SLineInfo& line) {
        if (Allocated(line) > 0)
            FreeBlock(line.pText);
    });
    m_lineTable.Clear();
    m_loaded = CMappedMemory();
}

// ---- changes ------------------------------------------------------------------------------

bool CCrystalTextBuffer::RawInsert(CBufferView* pSource, int nLine, int nPos,
                                   std::string_view text, int& nEndLine, int& nEndChar)
{
    // Text ends at its first zero byte, and anything after it is not inserted. RawInsertLines does
    // not cut, so zero bytes survive there.
    const auto nZero = text.find('\0');
    if (nZero != std::string_view::npos)
        text = text.substr(0, nZero);
    return InsertBytes(pSource, nLine, nPos, text, nullptr, nEndLine, nEndChar);
}

// The breaks are ascending offsets of two-byte line ends in the text, as LineBreaksOf gives them
// for ExtractText. A CR elsewhere in the text stays part of its line.
bool CCrystalTextBuffer::RawInsertLines(int nLine, int nPos, std::string_view text,
                                        const std::vector<std::size_t>& lineBreaks,
                                        int& nEndLine, int& nEndChar)
{
    return InsertBytes(nullptr, nLine, nPos, text, &lineBreaks, nEndLine, nEndChar);
}

bool CCrystalTextBuffer::InsertBytes(CBufferView* pSource, int nLine, int nPos,
                                     std::string_view text,
                                     const std::vector<std::size_t>* pLineBreaks,
                                     int& nEndLine, int& nEndChar)
{
    // On refusal the two end values are left unset.
    if (m_bFileReadOnly)
        return false;

    SLineInfo* pLine = &m_lineTable[nLine];
    // Text taken from this very line would be overwritten while it is being moved.
    std::string copy;
    if (!text.empty() && pLine->nChars > 0 && text.data() < pLine->pText + pLine->nChars
        && text.data() + text.size() > pLine->pText) {
        // This has to happen before p and pEnd are taken, so that they point into the copy, which
        // lives until the function returns.
        copy.assign(text);
        text = copy;
    }

    CInsertContext context(CPoint(nPos, nLine), CPoint(nPos, nLine));
    const char* p = text.data();
    const char* const pEnd = p + text.size();
    // The next line break at or after q: where the piece before it ends (null: none), and
    // where the next piece starts.
    std::size_t nNextBreak = 0;
    // Sets pNext only when it finds a break. With given breaks q is ignored and the list is used
    // up one by one, so the calls must follow the text's order.
    const auto findBreak = [&](const char* q, const char*& pNext) -> const char* {
        if (pLineBreaks) {
            if (nNextBreak >= pLineBreaks->size())
                return nullptr;
            const char* pBreak = text.data() + (*pLineBreaks)[nNextBreak++];
            pNext = pBreak + 2;
            return pBreak;
        }
        // Only a CR, with or without an LF after it, ends a line: "a\r\nb\rc\nd" splits into "a",
        // "b" and "c\nd".
        const char* pCR = q < pEnd ? static_cast<const char*>(std::memchr(q, '\r', std::size_t(pEnd - q)))
                                   : nullptr;
        if (pCR)
            pNext = pCR + 1 < pEnd && pCR[1] == '\n' ? pCR + 2 : pCR + 1;
        return pCR;
    };
    const char* pNext = nullptr;
    const char* pBreak = findBreak(p, pNext);
    std::uint32_t dwFlags = UPD_ONE_LINE | UPD_LENGTHS;

    if (!pBreak) {
        // Within one line: the tail moves up in place unless the block must grow.
        SLineInfo& line = *pLine;
        const int n = int(text.size());
        if (n > 0) {
            const std::int64_t nNeeded = std::int64_t(line.nChars) + n;
            const int nTail = line.nChars - nPos;
            const int nAllocated = Allocated(line);
            if (nAllocated == 0 || nNeeded > nAllocated) {
                char* pBlock = AllocBlock(BlockSizeFor(nNeeded));
                if (nPos > 0)
                    std::memcpy(pBlock, line.pText, std::size_t(nPos));
                std::memcpy(pBlock + nPos, p, std::size_t(n));
                if (nTail > 0)
                    std::memcpy(pBlock + nPos + n, line.pText + nPos, std::size_t(nTail));
                if (nAllocated > 0)
                    FreeBlock(line.pText);
                line.pText = pBlock;
            } else {
                // The tail must move before the new bytes are written over it, and memmove is
                // needed as the ranges may overlap. Inserting "XY" at 2 in "abcd" moves "cd" to 4
                // and gives "abXYcd".
                if (nTail > 0)
                    std::memmove(line.pText + nPos + n, line.pText + nPos, std::size_t(nTail));
                std::memcpy(line.pText + nPos, p, std::size_t(n));
            }
            line.nChars = std::int32_t(nNeeded);
        }
        nEndLine = nLine;
        nEndChar = nPos + n;
    } else {
        SLineInfo& line = *pLine;
        // Saves the tail before ExtendLine overwrites it. Inserting "x\r\ny" at 2 in "abcd" keeps
        // "cd" here, leaves "abx" and makes the new line "ycd", with the end at character 1.
        m_scratch.assign(line.pText + nPos, std::size_t(line.nChars - nPos));
        line.nChars = nPos;
        ExtendLine(line, p, int(pBreak - p));

        m_newLines.clear();
        for (;;) {
            p = pNext;
            pBreak = findBreak(p, pNext);
            const char* pPieceEnd = pBreak ? pBreak : pEnd;
            // Text that ends with a break yields an empty last piece, so there is still a line to
            // receive the tail.
            m_newLines.push_back(MakeLine(p, int(pPieceEnd - p)));
            if (!pBreak)
                break;
        }
        SLineInfo& last = m_newLines.back();
        // Read before the tail is added, because the end of the insertion lies in front of the
        // tail.
        nEndChar = last.nChars;
        ExtendLine(last, m_scratch.data(), int(m_scratch.size()));
        m_lineTable.Insert(nLine + 1, m_newLines.data(), int(m_newLines.size()));
        nEndLine = nLine + int(m_newLines.size());
        // Working space is kept for the next edit unless a large insertion made it big.
        if (m_newLines.capacity() > 4096)
            std::vector<SLineInfo>().swap(m_newLines);
        if (m_scratch.capacity() > 65536)
            std::string().swap(m_scratch);
        dwFlags = UPD_LENGTHS | UPD_LINE_COUNT;
    }

    context.ptEnd = CPoint(nEndChar, nEndLine);
    if (m_bTextBytesKnown) {
        // The start line's tail moved to the last line: what is new is the start line from
        // nPos on, the lines between, and the last line up to nEndChar.
        std::int64_t nAdded = nEndChar - nPos;
        if (nEndLine > nLine) {
            // In the example of "x\r\ny" put into "abcd", this is 3 - 2 + 1 = 2, the bytes x and
            // y. Line ends are not counted.
            nAdded = std::int64_t(m_lineTable[nLine].nChars) - nPos + nEndChar;
            m_lineTable.ForRange(nLine + 1, nEndLine, [&nAdded](const SLineInfo& line) { nAdded += line.nChars; });
        }
        CountTextBytes(nAdded);
    }
    // Called with the table in its new state, so the recorder can read the inserted text from the
    // buffer between the two points.
    if (m_pRecorder)
        m_pRecorder->Inserted(*this, CPoint(nPos, nLine), context.ptEnd);
    NotifyViews(pSource, &context, dwFlags, nLine);
    // The views were told before this, so on the first change m_bChanged still had its old value
    // during their calls.
    if (!m_bChanged)
        MarkModified(true);
    return true;
}

// Joins what follows the end position onto the start line. The start must not lie after the end,
// since the lengths are subtracted without a check.
bool CCrystalTextBuffer::RawDelete(CBufferView* pSource, int nStartLine, int nStartChar,
                                   int nEndLine, int nEndChar)
{
    if (m_bFileReadOnly)
        return false;

    CDeleteContext context(CPoint(nStartChar, nStartLine), CPoint(nEndChar, nEndLine));
    std::uint32_t dwFlags;
    if (nStartLine == nEndLine) {
        // Removing only shortens the line, a loaded one too: its bytes are its own.
        SLineInfo& line = m_lineTable[nStartLine];
        const int nTail = line.nChars - nEndChar;
        // Deleting 1 to 3 from "abcdef" moves the three bytes "def" to 1 and leaves a length of 4,
        // "adef".
        if (nEndChar > nStartChar && nTail > 0)
            std::memmove(line.pText + nStartChar, line.pText + nEndChar, std::size_t(nTail));
        line.nChars -= nEndChar - nStartChar;
        CountTextBytes(-std::int64_t(nEndChar - nStartChar));
        dwFlags = UPD_ONE_LINE | UPD_LENGTHS;
    } else {
        const SLineInfo& last = m_lineTable[nEndLine];
        // The rest of the end line has to be saved now, as the loop below frees that line.
        m_scratch.assign(last.pText + nEndChar, std::size_t(last.nChars - nEndChar));
        // Gone: the first line from nStartChar on, the lines between, the last up to nEndChar.
        std::int64_t nRemoved = std::int64_t(m_lineTable[nStartLine].nChars) - nStartChar - std::int64_t(m_scratch.size());
        m_lineTable.ForRange(nStartLine + 1, nEndLine + 1, [this, &nRemoved](SLineInfo& line) {
            nRemoved += line.nChars;
            FreeLine(line);
        });
        CountTextBytes(-nRemoved);
        m_lineTable.Erase(nStartLine + 1, nEndLine - nStartLine);
        SLineInfo& first = m_lineTable[nStartLine];
        first.nChars = nStartChar;
        ExtendLine(first, m_scratch.data(), int(m_scratch.size()));
        if (m_scratch.capacity() > 65536)
            std::string().swap(m_scratch);
        dwFlags = UPD_LENGTHS | UPD_LINE_COUNT;
    }

    // The removed text is already gone here and only its positions are passed on, so whoever needs
    // the text must extract it before the deletion.
    if (m_pRecorder)
        m_pRecorder->Deleted(CPoint(nStartChar, nStartLine), CPoint(nEndChar, nEndLine));
    NotifyViews(pSource, &context, dwFlags, nStartLine);
    if (!m_bChanged)
        MarkModified(true);
    return true;
}

void CCrystalTextBuffer::ExtractText(int nStartLine, int nStartChar, int nEndLine, int nEndChar,
                                     std::string& text) const
{
    text.clear();
    // An end at or before the start on the same line gives an empty text.
    if (nStartLine == nEndLine) {
        const SLineInfo& line = m_lineTable[nStartLine];
        if (nEndChar > nStartChar)
            text.assign(line.pText + nStartChar, std::size_t(nEndChar - nStartChar));
        return;
    }
    std::size_t nSize = 0;
    // Sums whole lines plus two bytes for each line end, which is at least the final size, so the
    // appends below need no reallocation.
    m_lineTable.ForRange(nStartLine, nEndLine + 1, [&nSize](const SLineInfo& line) {
        nSize += std::size_t(line.nChars) + 2;
    });
    text.reserve(nSize);
    const SLineInfo& first = m_lineTable[nStartLine];
    text.append(first.pText + nStartChar, std::size_t(first.nChars - nStartChar));
    // Lines are joined with CR LF whatever m_nLineEnding says; LineBreaksOf counts on these two
    // bytes.
    text.append("\r\n");
    m_lineTable.ForRange(nStartLine + 1, nEndLine, [&text](const SLineInfo& line) {
        text.append(line.pText, std::size_t(line.nChars));
        text.append("\r\n");
    });
    if (nEndChar > 0)
        text.append(m_lineTable[nEndLine].pText, std::size_t(nEndChar));
}

std::vector<std::size_t> CCrystalTextBuffer::LineBreaksOf(int nStartLine, int nStartChar,
                                                          int nEndLine) const
{
    std::vector<std::size_t> breaks;
    breaks.reserve(std::size_t(nEndLine - nStartLine));
    std::size_t nOffset = 0;
    std::size_t nSkip = std::size_t(nStartChar);
    // One offset for each line before the end line: "abcd", "ef", "ghij" from character 1 give 3
    // and 7, where the breaks stand in "bcd\r\nef\r\n". The skip applies to the first line only.
    m_lineTable.ForRange(nStartLine, nEndLine, [&](const SLineInfo& line) {
        nOffset += std::size_t(line.nChars) - nSkip;
        nSkip = 0;
        breaks.push_back(nOffset);
        nOffset += 2;
    });
    return breaks;
}

// ---- line flags ---------------------------------------------------------------------------

int CCrystalTextBuffer::LineWithFlag(std::uint32_t dwFlag) const
{
    return m_lineTable.FindForward(0, m_lineTable.Size(),
                                   [dwFlag](const SLineInfo& line) { return (line.dwLineFlags & dwFlag) != 0; });
}

void CCrystalTextBuffer::ChangeLineFlag(int nLine, std::uint32_t dwFlag, bool bSet,
                                        bool bTakeFromOtherLine)
{
    // Exactly one flag at a time; zero or a combination is ignored.
    if (std::popcount(dwFlag) != 1)
        return;
    // -1 stands for the line that carries the flag now. Without such a line there is nothing to
    // change, and taking the flag from itself would make no sense.
    if (nLine == -1) {
        nLine = LineWithFlag(dwFlag);
        if (nLine == -1)
            return;
        bTakeFromOtherLine = false;
    }
    const std::uint32_t dwOld = m_lineTable[nLine].dwLineFlags;
    const std::uint32_t dwNew = bSet ? (dwOld | dwFlag) : (dwOld & ~dwFlag);
    if (dwNew == dwOld)
        return;
    // The old holder is looked up before the flag is set on nLine, or the search could find nLine
    // itself. Only the first holder loses the flag, and its views are told separately.
    if (bTakeFromOtherLine && bSet) {
        const int nOther = LineWithFlag(dwFlag);
        if (nOther >= 0) {
            m_lineTable[nOther].dwLineFlags &= ~dwFlag;
            NotifyViews(nullptr, nullptr, UPD_ONE_LINE | UPD_FLAGS_ONLY, nOther);
        }
    }
    m_lineTable[nLine].dwLineFlags = dwNew;
    NotifyViews(nullptr, nullptr, UPD_ONE_LINE | UPD_FLAGS_ONLY, nLine);
}

int CCrystalTextBuffer::NextMarkedLine(int nLine) const
{
    const auto marked = [](const SLineInfo& line) { return (line.dwLineFlags & LINE_MARKED) != 0; };
    const int nCount = m_lineTable.Size();
    // Starting after a marked line keeps the search from stopping where it is. If nothing follows,
    // it wraps to the top, so a single mark leads back to itself.
    const int nFrom = (FlagsOfLine(nLine) & LINE_MARKED) ? nLine + 1 : nLine;
    const int nFound = m_lineTable.FindForward(nFrom, nCount, marked);
    return nFound >= 0 ? nFound : m_lineTable.FindForward(0, nCount, marked);
}

int CCrystalTextBuffer::PrevMarkedLine(int nLine) const
{
    const auto marked = [](const SLineInfo& line) { return (line.dwLineFlags & LINE_MARKED) != 0; };
    const int nCount = m_lineTable.Size();
    const int nFrom = (FlagsOfLine(nLine) & LINE_MARKED) ? nLine - 1 : nLine;
    const int nFound = m_lineTable.FindBackward(0, nFrom + 1, marked);
    return nFound >= 0 ? nFound : m_lineTable.FindBackward(0, nCount, marked);
}

// ---- whole text ---------------------------------------------------------------------------

bool CCrystalTextBuffer::StartEmpty()
{
    DiscardAll();
    m_lineTable.Append(MakeLine(nullptr, 0));
    m_bFileReadOnly = false;
    m_nLineEnding = EOL_DOS;
    m_nEncoding = ENC_UTF8;
    m_nKeptBadBytes = 0;
    m_bChanged = false;
    ResetHistoryState();
    NotifyViews(nullptr, nullptr, UPD_EVERYTHING, -1);
    return true;
}

// The text must not point into this buffer, because DiscardAll releases the old lines before it is
// copied. Encoding and the count of kept bad bytes are left as they are.
void CCrystalTextBuffer::AdoptLines(std::string_view text, const std::vector<std::size_t>& lineBreaks,
                                    int nLineEnding)
{
    DiscardAll();
    if (!text.empty()) {
        // A spare byte: an empty last line still points into the block.
        m_loaded = CMappedMemory(text.size() + 1);
        std::memcpy(m_loaded.Data(), text.data(), text.size());
    }
    // Lines read straight from the block, as loaded lines do, until they have to grow.
    char* pBlock = m_loaded.Data();
    std::size_t nStart = 0;
    const auto addLine = [&](std::size_t nEnd) {
        SLineInfo line;
        line.pText = pBlock + nStart;
        line.nChars = std::int32_t(nEnd - nStart);
        m_lineTable.Append(line);
    };
    if (pBlock) {
        // "ab\r\ncd" with its break at 2 gives the lines [0, 2) and [4, 6). The piece after the
        // last break becomes a line even when it is empty.
        for (std::size_t nBreak : lineBreaks) {
            addLine(nBreak);
            nStart = nBreak + 2;
        }
        addLine(text.size());
    } else {
        m_lineTable.Append(MakeLine(nullptr, 0));
    }
    m_bFileReadOnly = false;
    m_nLineEnding = nLineEnding;
    m_bChanged = false;
    ResetHistoryState();
    NotifyViews(nullptr, nullptr, UPD_EVERYTHING, -1);
}

void CCrystalTextBuffer::DiscardAll()
{
    FreeAllLines();
    // Swapping with an empty container also gives back its memory, which clear need not do.
    std::deque<SUndoRecord>().swap(m_history);
    std::string().swap(m_scratch);
    std::vector<SLineInfo>().swap(m_newLines);
    ResetHistoryState();
}

// Resets only the positions and flags. It does not empty m_history, so the records have to be
// dropped first, as DiscardAll does, for position 0 to match.
void CCrystalTextBuffer::ResetHistoryState()
{
    m_nHistoryPos = 0;
    m_nSavedPos = 0;
    m_bGroupOpen = false;
    m_bNextStartsGroup = false;
    m_bOnlyGroupIsOpen = false;
    m_nHistoryLimit = 1024;
}
