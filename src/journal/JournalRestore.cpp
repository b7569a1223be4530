/*
 * Rebuilds an edited text from its journal. RestoreJournal reads the records, chooses a starting
 * text (the last snapshot, the base file or an empty text) and replays the later changes through
 * Apply in their order. The report starts as Unreadable and becomes Restored only at the very end,
 * so an early return needs to set a result only when it means something else. Path and title are
 * filled in as soon as the header is known, so they are there even when the text cannot be
 * rebuilt.
 */
#include "journal/JournalRestore.h"

#include "buffer/CCrystalTextBuffer.h"
#include "journal/CMappedJournal.h"
#include "journal/FileIdentity.h"
#include "journal/JournalRecords.h"


using journal::ERecord;
using journal::SRecord;

namespace {

// The line is checked before its length is asked for. A position equal to the length is valid: it
// is the end of the line, where text can be appended.
bool ValidPoint(const CCrystalTextBuffer& buffer, int nLine, int nPos)
{
    return nLine >= 0 && nLine < buffer.LineCount() && nPos >= 0 && nPos <= buffer.LineLength(nLine);
}

// One change on the text; false when it does not fit the text (a damaged journal).
bool Apply(CCrystalTextBuffer& buffer, const SRecord& r)
{
    int nEndLine = 0, nEndChar = 0;
    switch (r.type) {
    case ERecord::Insert:
        return ValidPoint(buffer, r.nLine, r.nPos) &&
               buffer.RawInsertLines(r.nLine, r.nPos, r.text, r.breaks, nEndLine, nEndChar);
    case ERecord::Delete:
        // The end must not lie before the start: (2,5) to (3,0) is accepted, (2,5) to (2,4) is
        // refused, and an empty range passes.
        if (!ValidPoint(buffer, r.nLine, r.nPos) || !ValidPoint(buffer, r.nEndLine, r.nEndPos) ||
            r.nEndLine < r.nLine || (r.nEndLine == r.nLine && r.nEndPos < r.nPos))
            return false;
        return buffer.RawDelete(nullptr, r.nLine, r.nPos, r.nEndLine, r.nEndPos);
    case ERecord::Line:
        if (!ValidPoint(buffer, r.nLine, 0))
            return false;
        // Replaces the line's content by deleting it whole and inserting the new bytes at its
        // start; the insertion is tried only when the deletion worked.
        return buffer.RawDelete(nullptr, r.nLine, 0, r.nLine, buffer.LineLength(r.nLine)) &&
               buffer.RawInsertLines(r.nLine, 0, r.text, {}, nEndLine, nEndChar);
    // Marks change no text, and returning false for them would end the replay as if the journal
    // were damaged.
    default:
        return true;
    }
}

} // namespace

SRestoreReport RestoreJournal(int fd, CCrystalTextBuffer& buffer)
{
    SRestoreReport report;
    // Must outlive records, whose texts are views into the mapped bytes.
    const CMappedJournal mapped(fd);
    const std::string_view data = mapped.Bytes();
    std::size_t nGood = 0;
    const std::vector<SRecord> records = journal::ReadJournal(data, nGood);
    if (records.empty() || records.front().type != ERecord::Header)
        return report;
    const journal::SHeader& header = records.front().header;
    report.path = header.path;
    report.title = header.title;
    report.nGoodBytes = nGood;
    report.bDamagedTail = report.nGoodBytes < data.size();

    // The text starts from the last snapshot, else from the header's base.
    std::size_t nFirst = 1;
    // Visits the last record down to index 1, leaving out the header at 0. With no snapshot nFirst
    // stays 1, which equals the size when the header stands alone; hence the range test below.
    for (std::size_t i = records.size(); i-- > 1;)
        if (records[i].type == ERecord::Snapshot) {
            nFirst = i;
            break;
        }
    if (nFirst < records.size() && records[nFirst].type == ERecord::Snapshot) {
        const SRecord& s = records[nFirst];
        buffer.AdoptLines(s.text, s.breaks, s.nLineEnding);
        ++nFirst;
    } else if (header.bFileBase) {
        SFileIdentity id;
        std::uint64_t nHash = 0;
        // The cheap size test comes before hashing the whole file. The change time is not compared
        // here, so a file that was rewritten with the same bytes still serves as the base.
        if (!StatFile(header.path, id) || id.nSize != header.nBaseSize || !HashFile(header.path, nHash) ||
            nHash != header.nBaseHash) {
            report.result = ERestoreResult::BaseChanged;
            report.bDiskChanged = true;
            return report;
        }
        if (!buffer.LoadTextFile(header.path))
            return report;
    } else {
        buffer.StartEmpty();
        buffer.SetLineEnding(header.nLineEnding);
    }

    int nEncoding = -1;
    // Marks before the snapshot change no text but still tell the encoding: for Header, Mark,
    // Snapshot, Insert, the only Mark lies before the replayed part.
    for (std::size_t i = 1; i < nFirst; ++i)
        if (records[i].type == ERecord::Mark)
            nEncoding = records[i].nEncoding;
    for (std::size_t i = nFirst; i < records.size(); ++i) {
        if (!Apply(buffer, records[i])) {
            // Later changes count their positions on the text this one would have left, so none of
            // them can be applied. What was rebuilt so far is kept and still reported as Restored.
            report.bDamagedTail = true;
            break;
        }
        if (records[i].type == ERecord::Mark)
            nEncoding = records[i].nEncoding;
    }
    if (nEncoding >= 0)
        buffer.SetEncoding(nEncoding);

    if (!header.path.empty()) {
        SFileIdentity id;
        // A journal of a text never saved there names no base: then only a file that is
        // gone counts as changed.
        report.bDiskChanged = !StatFile(header.path, id) ||
                              (header.nBaseMtimeNs != 0 &&
                               (id.nSize != header.nBaseSize || id.nMtimeNs != header.nBaseMtimeNs));
    }
    report.result = ERestoreResult::Restored;
    return report;
}
