/*
 * Turns drag events over an edit view into a drop caret, scrolling and, at the end, an inserted
 * text. OnDragOver and OnDrop both ask Accepts, so a view that became read-only during the drag
 * still refuses the text. The handlers do nothing to the view once m_pOwnerView is null.
 */
#include "editor/CEditDropTargetImpl.h"

#include "editor/CCrystalEditView.h"

namespace {

int EffectOfKeys(unsigned nKeyState)
{
    return (nKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

} // namespace

bool CEditDropTargetImpl::Accepts(const CDataObject& data) const
{
    // The null test comes first, so a caller that gets true may use m_pOwnerView without testing
    // it again.
    return m_pOwnerView && m_pOwnerView->CanEditText() && !m_pOwnerView->m_bNoDragDrop &&
           data.IsTextAvailable();
}

int CEditDropTargetImpl::OnDragScroll(unsigned nKeyState, CPoint point)
{
    if (m_pOwnerView)
        m_pOwnerView->ScrollForDrop(point);
    return EffectOfKeys(nKeyState);
}

int CEditDropTargetImpl::OnDragEnter(const CDataObject& data, unsigned nKeyState, CPoint point)
{
    if (!m_pOwnerView)
        return DROPEFFECT_NONE;
    if (!data.IsTextAvailable()) {
        m_pOwnerView->HideDropCaret();
        return DROPEFFECT_NONE;
    }
    m_pOwnerView->ShowDropCaret(point);
    return EffectOfKeys(nKeyState);
}

int CEditDropTargetImpl::OnDragOver(const CDataObject& data, unsigned nKeyState, CPoint point)
{
    if (!Accepts(data)) {
        if (m_pOwnerView)
            m_pOwnerView->HideDropCaret();
        return DROPEFFECT_NONE;
    }
    m_pOwnerView->ShowDropCaret(point);
    return EffectOfKeys(nKeyState);
}

void CEditDropTargetImpl::OnDragLeave()
{
    if (m_pOwnerView)
        m_pOwnerView->HideDropCaret();
}

bool CEditDropTargetImpl::OnDrop(const CDataObject& data, int /*nEffect*/, CPoint point)
{
    if (!m_pOwnerView)
        return false;
    // The caret goes before the data is judged, so a refused drop does not leave it on screen.
    m_pOwnerView->HideDropCaret();
    return Accepts(data) && m_pOwnerView->InsertDroppedText(data, point);
}
