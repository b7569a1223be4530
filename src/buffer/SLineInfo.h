#pragma once

#include <cstdint>

// One line of a text buffer. The bytes at pText belong to the buffer and carry no terminator.
// nAllocated is the size of the line's own heap block; 0 means the line still reads its bytes
// straight from the block the file was loaded into, and gets a block of its own the first
// time it has to grow.
struct SLineInfo {
    char* pText = nullptr;
    std::int32_t nChars = 0;
    std::int32_t nAllocated = 0;
    std::uint32_t dwLineFlags = 0;
};

// Line flag bits. Numbered bookmarks sit on at most one line each; marks on any number.
constexpr std::uint32_t LINE_BOOKMARK(int n)
{
    return std::uint32_t(1) << n;
}
inline constexpr std::uint32_t LINE_MARKED = 0x80000;
// The line that the user last went to from a compiler message; on one line at most, until
// the document's next Compile.
inline constexpr std::uint32_t LINE_COMPILE_MESSAGE = 0x100000;
