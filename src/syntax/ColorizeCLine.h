#pragma once

#include "syntax/ColorRun.h"

#include <cstdint>
#include <string_view>

// Line state of the C colouriser: the bits carried from the end of one line into the next.
// The first line of a document starts in state 0.
enum : std::uint32_t {
    LS_LINE_COMMENT = 0x01,  // inside a // comment
    LS_PREPROCESSOR = 0x02,  // inside a preprocessor line (from its '#')
    LS_BLOCK_COMMENT = 0x04, // inside a /* */ comment
    LS_STRING = 0x08,        // inside a "..." string
    LS_CHAR = 0x10,          // inside a '...' character literal
};

// Colours one line of C, given the state at the end of the line before, and returns the
// state at the end of this line.
//
// With pRuns null only the state is computed (no word tests) and nRunCount is untouched.
// Otherwise runs are appended at pRuns[nRunCount], nRunCount counting them; a run that
// would start before the last run already in the array is dropped. The array needs room
// for three runs per byte of the line. The returned state does not depend on pRuns.
//
// The pass works on bytes: only ASCII bytes are word, quote or comment characters, so every
// run of a valid UTF-8 line starts on a character boundary.
std::uint32_t ColorizeCLine(std::uint32_t dwState, const char* pszLine, int nLength,
                            SColorRun* pRuns, int& nRunCount);

inline std::uint32_t ColorizeCLine(std::uint32_t dwState, std::string_view line,
                                   SColorRun* pRuns, int& nRunCount)
{
    return ColorizeCLine(dwState, line.data(), static_cast<int>(line.size()), pRuns,
                         nRunCount);
}

// The state-only form, as the line-state cache walks lines.
inline std::uint32_t ColorizeCLineState(std::uint32_t dwState, std::string_view line)
{
    int nUnused = 0;
    return ColorizeCLine(dwState, line, nullptr, nUnused);
}
