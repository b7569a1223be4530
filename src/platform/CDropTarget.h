#pragma once

// The receiving side of drag and drop, as the platform's drop-target protocol has it: the
// window calls these while something is dragged over it and when it is dropped. Points are
// client coordinates; key states are MK_* bits; answers are DROPEFFECT_* values.

#include "platform/CPoint.h"

#include <string>

// What a drag carries, as a drop target sees it.
class CDataObject {
public:
    virtual ~CDataObject() = default;
    // Whether it carries text. Dropped files are not text, even where the dragging program
    // also offers their names as text.
    virtual bool IsTextAvailable() const = 0;
    // The text as UTF-8; false when there is none.
    virtual bool GetText(std::string& text) const = 0;
};

class CDropTarget {
public:
    virtual ~CDropTarget() = default;
    virtual int OnDragEnter(const CDataObject& data, unsigned nKeyState, CPoint point) = 0;
    virtual int OnDragOver(const CDataObject& data, unsigned nKeyState, CPoint point) = 0;
    // True when the data was taken; nEffect is the last answer to a drag-over.
    virtual bool OnDrop(const CDataObject& data, int nEffect, CPoint point) = 0;
    virtual void OnDragLeave() = 0;
    // Called with every drag-enter and drag-over, and again while the pointer rests.
    virtual int OnDragScroll(unsigned nKeyState, CPoint point) = 0;
};
