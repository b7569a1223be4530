#pragma once

#include "buffer/CCrystalTextBuffer.h"

#include <string>

// The whole text of a buffer, its lines joined by '\n' whatever its line-ending mode.
inline std::string BufferText(const CCrystalTextBuffer& buffer)
{
    std::string out;
    for (int i = 0; i < buffer.LineCount(); ++i) {
        if (i)
            out += '\n';
        out += buffer.LineView(i);
    }
    return out;
}
