// CCrystalEditView: construction, command table, overrides of the text view and the
// helpers the editing commands share.

#include "editor/CCrystalEditView.h"

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CEditDropTargetImpl.h"
#include "editor/EditorStrings.h"

// Binds the command ids to the handlers and to the checks that set menu items and status panes.
// The lambdas look at the view's state each time they run, so they test m_pBuffer themselves where
// they need it.
CCrystalEditView::CCrystalEditView()
{
    OnCommandId(ID_EDIT_DEL_NEXT, [this] { OnEditDelete(); });
    OnCommandId(ID_EDIT_DEL_PREV, [this] { OnEditDeleteBack(); });
    OnCommandId(ID_EDIT_INDENT_IN, [this] { OnEditTab(); });
    OnCommandId(ID_EDIT_INDENT_OUT, [this] { OnEditUntab(); });
    OnCommandId(ID_EDIT_TOGGLE_OVERWRITE, [this] { OnEditSwitchOverwrite(); });
    OnCommandId(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnCommandId(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnCommandId(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    OnCommandId(ID_EDIT_REDO, [this] { OnEditRedo(); });
    OnCommandId(ID_EDIT_REPLACE, [this] { OnEditReplace(); });

    OnUpdateId(ID_EDIT_TOGGLE_OVERWRITE, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_bOverwrite ? 1 : 0);
    });
    OnUpdateId(ID_INDICATOR_OVR, [this](CCmdUI& ui) { ui.Enable(m_bOverwrite); });
    // Whatever its id suggests, this pane is enabled exactly while a read-only buffer is attached.
    OnUpdateId(ID_EDIT_INDICATOR_CRLF, [this](CCmdUI& ui) {
        ui.Enable(m_pBuffer && m_pBuffer->IsReadOnly());
    });
    OnUpdateId(ID_EDIT_INDICATOR_COL, [](CCmdUI& ui) { ui.Enable(false); });
    OnUpdateId(ID_EDIT_CUT, [this](CCmdUI& ui) { ui.Enable(m_ptSelFrom != m_ptSelTo); });
    OnUpdateId(ID_EDIT_PASTE, [this](CCmdUI& ui) { ui.Enable(ClipboardHasText()); });
    OnUpdateId(ID_EDIT_UNDO, [this](CCmdUI& ui) { UpdateUndoItem(ui, true); });
    OnUpdateId(ID_EDIT_REDO, [this](CCmdUI& ui) { UpdateUndoItem(ui, false); });
}

CCrystalEditView::~CCrystalEditView() = default;

bool CCrystalEditView::CanEditText()
{
    return m_pBuffer && !m_pBuffer->IsReadOnly();
}

void CCrystalEditView::ResetViewState()
{
    m_bAutoIndentOn = true;
    m_bOverwrite = false;
    CCrystalTextView::ResetViewState();
}

void CCrystalEditView::OnBufferChange(CBufferView* pSource, CUpdateContext* pContext,
                                      std::uint32_t dwFlags, int nLineIndex)
{
    CCrystalTextView::OnBufferChange(pSource, pContext, dwFlags, nLineIndex);
    // The held selection is no longer the view's own selection, so it is moved along here with
    // each change. Without a context there is nothing to adjust it by.
    if (m_bSelectionHeld && pContext) {
        pContext->AdjustPoint(m_ptHeldSelFrom);
        pContext->AdjustPoint(m_ptHeldSelTo);
    }
}

int CCrystalEditView::AllowedDragEffects()
{
    return DROPEFFECT_COPY | DROPEFFECT_MOVE;
}

void CCrystalEditView::DragFinished(int nEffect)
{
    // Only a finished move removes the source text; a copy or a cancelled drag leaves it in place.
    if (!m_bDragSourceActive || nEffect != DROPEFFECT_MOVE || !m_pBuffer)
        return;
    // Deletes the remembered drag range, not the current selection, because a drop into this same
    // view selects the newly inserted text.
    m_pBuffer->EditDelete(this, m_ptDragFrom.y, m_ptDragFrom.x, m_ptDragTo.y, m_ptDragTo.x,
                          ACT_DRAG_DROP);
}

void CCrystalEditView::MoveCaretTo(CPoint pos)
{
    SelectRange(pos, pos);
    // The pivot moves too, so that a later Shift movement extends from here and not from an old
    // anchor.
    m_ptSelPivot = pos;
    PlaceCaret(pos);
    ScrollIntoView(pos);
}

// Works on the selection in either direction. OnEditTab and OnEditPaste check CanEditText first
// and call this inside an open group, so one Undo takes back the removal together with their
// insertion.
bool CCrystalEditView::EraseSelection(int nAction)
{
    if (m_ptSelFrom == m_ptSelTo || !m_pBuffer)
        return false;
    OrderSelection();
    // Copies, because MoveCaretTo empties the selection before the range is deleted.
    const CPoint ptStart = m_ptOrderedSelStart;
    const CPoint ptEnd = m_ptOrderedSelEnd;
    // Caret and selection go first, so the deletion's context leaves them where they are.
    MoveCaretTo(ptStart);
    m_pBuffer->EditDelete(this, ptStart.y, ptStart.x, ptEnd.y, ptEnd.x, nAction);
    // True says that there was a selection; the result of EditDelete is not looked at.
    return true;
}

void CCrystalEditView::UpdateUndoItem(CCmdUI& ui, bool bUndo)
{
    const bool bCan = m_pBuffer && (bUndo ? m_pBuffer->HasUndo() : m_pBuffer->HasRedo());
    ui.Enable(bCan);
    // Other controls, such as toolbar buttons, take just the enabled state; the text naming the
    // next step is for menu items.
    if (!ui.IsFromMenu())
        return;
    if (bCan) {
        std::string label;
        if (bUndo)
            m_pBuffer->NextUndoLabel(label);
        else
            m_pBuffer->NextRedoLabel(label);
        ui.SetText(FormatEditorString(bUndo ? IDS_MENU_UNDO_FORMAT : IDS_MENU_REDO_FORMAT, label));
    } else {
        ui.SetText(std::string(EditorString(bUndo ? IDS_MENU_UNDO_DEFAULT : IDS_MENU_REDO_DEFAULT)));
    }
}
