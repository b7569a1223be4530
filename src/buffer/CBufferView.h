#pragma once

#include <cstdint>
#include <string_view>

class CUpdateContext;

// The side of a view that its text buffer sees: the one narrow interface through which a
// buffer tells its attached views what changed. CCrystalTextView derives from it; the buffer
// library never needs to know more about a view than this.
class CBufferView {
public:
    virtual ~CBufferView() = default;

    // Called on every attached view, in attach order, after the line table is in its new
    // state. pSource is the view that made the change (or null); pContext moves remembered
    // positions onto the same text (null for whole-text and flag changes).
    virtual void OnBufferChange(CBufferView* pSource, CUpdateContext* pContext,
                                std::uint32_t dwFlags, int nLineIndex) = 0;

    // Called on the view that made a change when its undo group is closed.
    virtual void AfterEdit(int nAction, std::string_view text) {}
};
