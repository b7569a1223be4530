/*
 * Picks the line-ending mode from the bytes beside the first LF.
 */
#include "buffer/CLineSplitter.h"

#include <algorithm>

int DetectLineEnding(const char* p, std::size_t n)
{
    n = std::min(n, kDetectBlock);
    const char* pLF = n ? static_cast<const char*>(std::memchr(p, '\n', n)) : nullptr;
    if (!pLF)
        return EOL_DOS;
    const std::size_t i = std::size_t(pLF - p);
    if (i > 0 && p[i - 1] == '\r')
        return EOL_DOS;
    // LF CR means EOL_UNIX here; a lone LF means EOL_MAC.
    if (i + 1 < n && p[i + 1] == '\r')
        return EOL_UNIX;
    return EOL_MAC;
}
