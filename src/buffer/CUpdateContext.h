#pragma once

#include "platform/CPoint.h"

// Handed to every view with a change notification: moves a position the view remembers so
// that it stays on the same text after the change.
class CUpdateContext {
public:
    virtual ~CUpdateContext() = default;
    virtual void AdjustPoint(CPoint& pt) const = 0;
};
