#pragma once

#include "buffer/CUpdateContext.h"

// An insertion went in at ptStart and ends just before ptEnd.
class CInsertContext : public CUpdateContext {
public:
    CPoint ptStart;
    CPoint ptEnd;

    CInsertContext() = default;
    CInsertContext(CPoint start, CPoint end) : ptStart(start), ptEnd(end) {}

    // A position exactly at the insertion point stays in front of the new text.
    void AdjustPoint(CPoint& pt) const override;
};
