#pragma once

#include "buffer/CLineTable.h"
#include "buffer/CMappedMemory.h"
#include "buffer/SFileFailure.h"

#include <string>

// Reads a text file into one block of memory, finds its lines and decides its encoding,
// without touching any buffer: a load that fails leaves the buffer that asked as it was.
// The lines point into Bytes(); a buffer takes both over together.
class CTextFileLoader {
public:
    // nRequested: ENC_DETECT or the one encoding the bytes must be valid in (see
    // CCrystalTextBuffer::LoadTextFile).
    bool Load(const std::string& path, int nRequested);

    CLineTable& Lines() { return m_lines; }
    CMappedMemory& Bytes() { return m_bytes; }
    // The line-ending mode once enough bytes were read to decide it, else -1; also known
    // after some failures.
    int LineEnding() const { return m_nLineEnding; }
    int Encoding() const { return m_nEncoding; }
    const SFileFailure& Failure() const { return m_failure; }

private:
    bool Fail(EFileFailure kind, int nErrno = 0);

    CLineTable m_lines;
    CMappedMemory m_bytes;
    int m_nLineEnding = -1;
    int m_nEncoding = -1;
    SFileFailure m_failure;
};
