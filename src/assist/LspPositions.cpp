/*
 * Converts between byte columns of a UTF-8 line and the server's columns by decoding the line from
 * its start and adding up character widths until the target is reached.
 */
#include "assist/LspPositions.h"

#include "platform/Utf8Cells.h"

#include <algorithm>

namespace {

int Utf16Units(const utf8cells::SChar& c)
{
    return !c.bInvalid && c.ch >= 0x10000 ? 2 : 1;
}

} // namespace

int ByteToLspColumn(std::string_view line, int byteOffset, ELspOffsets offsets)
{
    const size_t end = size_t(std::clamp(byteOffset, 0, int(line.size())));
    size_t i = 0;
    int column = 0;
    while (i < end) {
        const utf8cells::SChar c = utf8cells::DecodeAt(line, i);
        // An offset inside a character stops before it: byte 2 of a three-byte character that
        // starts the line gives column 0.
        if (i + size_t(c.nBytes) > end)
            break;
        column += offsets == ELspOffsets::Utf16 ? Utf16Units(c) : c.nBytes;
        i += size_t(c.nBytes);
    }
    return column;
}

int LspColumnToByte(std::string_view line, int column, ELspOffsets offsets)
{
    size_t i = 0;
    int units = 0;
    while (i < line.size()) {
        const utf8cells::SChar c = utf8cells::DecodeAt(line, i);
        const int width = offsets == ELspOffsets::Utf16 ? Utf16Units(c) : c.nBytes;
        // In UTF-16 units, column 1 within a leading surrogate pair stops here, as 0 + 2 > 1, and
        // yields byte 0.
        if (units + width > column)
            break;
        units += width;
        i += size_t(c.nBytes);
    }
    return int(i);
}

std::string TextForServer(std::string_view line)
{
    std::string text(line);
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}
