/*
 * Gets memory from mmap on Linux, and from malloc elsewhere or when TARN_HEAP_BLOCKS is defined;
 * with malloc, FillNow and ReleaseFrom do nothing. The usable start can lie past the start of the
 * mapping, so both are kept: callers work from m_pData, while Release hands back m_pMapping. A
 * zero-sized or moved-from object holds nulls and has nothing to release.
 */
#include "buffer/CMappedMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
// Lets the code build with headers that lack the constant; the running kernel decides whether it
// is supported.
constexpr int MADV_POPULATE_WRITE = 23;
#endif
}

CMappedMemory::CMappedMemory(std::size_t nBytes)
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
        // A mapping that starts at 5 MB is used from 6 MB; the extra huge page covers the shift.
        // The advice may be refused without harm, as small pages serve too.
        addr = (addr + kHugePage - 1) & ~(kHugePage - 1);
        madvise(reinterpret_cast<void*>(addr), nBytes, MADV_HUGEPAGE);
    }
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

void CMappedMemory::FillNow(std::size_t nOffset, std::size_t nBytes)
{
#if defined(__linux__) && !defined(TARN_HEAP_BLOCKS)
    if (nOffset >= m_nSize)
        return;
    nBytes = std::min(nBytes, m_nSize - nOffset);
    const auto nPage = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // madvise wants a page-aligned start, hence the rounding down: with 4096-byte pages and
    // m_pData on a page boundary, offset 5000 gives 4096. Populating leaves bytes already there
    // unchanged.
    const auto nFrom = (reinterpret_cast<std::uintptr_t>(m_pData) + nOffset) & ~(nPage - 1);
    const auto nEnd = reinterpret_cast<std::uintptr_t>(m_pData) + nOffset + nBytes;
    // A kernel without it (before 5.14) says so, and the pages come on first touch.
    (void)madvise(reinterpret_cast<void*>(nFrom), nEnd - nFrom, MADV_POPULATE_WRITE);
#else
    (void)nOffset;
    (void)nBytes;
#endif
}

std::size_t CMappedMemory::RoundToHugePages(std::size_t n)
{
    // 3 MB becomes 4 MB, while 1 MB stays as it is.
    return n >= kHugePage ? (n + kHugePage - 1) & ~(kHugePage - 1) : n;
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
        // The old mapping goes first, since its address is about to be overwritten.
        Release();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_pMapping = std::exchange(other.m_pMapping, nullptr);
        m_nMapped = std::exchange(other.m_nMapped, 0);
    }
    return *this;
}

void CMappedMemory::ReleaseFrom(std::size_t nOffset)
{
#if defined(__linux__) && !defined(TARN_HEAP_BLOCKS)
    const auto nPage = std::size_t(sysconf(_SC_PAGESIZE));
    // Rounded up, so the bytes before nOffset on a shared page survive: offset 5000 releases from
    // 8192 with 4096-byte pages.
    const auto nFrom = (reinterpret_cast<std::uintptr_t>(m_pData) + nOffset + nPage - 1) & ~std::uintptr_t(nPage - 1);
    const auto nEnd = reinterpret_cast<std::uintptr_t>(m_pData) + m_nSize;
    if (nOffset < m_nSize && nFrom < nEnd)
        madvise(reinterpret_cast<void*>(nFrom), (nEnd - nFrom) & ~std::uintptr_t(nPage - 1), MADV_DONTNEED);
#else
    (void)nOffset;
#endif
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
