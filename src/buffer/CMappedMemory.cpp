#include "buffer/CMappedMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
constexpr int MADV_POPULATE_WRITE = 23;
#endif
}

CMappedMemory::CMappedMemory(std::size_t nBytes, bool bFillNow)
{
    if (nBytes == 0)
        return;
#if defined(__linux__) && !defined(TARN_HEAP_BLOCKS)
    // Reserve one huge page more than asked so the usable part can start on a huge-page
    // boundary; the kernel only backs aligned 2 MB ranges with huge pages.
    const bool bHuge = nBytes >= kHugePage;
    const std::size_t nMap = bHuge ? nBytes + kHugePage : nBytes;
    void* p = mmap(nullptr, nMap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    m_pMapping = p;
    m_nMapped = nMap;
    auto addr = reinterpret_cast<std::uintptr_t>(p);
    if (bHuge) {
        addr = (addr + kHugePage - 1) & ~(kHugePage - 1);
        madvise(reinterpret_cast<void*>(addr), nBytes, MADV_HUGEPAGE);
    }
    // A kernel without it (before 5.14) says so, and the pages come on first touch.
    if (bFillNow)
        (void)madvise(reinterpret_cast<void*>(addr), nBytes, MADV_POPULATE_WRITE);
    m_pData = reinterpret_cast<char*>(addr);
#else
    m_pMapping = std::malloc(nBytes);
    if (!m_pMapping)
        throw std::bad_alloc();
    m_nMapped = nBytes;
    m_pData = static_cast<char*>(m_pMapping);
#endif
    m_nSize = nBytes;
}

CMappedMemory::~CMappedMemory()
{
    Release();
}

CMappedMemory::CMappedMemory(CMappedMemory&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)),
      m_nSize(std::exchange(other.m_nSize, 0)),
      m_pMapping(std::exchange(other.m_pMapping, nullptr)),
      m_nMapped(std::exchange(other.m_nMapped, 0))
{
}

CMappedMemory& CMappedMemory::operator=(CMappedMemory&& other) noexcept
{
    if (this != &other) {
        Release();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_pMapping = std::exchange(other.m_pMapping, nullptr);
        m_nMapped = std::exchange(other.m_nMapped, 0);
    }
    return *this;
}

void CMappedMemory::Release()
{
    if (!m_pMapping)
        return;
#if defined(__linux__) && !defined(TARN_HEAP_BLOCKS)
    munmap(m_pMapping, m_nMapped);
#else
    std::free(m_pMapping);
#endif
    m_pMapping = nullptr;
    m_pData = nullptr;
    m_nSize = m_nMapped = 0;
}
