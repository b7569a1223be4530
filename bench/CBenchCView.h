#pragma once

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "syntax/ColorizeCLine.h"

// The view as the C editor uses it (C colouring over the text view), on a buffer the
// benchmark hands it instead of a document's.
class CBenchCView : public CCrystalTextView {
public:
    CCrystalTextBuffer* pBuffer = nullptr;
    CCrystalTextBuffer* FindTextBuffer() override { return pBuffer; }
    std::uint32_t ColorizeLine(std::uint32_t dwState, int nLine, SColorRun* pRuns,
                               int& nRunCount) override
    {
        return ColorizeCLine(dwState, LineView(nLine), pRuns, nRunCount);
    }
};
