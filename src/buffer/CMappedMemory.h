#pragma once

#include <cstddef>

// A large block of private memory taken straight from the system. Big blocks are aligned and
// marked for huge pages: on this platform every first touch of a small page is expensive, so
// a 100 MB text loads an order of magnitude faster from 2 MB pages. Small blocks are ordinary
// pages. Move-only; the memory is returned when the owner goes.
class CMappedMemory {
public:
    CMappedMemory() = default;
    explicit CMappedMemory(std::size_t nBytes);
    ~CMappedMemory();

    CMappedMemory(CMappedMemory&& other) noexcept;
    CMappedMemory& operator=(CMappedMemory&& other) noexcept;
    CMappedMemory(const CMappedMemory&) = delete;
    CMappedMemory& operator=(const CMappedMemory&) = delete;

    char* Data() const { return m_pData; }
    std::size_t Size() const { return m_nSize; }

    // Backs the pages of [nOffset, nOffset + nBytes) at once, for a caller about to write
    // them all. One call that does it costs a fraction of the same faults taken one by one,
    // and far less than taking them inside a read().
    void FillNow(std::size_t nOffset, std::size_t nBytes);

    // n rounded up to whole huge pages when it is big enough for them: an offset that keeps
    // what follows it on huge pages.
    static std::size_t RoundToHugePages(std::size_t n);

    // Gives the pages wholly past nOffset back to the system: what was there is gone, and
    // reads as zero.
    void ReleaseFrom(std::size_t nOffset);

private:
    void Release();

    char* m_pData = nullptr;
    std::size_t m_nSize = 0;   // bytes usable at m_pData
    void* m_pMapping = nullptr;
    std::size_t m_nMapped = 0; // bytes of the whole mapping (alignment slack included)
};
