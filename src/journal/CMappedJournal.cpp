/*
 * Maps a whole file for reading and unmaps it on destruction.
 */
#include "journal/CMappedJournal.h"

#include <sys/mman.h>
#include <sys/stat.h>

CMappedJournal::CMappedJournal(int fd)
{
    struct stat st {};
    // A mapping cannot have length 0, so an empty file leaves Bytes() empty, as a failure does.
    if (fstat(fd, &st) != 0 || st.st_size <= 0)
        return;
    void* p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED)
        return;
    m_p = p;
    m_n = std::size_t(st.st_size);
}

CMappedJournal::~CMappedJournal()
{
    if (m_p)
        munmap(m_p, m_n);
}
