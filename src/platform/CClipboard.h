#pragma once

#include <string>
#include <string_view>

// The system clipboard's text (UTF-8). Lines in it are joined by CR LF.
class CClipboard {
public:
    virtual ~CClipboard() = default;
    virtual bool HasText() = 0;
    virtual bool SetText(std::string_view text) = 0;
    virtual bool GetText(std::string& text) = 0;
};
