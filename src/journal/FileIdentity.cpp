#include "journal/FileIdentity.h"

#include "journal/JournalRecords.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool StatFile(const std::string& path, SFileIdentity& id)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id.nSize = std::uint64_t(st.st_size);
    id.nMtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool HashFile(const std::string& path, std::uint64_t& nHash, const std::atomic<bool>* pStop)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    // Read a piece at a time: a mapping of the whole file would count its every page in
    // the process's memory while the document holds the same text already.
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    static_assert(kPiece % journal::CByteHasher::kPieceUnit == 0);
    std::vector<char> buffer(kPiece);
    journal::CByteHasher hasher(std::uint64_t(st.st_size));
    std::uint64_t nDone = 0;
    bool bOk = true;
    while (nDone < std::uint64_t(st.st_size)) {
        if (pStop && pStop->load(std::memory_order_relaxed)) {
            bOk = false;
            break;
        }
        // Whole pieces until the last, which may be short; a short read in between is read on.
        std::size_t nGot = 0;
        const std::size_t nWant = std::size_t(std::min<std::uint64_t>(kPiece, std::uint64_t(st.st_size) - nDone));
        while (nGot < nWant) {
            const ssize_t n = pread(fd, buffer.data() + nGot, nWant - nGot, off_t(nDone + nGot));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            nGot += std::size_t(n);
        }
        if (nGot != nWant) {
            bOk = false; // shorter than it was: changed while read
            break;
        }
        hasher.Add(std::string_view(buffer.data(), nGot));
        nDone += nGot;
    }
    close(fd);
    if (bOk)
        nHash = hasher.Finish();
    return bOk;
}
