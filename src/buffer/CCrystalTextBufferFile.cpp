// Loading and saving of CCrystalTextBuffer.
#include "buffer/CCrystalTextBuffer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The line-ending style is decided by the first LF in the first block of this size.
constexpr std::size_t kDetectBlock = 32768;

char g_noBytes[1] = {0};

class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) : m_fd(fd) {}
    ~CFileDescriptor() { Close(); }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

int DetectLineEnding(const char* p, std::size_t n)
{
    n = std::min(n, kDetectBlock);
    const char* pLF = n ? static_cast<const char*>(std::memchr(p, '\n', n)) : nullptr;
    if (!pLF)
        return EOL_DOS;
    const std::size_t i = std::size_t(pLF - p);
    if (i > 0 && p[i - 1] == '\r')
        return EOL_DOS;
    if (i + 1 < n && p[i + 1] == '\r')
        return EOL_UNIX;
    return EOL_MAC;
}

// Calls emit(start, length) for every line of p[0..n) split by the separator of the mode.
// A two-byte separator is matched the way a byte-by-byte matcher that restarts after a
// mismatch matches it: in a run of k copies of the separator's first byte, the copies are
// alternately taken as a separator start and rejected, so the second byte that follows ends
// a line only when k is odd (CR CR LF stays inside a DOS line, CR CR CR LF ends one).
template <class Emit>
bool SplitLines(const char* p, std::size_t n, int nMode, Emit&& emit)
{
    const char* const pEnd = p + n;
    const char* pLine = p;
    const char* s = p;
    const char chSecond = nMode == EOL_UNIX ? '\r' : '\n';
    const char chFirst = nMode == EOL_UNIX ? '\n' : '\r';
    while (s < pEnd) {
        const char* q = static_cast<const char*>(std::memchr(s, chSecond, std::size_t(pEnd - s)));
        if (!q)
            break;
        s = q + 1;
        if (nMode == EOL_MAC) {
            if (!emit(pLine, q - pLine))
                return false;
            pLine = s;
            continue;
        }
        const char* r = q;
        while (r > pLine && r[-1] == chFirst)
            --r;
        if ((q - r) % 2 == 1) {
            if (!emit(pLine, q - 1 - pLine))
                return false;
            pLine = s;
        }
    }
    return emit(pLine, pEnd - pLine);
}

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
        if (!m_bKept)
            ::unlink(m_path.c_str());
    }
    CTempFileGuard(const CTempFileGuard&) = delete;
    CTempFileGuard& operator=(const CTempFileGuard&) = delete;
    void Keep() { m_bKept = true; }

private:
    std::string m_path;
    bool m_bKept = false;
};

// A file at least this large cannot be edited here, whatever else is free.
std::uint64_t PhysicalMemory()
{
    const long nPages = ::sysconf(_SC_PHYS_PAGES);
    const long nPageSize = ::sysconf(_SC_PAGESIZE);
    if (nPages <= 0 || nPageSize <= 0)
        return UINT64_MAX;
    return std::uint64_t(nPages) * std::uint64_t(nPageSize);
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool CCrystalTextBuffer::LoadTextFile(const std::string& path)
{
    m_fileFailure = SFileFailure();
    const auto fail = [this](EFileFailure kind, int nErrno = 0) {
        m_fileFailure.kind = kind;
        m_fileFailure.nErrno = nErrno;
        return false;
    };
    // The type is known before anything is opened: opening a FIFO waits for a writer, and
    // a device such as /dev/zero never ends.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return fail(EFileFailure::System, errno);
    if (!S_ISREG(st.st_mode))
        return fail(EFileFailure::NotRegular);
    // Should the name have become a FIFO meanwhile, O_NONBLOCK keeps the open from waiting;
    // the type is checked again on what was opened.
    CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return fail(EFileFailure::System, errno);
    if (::fstat(file.Get(), &st) != 0)
        return fail(EFileFailure::System, errno);
    if (!S_ISREG(st.st_mode))
        return fail(EFileFailure::NotRegular);
    if (std::uint64_t(st.st_size) >= PhysicalMemory())
        return fail(EFileFailure::NoMemory);
#if defined(POSIX_FADV_SEQUENTIAL)
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif

    try {
        // The whole file goes into one block; the lines then point into it and only a line
        // that grows gets a block of its own. One spare byte lets the end show as a read of
        // 0. Files of the system's own (/proc) may say 0 bytes and still have some.
        std::size_t nCap = std::size_t(st.st_size) + 1;
        if (nCap < 65536 && st.st_size == 0)
            nCap = 65536;
        CMappedMemory bytes(nCap);
        std::size_t nLen = 0;
        for (;;) {
            if (nLen == nCap) {
                CMappedMemory bigger(nCap * 2);
                std::memcpy(bigger.Data(), bytes.Data(), nLen);
                bytes = std::move(bigger);
                nCap *= 2;
            }
            const ssize_t r = ::read(file.Get(), bytes.Data() + nLen, std::min(nCap - nLen, std::size_t(1) << 30));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                const int nErrno = errno;
                if (nLen > 0)
                    m_nLineEnding = DetectLineEnding(bytes.Data(), nLen);
                return fail(EFileFailure::System, nErrno);
            }
            if (r == 0)
                break;
            nLen += std::size_t(r);
        }
        file.Close();

        const int nMode = DetectLineEnding(bytes.Data(), nLen);
        m_nLineEnding = nMode;
        // The lines are built aside, so that a load that fails leaves the text as it was.
        CLineTable lines;
        char* const pBase = nLen ? bytes.Data() : g_noBytes;
        const bool bOk = SplitLines(pBase, nLen, nMode, [&lines](const char* pText, std::ptrdiff_t n) {
            if (n > INT_MAX)
                return false;
            SLineInfo line;
            line.pText = n ? const_cast<char*>(pText) : g_noBytes;
            line.nChars = std::int32_t(n);
            lines.Append(line);
            return true;
        });
        if (!bOk)
            return fail(EFileFailure::LineTooLong);
        DiscardAll();
        m_lineTable.Swap(lines);
        m_loaded = std::move(bytes);
    } catch (const std::bad_alloc&) {
        return fail(EFileFailure::NoMemory);
    }

    m_bFileReadOnly = ::access(path.c_str(), W_OK) != 0;
    m_bChanged = false;
    ResetHistoryState();
    NotifyViews(nullptr, nullptr, UPD_EVERYTHING, -1);
    return true;
}

bool CCrystalTextBuffer::SaveTextFile(const std::string& path)
{
    m_fileFailure = SFileFailure();
    const auto fail = [this](int nErrno) {
        m_fileFailure.kind = EFileFailure::System;
        m_fileFailure.nErrno = nErrno;
        return false;
    };
    // Writing through a symbolic link keeps the link and replaces the file it names.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (resolved)
            target = resolved.get();
    }

    const auto nSlash = target.rfind('/');
    const std::string folder = nSlash == std::string::npos ? std::string(".") : target.substr(0, nSlash + 1);
    std::string tempPath = folder + (folder.back() == '/' ? "" : "/") + "CREXXXXXX";
    CFileDescriptor file(::mkostemp(tempPath.data(), O_CLOEXEC));
    if (file.Get() < 0)
        return fail(errno);
    CTempFileGuard guard(tempPath);

    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    if (::fchmod(file.Get(), mode) != 0)
        return fail(errno);

    static constexpr std::string_view kSeparators[] = {"\r\n", "\n\r", "\n"};
    const std::string_view sep = kSeparators[m_nLineEnding >= 0 && m_nLineEnding <= 2 ? m_nLineEnding : 0];
    // A separator is taken from the loaded block where the block holds the same bytes right
    // after the previous piece: unedited lines then join into one run with their separators.
    const auto nBlock = reinterpret_cast<std::uintptr_t>(m_loaded.Data());
    const std::uintptr_t nBlockEnd = nBlock + m_loaded.Size();
    CSpanWriter writer(file.Get());
    bool bOk = true;
    const int nLast = m_lineTable.Size() - 1;
    int nLine = 0;
    m_lineTable.ForRange(0, nLast + 1, [&](const SLineInfo& line) {
        if (!bOk)
            return;
        const std::size_t n = std::size_t(line.nChars);
        bOk = writer.TryExtend(line.pText, n) || writer.Add(line.pText, n, line.nAllocated == 0);
        if (nLine++ == nLast || !bOk)
            return;
        const char* q = writer.End();
        const auto a = reinterpret_cast<std::uintptr_t>(q);
        const bool bInBlock = a >= nBlock && a + sep.size() <= nBlockEnd &&
                              std::memcmp(q, sep.data(), sep.size()) == 0;
        bOk = (bInBlock && writer.TryExtend(q, sep.size())) ||
              writer.Add(bInBlock ? q : sep.data(), sep.size(), bInBlock);
    });
    bOk = bOk && writer.Flush();
    // The new text must be on the disk before its name replaces the old one.
    bOk = bOk && ::fsync(file.Get()) == 0;
    if (!bOk)
        return fail(errno);
    if (!file.Close())
        return fail(errno);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return fail(errno);
    guard.Keep();
    CFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());

    MarkModified(false);
    m_nSavedPos = m_nHistoryPos;
    return true;
}
