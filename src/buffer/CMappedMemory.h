#pragma once

#include <cstddef>

// A large block of private memory taken straight from the system. Big blocks are aligned and
// marked for huge pages: on this platform every first touch of a small page is expensive, so
// a 100 MB text loads an order of magnitude faster from 2 MB pages. Small blocks are ordinary
// pages. Move-only; the memory is returned when the owner goes.
class CMappedMemory {
public:
    CMappedMemory() = default;
    // bFillNow: every page is backed at once, for a caller about to write the whole block.
    // One call that does it costs a fraction of the same faults taken one by one, and far
    // less than taking them inside a read().
    explicit CMappedMemory(std::size_t nBytes, bool bFillNow = false);
    ~CMappedMemory();

    CMappedMemory(CMappedMemory&& other) noexcept;
    CMappedMemory& operator=(CMappedMemory&& other) noexcept;
    CMappedMemory(const CMappedMemory&) = delete;
    CMappedMemory& operator=(const CMappedMemory&) = delete;

    char* Data() const { return m_pData; }
    std::size_t Size() const { return m_nSize; }

private:
    void Release();

    char* m_pData = nullptr;
    std::size_t m_nSize = 0;   // bytes usable at m_pData
    void* m_pMapping = nullptr;
    std::size_t m_nMapped = 0; // bytes of the whole mapping (alignment slack included)
};
