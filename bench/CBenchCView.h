#pragma once

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalEditView.h"
#include "editor/CCrystalTextView.h"
#include "syntax/ColorizeCLine.h"

// A view as the C editor uses it (C colouring over the text or edit view), on a buffer the
// benchmark hands it instead of a document's.
template <class TView>
class CBenchCViewOf : public TView {
public:
    CCrystalTextBuffer* pBuffer = nullptr;
    CCrystalTextBuffer* FindTextBuffer() override { return pBuffer; }
    std::uint32_t ColorizeLine(std::uint32_t dwState, int nLine, SColorRun* pRuns,
                               int& nRunCount) override
    {
        return ColorizeCLine(dwState, this->LineView(nLine), pRuns, nRunCount);
    }
};

using CBenchCView = CBenchCViewOf<CCrystalTextView>;
using CBenchCEditView = CBenchCViewOf<CCrystalEditView>;
