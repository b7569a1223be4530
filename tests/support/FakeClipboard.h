#pragma once

#include "platform/CClipboard.h"

#include <optional>
#include <string>

// An in-memory clipboard. `failSet` / `failGet` make the next operations fail as a
// clipboard held by another program would.
class FakeClipboard : public CClipboard {
public:
    std::optional<std::string> content;
    bool failSet = false;
    bool failGet = false;
    int setCalls = 0;

    bool HasText() override { return content.has_value(); }

    bool SetText(std::string_view text) override
    {
        ++setCalls;
        if (failSet)
            return false;
        content = std::string(text);
        return true;
    }

    bool GetText(std::string& text) override
    {
        if (failGet || !content)
            return false;
        text = *content;
        return true;
    }
};
