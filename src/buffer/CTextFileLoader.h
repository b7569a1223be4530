#pragma once

#include "buffer/CLineTable.h"
#include "buffer/CMappedMemory.h"
#include "buffer/SFileFailure.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Reads a text file into one block of memory, finds its lines and decides its encoding,
// without touching any buffer: a load that fails leaves the buffer that asked as it was.
// The lines point into Bytes(); a buffer takes both over together.
class CTextFileLoader {
public:
    // nRequested: ENC_DETECT or the one encoding the bytes must be valid in (see
    // CCrystalTextBuffer::LoadTextFile).
    bool Load(const std::string& path, int nRequested);

    // Told after each piece read: the bytes read so far and the file's size; false cancels
    // the load (EFileFailure::Cancelled).
    std::function<bool(std::uint64_t nDone, std::uint64_t nTotal)> onProgress;

    // The longest line a position can address; tests lower it.
    void SetLineLimit(std::size_t nBytes) { m_nMaxLine = nBytes; }

    CLineTable& Lines() { return m_lines; }
    CMappedMemory& Bytes() { return m_bytes; }
    // The line-ending mode once enough bytes were read to decide it, else -1; also known
    // after some failures.
    int LineEnding() const { return m_nLineEnding; }
    int Encoding() const { return m_nEncoding; }
    // Bytes of a GB18030 file that are no GB18030, kept as they are in the text.
    std::size_t KeptBadBytes() const { return m_nKeptBadBytes; }
    const SFileFailure& Failure() const { return m_failure; }

private:
    bool Fail(EFileFailure kind, int nErrno = 0);

    CLineTable m_lines;
    CMappedMemory m_bytes;
    int m_nLineEnding = -1;
    int m_nEncoding = -1;
    std::size_t m_nKeptBadBytes = 0;
    SFileFailure m_failure;
    std::size_t m_nMaxLine = INT_MAX;
};
