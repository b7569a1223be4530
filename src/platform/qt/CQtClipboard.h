#pragma once

#include "platform/CClipboard.h"

// The system clipboard through QClipboard; the text travels as text/plain in UTF-8.
class CQtClipboard : public CClipboard {
public:
    bool HasText() override;
    bool SetText(std::string_view text) override;
    bool GetText(std::string& text) override;
};
