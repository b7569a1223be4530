#pragma once

#include "buffer/CUpdateContext.h"

// The text from ptStart up to ptEnd was removed.
class CDeleteContext : public CUpdateContext {
public:
    CPoint ptStart;
    CPoint ptEnd;

    CDeleteContext() = default;
    CDeleteContext(CPoint start, CPoint end) : ptStart(start), ptEnd(end) {}

    // Positions inside the removed range collapse to its start.
    void AdjustPoint(CPoint& pt) const override;
};
