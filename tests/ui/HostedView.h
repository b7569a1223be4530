#pragma once

#include "buffer/CCrystalTextBuffer.h"

#include <string>
#include <string_view>

// A view that shows whatever buffer the test hands it, as a document would.
template <class TView>
class CHosted : public TView {
public:
    CCrystalTextBuffer* pBuffer = nullptr;
    CCrystalTextBuffer* FindTextBuffer() override { return pBuffer; }
};

// Lines separated by '\n' in test texts; the buffer breaks lines at CR LF.
inline std::string WithCrLf(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}
