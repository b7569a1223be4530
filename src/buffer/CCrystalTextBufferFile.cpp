// Loading and saving of CCrystalTextBuffer.
#include "buffer/CCrystalTextBuffer.h"
#include "buffer/CFileDescriptor.h"
#include "buffer/CTextEncoding.h"
#include "buffer/CTextFileLoader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Gathers the pieces of a file being written and hands them to writev in large batches.
// Pieces that continue the previous one in memory extend it, so lines still lying in the
// loaded file's block, separators included, go out as long runs without being copied; small
// pieces from elsewhere are copied into a staging area so that a much edited text does not
// become millions of tiny vectors. Every kFlushBytes the kernel is told to start writing
// back what it has, which leaves little for the final fsync to wait for.
class CSpanWriter {
public:
    explicit CSpanWriter(int fd) : m_fd(fd), m_staging(std::make_unique_for_overwrite<char[]>(kStaging)) {}

    // The end of the last piece unless that one was copied: where a piece continuing it in
    // memory would start.
    const char* End() const { return m_pEnd; }

    // The common case inline: a piece that continues the last one.
    bool TryExtend(const char* p, std::size_t n)
    {
        if (p != m_pEnd || !p || m_nPending + n >= kFlushBytes)
            return false;
        m_vecs[m_nVecs - 1].iov_len += n;
        m_pEnd += n;
        m_nPending += n;
        return true;
    }

    // bShared: the bytes lie where the pieces after them may continue them (the loaded
    // block), so they are worth a vector of their own even when few.
    bool Add(const char* p, std::size_t n, bool bShared)
    {
        while (n > 0) {
            if (p == m_pEnd && p) {
                const std::size_t k = std::min(n, kFlushBytes - std::min(m_nPending, kFlushBytes));
                m_vecs[m_nVecs - 1].iov_len += k;
                m_pEnd += k;
                m_nPending += k;
                p += k;
                n -= k;
            } else if (n < kSmallPiece && !bShared) {
                // Room first: a flush empties the staging area.
                if ((kStaging - m_nStaged < n || (m_nVecs == kMaxVecs && !m_bLastStaged)) && !Flush())
                    return false;
                char* pTo = m_staging.get() + m_nStaged;
                std::memcpy(pTo, p, n);
                m_nStaged += n;
                if (m_bLastStaged)
                    m_vecs[m_nVecs - 1].iov_len += n;
                else
                    Push(pTo, n, true);
                m_nPending += n;
                n = 0;
            } else {
                const std::size_t k = std::min(n, kFlushBytes);
                if (m_nVecs == kMaxVecs && !Flush())
                    return false;
                Push(p, k, false);
                m_nPending += k;
                p += k;
                n -= k;
            }
            if (m_nPending >= kFlushBytes && !Flush())
                return false;
        }
        return true;
    }

    bool Flush()
    {
        iovec* v = m_vecs;
        int nLeft = m_nVecs;
        while (nLeft > 0) {
            const ssize_t r = ::writev(m_fd, v, nLeft);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (r == 0) {
                errno = EIO;
                return false;
            }
            // A short write: skip what went out and go on with the rest.
            std::size_t nDone = std::size_t(r);
            while (nLeft > 0 && nDone >= v->iov_len) {
                nDone -= v->iov_len;
                ++v;
                --nLeft;
            }
            if (nLeft > 0) {
                v->iov_base = static_cast<char*>(v->iov_base) + nDone;
                v->iov_len -= nDone;
            }
        }
        m_nWritten += off_t(m_nPending);
#if defined(__linux__)
        if (m_nWritten - m_nKicked >= off_t(kFlushBytes)) {
            ::sync_file_range(m_fd, m_nKicked, m_nWritten - m_nKicked, SYNC_FILE_RANGE_WRITE);
            m_nKicked = m_nWritten;
        }
#endif
        m_nVecs = 0;
        m_nPending = m_nStaged = 0;
        m_bLastStaged = false;
        m_pEnd = nullptr;
        return true;
    }

private:
#if defined(IOV_MAX)
    static constexpr int kMaxVecs = IOV_MAX < 1024 ? IOV_MAX : 1024;
#else
    static constexpr int kMaxVecs = 16;
#endif
    static constexpr std::size_t kStaging = std::size_t(256) << 10;
    static constexpr std::size_t kSmallPiece = 512;
    static constexpr std::size_t kFlushBytes = std::size_t(8) << 20;

    // The caller has made room.
    void Push(const char* p, std::size_t n, bool bStaged)
    {
        m_vecs[m_nVecs++] = iovec{const_cast<char*>(p), n};
        m_bLastStaged = bStaged;
        m_pEnd = bStaged ? nullptr : p + n;
    }

    int m_fd;
    iovec m_vecs[kMaxVecs];
    int m_nVecs = 0;
    std::size_t m_nPending = 0; // bytes in m_vecs
    std::unique_ptr<char[]> m_staging;
    std::size_t m_nStaged = 0;
    bool m_bLastStaged = false; // the last vector lies in the staging area
    const char* m_pEnd = nullptr; // see End()
    off_t m_nWritten = 0;
    off_t m_nKicked = 0;
};

// Removes the temporary file unless it was renamed into place.
class CTempFileGuard {
public:
    explicit CTempFileGuard(std::string path) : m_path(std::move(path)) {}
    ~CTempFileGuard()
    {
        if (!m_bKept && !m_path.empty())
            ::unlink(m_path.c_str());
    }
    void Reset(std::string path) { m_path = std::move(path); }
    CTempFileGuard(const CTempFileGuard&) = delete;
    CTempFileGuard& operator=(const CTempFileGuard&) = delete;
    void Keep() { m_bKept = true; }

private:
    std::string m_path;
    bool m_bKept = false;
};

// The file that saving under path writes: path itself, or the end of the chain of symbolic
// links it names, also when that file does not exist yet.
std::string FollowLinks(std::string path)
{
    for (int nHops = 0; nHops < 40; ++nHops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(std::size_t(PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || std::size_t(n) >= link.size())
            return path;
        link.resize(std::size_t(n));
        if (link.empty())
            return path;
        if (link[0] != '/') {
            const auto nSlash = path.rfind('/');
            if (nSlash != std::string::npos)
                link.insert(0, path, 0, nSlash + 1);
        }
        path = std::move(link);
    }
    return path; // a loop of links: opening it will say so
}

// Gives an unnamed file (O_TMPFILE) a name "CRE" plus six characters in folder; empty when
// the system cannot.
std::string NameUnnamedFile(int fd, const std::string& folder)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    std::random_device random;
    for (int nTry = 0; nTry < 100; ++nTry) {
        std::string name = folder + (folder.back() == '/' ? "" : "/") + "CRE";
        for (int i = 0; i < 6; ++i)
            name += kChars[random() % (sizeof kChars - 1)];
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// The extended attributes of the file at from, ACLs (system.posix_acl_access) included,
// onto the open file to. Those the user may not set (security.*, trusted.*) stay behind.
void CopyExtendedAttributes(const std::string& from, int to)
{
    ssize_t nList = ::listxattr(from.c_str(), nullptr, 0);
    if (nList <= 0)
        return;
    std::string names(std::size_t(nList), '\0');
    nList = ::listxattr(from.c_str(), names.data(), names.size());
    if (nList <= 0)
        return;
    names.resize(std::size_t(nList));
    std::string value;
    for (std::size_t i = 0; i < names.size(); i += std::strlen(names.c_str() + i) + 1) {
        const char* pszName = names.c_str() + i;
        const ssize_t nValue = ::getxattr(from.c_str(), pszName, nullptr, 0);
        if (nValue < 0)
            continue;
        value.resize(std::size_t(nValue));
        const ssize_t nGot = ::getxattr(from.c_str(), pszName, value.data(), value.size());
        if (nGot >= 0)
            (void)::fsetxattr(to, pszName, value.data(), std::size_t(nGot), 0);
    }
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool CCrystalTextBuffer::LoadTextFile(const std::string& path, int nRequested, const LoadProgress& progress)
{
    CTextFileLoader loader;
    loader.onProgress = progress;
    const bool bLoaded = loader.Load(path, nRequested);
    m_fileFailure = loader.Failure();
    if (loader.LineEnding() >= 0)
        m_nLineEnding = loader.LineEnding();
    if (!bLoaded)
        return false;
    DiscardAll();
    m_lineTable.Swap(loader.Lines());
    m_loaded = std::move(loader.Bytes());
    m_nEncoding = loader.Encoding();
    m_nKeptBadBytes = loader.KeptBadBytes();
    m_bFileReadOnly = ::access(path.c_str(), W_OK) != 0;
    m_bChanged = false;
    ResetHistoryState();
    NotifyViews(nullptr, nullptr, UPD_EVERYTHING, -1);
    return true;
}

bool CCrystalTextBuffer::SaveTextFile(const std::string& path)
{
    m_fileFailure = SFileFailure();
    // Writing through a symbolic link keeps the link and writes the file it names, which is
    // made when it does not exist yet.
    const std::string target = FollowLinks(path);
    const auto nSlash = target.rfind('/');
    const std::string folder = nSlash == std::string::npos ? std::string(".") : target.substr(0, nSlash + 1);

    struct stat st {};
    const bool bExists = ::stat(target.c_str(), &st) == 0;
    const bool bRegular = bExists && S_ISREG(st.st_mode);
    SFileOwner owner;
    if (bExists) {
        owner.mode = st.st_mode & 07777;
        owner.uid = st.st_uid;
        owner.gid = st.st_gid;
        owner.bKnown = true;
    } else {
        owner.mode = NewFileMode();
    }

    // A new file would be ours: a file of another user that we may write keeps its owner
    // by being written in place (root can give a new file back to its owner).
    const bool bOthers = bRegular && st.st_uid != ::geteuid() && ::geteuid() != 0 && ::access(target.c_str(), W_OK) == 0;
    bool bSaved;
    if (bRegular && (st.st_nlink > 1 || bOthers)) {
        // A new file under the name would leave the other names with the old text.
        bSaved = WriteInPlace(target, folder, st.st_nlink > 1);
    } else {
        int nTempErrno = 0;
        bSaved = WriteAndReplace(target, folder, owner, nTempErrno);
        if (!bSaved && nTempErrno != 0 && bRegular) {
            // No temporary file beside the target (a folder the user may not write to): the
            // file itself still can be written.
            bSaved = WriteInPlace(target, folder, false);
            if (!bSaved) {
                m_fileFailure.bInPlace = true;
                m_fileFailure.nTempErrno = nTempErrno;
            }
        }
    }
    if (!bSaved)
        return false;
    MarkModified(false);
    m_nSavedPos = m_nHistoryPos;
    return true;
}

bool CCrystalTextBuffer::SaveChangesOwner(const std::string& path, unsigned& nOwner)
{
    const std::string target = FollowLinks(path);
    struct stat st {};
    if (::geteuid() == 0 || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid())
        return false;
    nOwner = st.st_uid;
    const auto nSlash = target.rfind('/');
    const std::string folder = nSlash == std::string::npos ? std::string(".") : target.substr(0, nSlash + 1);
    // Written in place when we may write it; no save at all when the folder refuses a new file.
    return ::access(target.c_str(), W_OK) != 0 && ::access(folder.c_str(), W_OK) == 0;
}

bool CCrystalTextBuffer::FailWith(int nErrno)
{
    if (m_fileFailure.kind == EFileFailure::Unencodable)
        return false; // the reason, not the errno left behind
    m_fileFailure.kind = EFileFailure::System;
    m_fileFailure.nErrno = nErrno;
    return false;
}

bool CCrystalTextBuffer::FailUnencodable(int nLine, std::size_t nChar)
{
    m_fileFailure.kind = EFileFailure::Unencodable;
    m_fileFailure.nBadLine = nLine;
    m_fileFailure.nBadChar = int(nChar);
    return false;
}

bool CCrystalTextBuffer::WriteEncoded(int fd)
{
    // A chunk that stays in the cache: a block for the whole converted text would cost a
    // page fault per page on top of the conversion. A character that cannot be encoded
    // stops the writing; the caller's file is then a temporary one, or checked beforehand.
    static constexpr std::size_t kChunk = std::size_t(1) << 20;
    static constexpr std::string_view kSeparators[] = {"\r\n", "\n\r", "\n"};
    const std::string_view sep = kSeparators[m_nLineEnding >= 0 && m_nLineEnding <= 2 ? m_nLineEnding : 0];
    std::string chunk(kChunk, '\0');
    std::size_t nUsed = 0;
    // The writer also has the kernel start writing back as it goes, so the final fsync
    // waits for little.
    CSpanWriter writer(fd);
    const auto flush = [&] {
        const bool bWritten = writer.Add(chunk.data(), nUsed, true) && writer.Flush();
        nUsed = 0;
        return bWritten;
    };
    CGb18030Codec codec;
    bool bOk = true;
    const int nLast = m_lineTable.Size() - 1;
    int nLine = 0;
    m_lineTable.ForRange(0, nLast + 1, [&](const SLineInfo& line) {
        if (!bOk)
            return;
        const std::size_t nRoom = CGb18030Codec::EncodedCapacity(std::size_t(line.nChars)) + sep.size();
        if (chunk.size() - nUsed < nRoom) {
            bOk = flush();
            if (bOk && chunk.size() < nRoom)
                chunk.resize(nRoom); // a very long line
        }
        std::size_t nOut = 0, nBad = 0;
        if (bOk && !codec.Encode(line.pText, std::size_t(line.nChars), chunk.data() + nUsed, nOut, nBad, m_nKeptBadBytes != 0))
            bOk = FailUnencodable(nLine, nBad);
        nUsed += nOut;
        if (bOk && nLine != nLast) {
            std::memcpy(chunk.data() + nUsed, sep.data(), sep.size());
            nUsed += sep.size();
        }
        ++nLine;
    });
    return bOk && flush();
}

bool CCrystalTextBuffer::WriteText(int fd)
{
    if (m_nEncoding == ENC_GB18030)
        return WriteEncoded(fd);
    static constexpr std::string_view kSeparators[] = {"\r\n", "\n\r", "\n"};
    const std::string_view sep = kSeparators[m_nLineEnding >= 0 && m_nLineEnding <= 2 ? m_nLineEnding : 0];
    // A separator is taken from the loaded block where the block holds the same bytes right
    // after the previous piece: unedited lines then join into one run with their separators.
    const auto nBlock = reinterpret_cast<std::uintptr_t>(m_loaded.Data());
    const std::uintptr_t nBlockEnd = nBlock + m_loaded.Size();
    CSpanWriter writer(fd);
    bool bOk = m_nEncoding != ENC_UTF8_BOM || writer.Add(kUtf8Bom.data(), kUtf8Bom.size(), false);
    const int nLast = m_lineTable.Size() - 1;
    int nLine = 0;
    m_lineTable.ForRange(0, nLast + 1, [&](const SLineInfo& line) {
        if (!bOk)
            return;
        const std::size_t n = std::size_t(line.nChars);
        bOk = writer.TryExtend(line.pText, n) || writer.Add(line.pText, n, InLoadedBlock(line));
        if (nLine++ == nLast || !bOk)
            return;
        const char* q = writer.End();
        const auto a = reinterpret_cast<std::uintptr_t>(q);
        const bool bInBlock = a >= nBlock && a + sep.size() <= nBlockEnd &&
                              std::memcmp(q, sep.data(), sep.size()) == 0;
        bOk = (bInBlock && writer.TryExtend(q, sep.size())) ||
              writer.Add(bInBlock ? q : sep.data(), sep.size(), bInBlock);
    });
    return bOk && writer.Flush();
}

bool CCrystalTextBuffer::MeasureText(std::uint64_t& nBytes)
{
    static constexpr std::uint64_t kSeparatorBytes[] = {2, 2, 1};
    const int nMode = m_nLineEnding >= 0 && m_nLineEnding <= 2 ? m_nLineEnding : 0;
    std::uint64_t n = (m_nEncoding == ENC_UTF8_BOM ? kUtf8Bom.size() : 0) +
                      kSeparatorBytes[nMode] * std::uint64_t(m_lineTable.Size() - 1);
    if (m_nEncoding != ENC_GB18030) {
        m_lineTable.ForRange(0, m_lineTable.Size(), [&n](const SLineInfo& line) { n += std::uint64_t(line.nChars); });
        nBytes = n;
        return true;
    }
    CGb18030Codec codec;
    std::string scratch;
    bool bOk = true;
    int nLine = 0;
    m_lineTable.ForRange(0, m_lineTable.Size(), [&](const SLineInfo& line) {
        scratch.resize(CGb18030Codec::EncodedCapacity(std::size_t(line.nChars)));
        std::size_t nOut = 0, nBad = 0;
        if (bOk && !codec.Encode(line.pText, std::size_t(line.nChars), scratch.data(), nOut, nBad, m_nKeptBadBytes != 0))
            bOk = FailUnencodable(nLine, nBad);
        n += nOut;
        ++nLine;
    });
    nBytes = n;
    return bOk;
}

bool CCrystalTextBuffer::WriteAndReplace(const std::string& target, const std::string& folder,
                                         const SFileOwner& owner, int& nTempErrno)
{
    // The text goes into an unnamed file (O_TMPFILE), which gets a name only just before it
    // replaces the target: a crash or a kill while writing leaves nothing behind. File
    // systems without unnamed files get a named one at once.
    std::string tempPath;
    bool bUnnamed = m_bTryUnnamedTemp;
    CFileDescriptor file(bUnnamed ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
    if (file.Get() < 0) {
        bUnnamed = false;
        tempPath = folder + (folder.back() == '/' ? "" : "/") + "CREXXXXXX";
        file = CFileDescriptor(::mkostemp(tempPath.data(), O_CLOEXEC));
        if (file.Get() < 0) {
            nTempErrno = errno;
            return FailWith(errno);
        }
    }
    CTempFileGuard guard(tempPath);

    // Owner and group first: changing them may clear set-user and set-group bits.
    if (owner.bKnown && ::fchown(file.Get(), owner.uid, owner.gid) != 0)
        (void)::fchown(file.Get(), uid_t(-1), owner.gid); // at least the group, where allowed
    if (::fchmod(file.Get(), owner.mode) != 0)
        return FailWith(errno);
    // The access list is set after the mode, which it then agrees with.
    if (owner.bKnown)
        CopyExtendedAttributes(target, file.Get());
    // The new text must be on the disk before its name replaces the old one.
    if (!WriteText(file.Get()) || ::fsync(file.Get()) != 0)
        return FailWith(errno);
    if (bUnnamed) {
        tempPath = NameUnnamedFile(file.Get(), folder);
        if (tempPath.empty()) {
            // The file system made the file but cannot name it: the named way, then.
            m_bTryUnnamedTemp = false;
            const bool bSaved = WriteAndReplace(target, folder, owner, nTempErrno);
            m_bTryUnnamedTemp = true;
            return bSaved;
        }
        guard.Reset(tempPath);
    }
    if (!file.Close())
        return FailWith(errno);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return FailWith(errno);
    guard.Keep();
    CFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    return true;
}

bool CCrystalTextBuffer::WriteInPlace(const std::string& target, const std::string& folder, bool bCopyBeside)
{
    // Careful: the old bytes are read first, so that a write that fails half way can put
    // them back, and the room is taken before anything is overwritten.
    CFileDescriptor file(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return FailWith(errno);
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0)
        return FailWith(errno);
    if (!S_ISREG(st.st_mode)) {
        m_fileFailure.kind = EFileFailure::NotRegular;
        return false;
    }
    // A character the encoding cannot hold is found before the file or a copy is touched.
    std::uint64_t nNew = 0;
    if (!MeasureText(nNew))
        return false;
    std::string old;
    try {
        old.resize(std::size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        m_fileFailure.kind = EFileFailure::NoMemory;
        return false;
    }
    for (std::size_t nDone = 0; nDone < old.size();) {
        const ssize_t r = ::pread(file.Get(), old.data() + nDone, old.size() - nDone, off_t(nDone));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return FailWith(errno);
        if (r == 0) {
            old.resize(nDone);
            break;
        }
        nDone += std::size_t(r);
    }

    // The whole new text is on the disk before the file is touched, so that a kill while
    // rewriting it leaves a text to offer back: kept by the recorder (the journal, which the
    // next start offers and which a complete save removes), else in a copy beside the file.
    // Without room for either, the rewrite goes on all the same.
    const bool bKept = m_pRecorder && m_pRecorder->KeepWholeText();
    std::string copyPath = folder + (folder.back() == '/' ? "" : "/") + "CREXXXXXX";
    CFileDescriptor copy(bCopyBeside && !bKept ? ::mkostemp(copyPath.data(), O_CLOEXEC) : -1);
    CTempFileGuard copyGuard(copy.Get() >= 0 ? copyPath : std::string());
    if (copy.Get() >= 0) {
        (void)::fchmod(copy.Get(), st.st_mode & 0666);
        if (!WriteText(copy.Get()) || ::fsync(copy.Get()) != 0 || !copy.Close())
            return FailWith(errno);
    }

    if (nNew > std::uint64_t(st.st_size)) {
        const int r = ::posix_fallocate(file.Get(), 0, off_t(nNew));
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL)
            return FailWith(r);
    }
    if (::lseek(file.Get(), 0, SEEK_SET) == 0 && WriteText(file.Get()) &&
        ::ftruncate(file.Get(), off_t(nNew)) == 0 && ::fsync(file.Get()) == 0)
        return true;

    const int nErrno = errno;
    // Put the old text back, as well as it goes.
    std::size_t nDone = 0;
    while (nDone < old.size()) {
        const ssize_t r = ::pwrite(file.Get(), old.data() + nDone, old.size() - nDone, off_t(nDone));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        nDone += std::size_t(r);
    }
    if (nDone == old.size())
        (void)::ftruncate(file.Get(), off_t(old.size()));
    ::fsync(file.Get());
    return FailWith(nErrno);
}
