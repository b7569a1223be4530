#include "journal/FileIdentity.h"

#include "journal/JournalRecords.h"

#include <fcntl.h>
#include <sys/mman.h>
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

bool HashFile(const std::string& path, std::uint64_t& nHash)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    if (st.st_size == 0) {
        close(fd);
        nHash = journal::HashBytes({});
        return true;
    }
    void* p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);
    if (p == MAP_FAILED)
        return false;
    nHash = journal::HashBytes(std::string_view(static_cast<const char*>(p), std::size_t(st.st_size)));
    munmap(p, std::size_t(st.st_size));
    return true;
}
