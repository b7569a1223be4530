#pragma once

#include <cstdint>

// One line of a text buffer. The bytes at pText belong to the buffer and carry no terminator.
// They either still lie in the block the file was loaded into, or in a heap block of the
// line's own, taken the first time the line had to grow, whose size sits in front of the
// bytes. The buffer tells the two apart by the address, so a record is 16 bytes: at 25
// million lines every byte of it is 25 MB.
struct SLineInfo {
    char* pText = nullptr;
    std::int32_t nChars = 0;
    std::uint32_t dwLineFlags = 0;
};
static_assert(sizeof(void*) != 8 || sizeof(SLineInfo) == 16);

// Line flag bits. Numbered bookmarks sit on at most one line each; marks on any number.
constexpr std::uint32_t LINE_BOOKMARK(int n)
{
    return std::uint32_t(1) << n;
}
inline constexpr std::uint32_t LINE_MARKED = 0x80000;
// The line that the user last went to from a compiler message; on one line at most, until
// the document's next Compile.
inline constexpr std::uint32_t LINE_COMPILE_MESSAGE = 0x100000;
// A breakpoint of the debugger: a flag, so that it moves with edits and every view shows it.
inline constexpr std::uint32_t LINE_BREAKPOINT = 0x200000;
// The line where the debugged program stands; on one line at most, while it is stopped.
inline constexpr std::uint32_t LINE_EXECUTION = 0x400000;
