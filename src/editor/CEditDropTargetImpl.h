#pragma once

#include "platform/CDropTarget.h"

class CCrystalEditView;

// The drop target of an edit view: text dragged over the view shows a grey caret where it
// would land and scrolls the view near its edges; a drop inserts it (CCrystalEditView::
// InsertDroppedText). Ctrl asks for a copy, otherwise a move.
class CEditDropTargetImpl final : public CDropTarget {
public:
    explicit CEditDropTargetImpl(CCrystalEditView* pOwnerView) : m_pOwnerView(pOwnerView) {}

    int OnDragEnter(const CDataObject& data, unsigned nKeyState, CPoint point) override;
    int OnDragOver(const CDataObject& data, unsigned nKeyState, CPoint point) override;
    bool OnDrop(const CDataObject& data, int nEffect, CPoint point) override;
    void OnDragLeave() override;
    int OnDragScroll(unsigned nKeyState, CPoint point) override;

    CCrystalEditView* m_pOwnerView;  // not owned

private:
    bool Accepts(const CDataObject& data) const;
};
