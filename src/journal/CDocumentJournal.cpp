#include "journal/CDocumentJournal.h"

#include "buffer/CCrystalTextBuffer.h"
#include "journal/FileIdentity.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using journal::ERecord;
using journal::SRecord;

CDocumentJournal::CDocumentJournal(CJournalFolder& folder, CCrystalTextBuffer& buffer,
                                   std::function<SIdentity()> identity)
    : m_folder(folder), m_buffer(buffer), m_identity(std::move(identity))
{
}

CDocumentJournal::~CDocumentJournal()
{
    StopHashing();
    Discard();
}

void CDocumentJournal::StopHashing()
{
    if (!m_hashing.valid())
        return;
    // A hash nobody will use is given up at its next piece rather than read to the end.
    m_bStopHashing = true;
    m_hashing.wait();
    m_hashing = {};
    m_bStopHashing = false;
}

void CDocumentJournal::Restart(const std::string& path)
{
    Discard();
    m_basePath.clear();
    m_nBaseSize = 0;
    m_nBaseMtimeNs = 0;
    m_baseHash = SBaseHash();
    StopHashing();
    SFileIdentity id;
    if (!path.empty() && StatFile(path, id)) {
        m_basePath = path;
        m_nBaseSize = id.nSize;
        m_nBaseMtimeNs = id.nMtimeNs;
        if (m_nBaseSize >= m_nSnapshotBelow)
            m_hashing = std::async(std::launch::async, [path, id, pStop = &m_bStopHashing] {
                SBaseHash result;
                SFileIdentity after;
                // A file changed while it was read has no hash worth keeping.
                result.bKnown = HashFile(path, result.nHash, pStop) && StatFile(path, after) &&
                                after.nSize == id.nSize && after.nMtimeNs == id.nMtimeNs;
                return result;
            });
    }
}

void CDocumentJournal::Adopt(SOrphanJournal& orphan, std::uint64_t nGoodBytes)
{
    Discard();
    m_file = orphan.file;
    m_fd = orphan.fd;
    orphan.fd = -1;
    m_nFileBytes = nGoodBytes;
    // New records go after the last sound one, never after a torn one.
    if (ftruncate(m_fd, off_t(m_nFileBytes)) != 0)
        m_nLastError = errno;
}

void CDocumentJournal::Discard()
{
    m_pending.clear();
    CloseFile();
}

void CDocumentJournal::CloseFile()
{
    if (m_fd < 0)
        return;
    unlink(m_file.c_str());
    close(m_fd);
    m_fd = -1;
    m_file.clear();
    m_nFileBytes = 0;
}

// ---- the typing path: records into memory only ----------------------------------------

void CDocumentJournal::Queue(const SRecord& record)
{
    const bool bWasIdle = m_pending.empty();
    journal::AppendRecord(m_pending, record);
    if (bWasIdle && m_folder.onPending)
        m_folder.onPending();
}

void CDocumentJournal::Inserted(const CCrystalTextBuffer& buffer, CPoint ptStart, CPoint ptEnd)
{
    SRecord r;
    r.type = ERecord::Insert;
    r.nLine = ptStart.y;
    r.nPos = ptStart.x;
    buffer.ExtractText(ptStart.y, ptStart.x, ptEnd.y, ptEnd.x, m_extracted);
    r.text = m_extracted;
    if (ptEnd.y > ptStart.y)
        r.breaks = buffer.LineBreaksOf(ptStart.y, ptStart.x, ptEnd.y);
    Queue(r);
}

void CDocumentJournal::Deleted(CPoint ptStart, CPoint ptEnd)
{
    SRecord r;
    r.type = ERecord::Delete;
    r.nLine = ptStart.y;
    r.nPos = ptStart.x;
    r.nEndLine = ptEnd.y;
    r.nEndPos = ptEnd.x;
    Queue(r);
}

void CDocumentJournal::LineReplaced(int nLine, std::string_view bytes)
{
    SRecord r;
    r.type = ERecord::Line;
    r.nLine = nLine;
    r.text = bytes;
    Queue(r);
}

void CDocumentJournal::EncodingChanged(int nEncoding)
{
    SRecord r;
    r.type = ERecord::Mark;
    r.nEncoding = nEncoding;
    Queue(r);
}

// ---- writing --------------------------------------------------------------------------

bool CDocumentJournal::Fail()
{
    m_nLastError = errno ? errno : EIO;
    // A torn record would hide every record written after it.
    if (m_fd >= 0 && ftruncate(m_fd, off_t(m_nFileBytes)) != 0) {
        // Nothing better to do: the next write tries the same offset again.
    }
    if (m_folder.onWriteFailed)
        m_folder.onWriteFailed(m_nLastError);
    return false;
}

bool CDocumentJournal::Append(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(m_fd, bytes.data() + done, bytes.size() - done, off_t(m_nFileBytes + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail();
        done += std::size_t(n);
    }
    if (fdatasync(m_fd) != 0)
        return Fail();
    m_nFileBytes += bytes.size();
    return true;
}

bool CDocumentJournal::BaseStillOnDisk(std::uint64_t& nHash)
{
    SFileIdentity now;
    if (m_basePath.empty() || !StatFile(m_basePath, now) || now.nSize != m_nBaseSize ||
        now.nMtimeNs != m_nBaseMtimeNs)
        return false;
    if (m_hashing.valid())
        m_baseHash = m_hashing.get();
    if (!m_baseHash.bKnown)
        m_baseHash.bKnown = HashFile(m_basePath, m_baseHash.nHash);
    nHash = m_baseHash.nHash;
    return m_baseHash.bKnown;
}

std::string CDocumentJournal::HeaderBytes(bool bFileBase, std::uint64_t nHash) const
{
    const SIdentity id = m_identity ? m_identity() : SIdentity();
    SRecord header;
    header.type = ERecord::Header;
    header.header.bFileBase = bFileBase;
    header.header.nBaseHash = nHash;
    // Without a file base, the base is named only so that a restore can tell whether the
    // file changed since.
    header.header.nBaseSize = m_nBaseSize;
    header.header.nBaseMtimeNs = m_basePath.empty() ? 0 : m_nBaseMtimeNs;
    header.header.nLineEnding = m_buffer.LineEnding();
    header.header.path = id.path;
    header.header.title = id.title;
    std::string bytes(journal::kMagic);
    journal::AppendRecord(bytes, header);
    return bytes;
}

std::string CDocumentJournal::SnapshotBytes(std::int64_t nNowSec) const
{
    std::string bytes = HeaderBytes(false, 0);
    SRecord snapshot;
    snapshot.type = ERecord::Snapshot;
    snapshot.nLineEnding = m_buffer.LineEnding();
    const int nLast = m_buffer.LineCount() - 1;
    std::string text;
    m_buffer.ExtractText(0, 0, nLast, m_buffer.LineLength(nLast), text);
    snapshot.text = text;
    snapshot.breaks = m_buffer.LineBreaksOf(0, 0, nLast);
    bytes.reserve(bytes.size() + text.size() + 8 * snapshot.breaks.size() + 256);
    journal::AppendRecord(bytes, snapshot);
    AppendMark(bytes, nNowSec);
    return bytes;
}

bool CDocumentJournal::StartFile(std::int64_t nNowSec)
{
    // The journal has its name from the start: a kill after its first record leaves it where
    // the next start looks, and one before leaves a file that start removes.
    std::string path;
    const int fd = m_folder.CreateJournal(path);
    if (fd < 0)
        return Fail();
    m_fd = fd;
    m_file = path;
    m_nFileBytes = 0;

    std::string bytes;
    std::uint64_t nHash = 0;
    m_bNamesBase = false;
    const bool bEmptyBase = m_basePath.empty();
    const bool bSmall = m_nBaseSize < m_nSnapshotBelow;
    if (!bEmptyBase && !bSmall && BaseStillOnDisk(nHash)) {
        // A big file: the journal names it and holds only the changes.
        bytes = HeaderBytes(true, nHash) + m_pending;
        AppendMark(bytes, nNowSec);
        m_bNamesBase = true;
    } else if (bEmptyBase && m_pending.size() < m_nSnapshotBelow) {
        // A new text: its changes from nothing are all there is.
        bytes = HeaderBytes(false, 0) + m_pending;
        AppendMark(bytes, nNowSec);
    } else {
        // The text as it is now stands in for its base and every change so far.
        bytes = SnapshotBytes(nNowSec);
    }
    // A failed first write leaves nothing worth keeping: closing removes the file.
    if (!Append(bytes)) {
        CloseFile();
        return false;
    }
    return true;
}

bool CDocumentJournal::WriteSnapshot(std::int64_t nNowSec)
{
    if (m_fd < 0) {
        if (!StartFile(nNowSec))
            return false;
        m_pending.clear();
        // A big text's first journal names its base instead of copying it: that one is
        // replaced by a snapshot below.
        if (!m_bNamesBase)
            return true;
    }
    std::string temp;
    const int fd = m_folder.CreateTemp(temp);
    if (fd < 0)
        return Fail();
    const int nOldFd = m_fd;
    const std::uint64_t nOldBytes = m_nFileBytes;
    m_fd = fd;
    m_nFileBytes = 0;
    if (!Append(SnapshotBytes(nNowSec)) || rename(temp.c_str(), m_file.c_str()) != 0) {
        // The old journal still rebuilds the text: keep it.
        unlink(temp.c_str());
        close(fd);
        m_fd = nOldFd;
        m_nFileBytes = nOldBytes;
        return false;
    }
    close(nOldFd);
    m_pending.clear();
    m_bNamesBase = false;
    m_folder.SyncDir();
    return true;
}

bool CDocumentJournal::KeepWholeText()
{
    return WriteSnapshot(std::int64_t(std::time(nullptr)));
}

std::uint64_t CDocumentJournal::AppendMark(std::string& bytes, std::int64_t nNowSec) const
{
    SRecord mark;
    mark.type = ERecord::Mark;
    mark.nTimeSec = nNowSec;
    mark.nEncoding = m_buffer.Encoding();
    mark.nTextBytes = m_buffer.TextBytes();
    journal::AppendRecord(bytes, mark);
    return mark.nTextBytes;
}

bool CDocumentJournal::Flush(std::int64_t nNowSec)
{
    if (m_pending.empty())
        return true;
    if (!m_buffer.IsChanged()) {
        // Undone back to what is on disk: nothing is at risk.
        Discard();
        return true;
    }
    if (m_fd < 0) {
        if (!StartFile(nNowSec))
            return false;
        m_pending.clear();
        m_nLastError = 0;
        return true;
    }
    std::string bytes = std::move(m_pending);
    m_pending.clear();
    const std::uint64_t nText = AppendMark(bytes, nNowSec);
    if (!Append(bytes)) {
        m_pending = std::move(bytes);
        return false;
    }
    m_nLastError = 0;
    if (m_nFileBytes > 2 * nText + (std::uint64_t(1) << 20))
        WriteSnapshot(nNowSec);
    return true;
}
