#pragma once

#include "buffer/SUndoRecord.h"
#include "editor/CCrystalTextView.h"

class CDataObject;
class CEditDropTargetImpl;

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text view that also changes the text: typing, Enter with auto-indent, overwrite
// mode, Delete and Backspace, Tab and Shift+Tab with their block forms, Cut, Paste, Undo and
// Redo. Every change goes through the buffer's EditInsert / EditDelete with an action code,
// so it is undoable and reaches every view of the document.
class CCrystalEditView : public CCrystalTextView {
public:
    CCrystalEditView();
    ~CCrystalEditView() override;

    // True when a buffer is attached and it may be changed. Every editing command asks
    // first and does nothing otherwise.
    virtual bool CanEditText();

    // Typed text: a CR is Enter; other control characters are dropped; each run of
    // printable characters goes in as one insertion, so a character is never split.
    bool TakesTypedText() const override { return true; }
    void OnCharText(std::string_view text) override;
    // An input-method commit is a word: it starts an undo group of its own, as a typed
    // space does, so that one Undo takes back one word of a sentence without spaces.
    void OnCompositionCommit(std::string_view text) override;
    // A composition over a selection removes the selection first, so that the pre-edit shows
    // where its text will land; the commit joins that removal's undo group.
    void OnCompositionStateChange(bool bComposing) override;

    // ---- Overrides of the text view -----------------------------------------------------
    // The view registers its drop target with the window here, and revokes it on destroy.
    int OnCreate(CViewWindow* pWnd) override;
    void OnDestroy() override;
    void ResetViewState() override;
    void OnBufferChange(CBufferView* pSource, CUpdateContext* pContext, std::uint32_t dwFlags,
                        int nLineIndex) override;
    void AfterEdit(int nAction, std::string_view text) override;
    int AllowedDragEffects() override;
    void DragFinished(int nEffect) override;

    // ---- Commands (also reachable through OnCommand with their ids) -----------------------
    void OnEditDelete();
    void OnEditDeleteBack();
    void OnEditTab();
    void OnEditUntab();
    void OnEditSwitchOverwrite();
    bool UsesBlockCaret() const override { return m_bOverwrite; }
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnEditRedo();

    // Removes a non-empty selection (ACT_DELETE_SELECTION), caret at its start. False when
    // the selection was empty.
    bool EraseSelection(int nAction = ACT_DELETE_SELECTION);

    // ---- Drop target ------------------------------------------------------------------
    // The grey caret at the text position under a client point; the normal caret is hidden
    // meanwhile and keeps its place.
    void ShowDropCaret(CPoint point);
    void HideDropCaret();
    // Within 5 pixels of an edge (the left band includes the margin): one line or one
    // column towards it.
    void ScrollForDrop(CPoint point);
    // Inserts the dragged text at the point, selected, caret after it ("Drag And Drop").
    // CR LF, CR and LF each end a line. False, with nothing changed, for no text or a drop
    // into the selection that is being dragged out of this view.
    bool InsertDroppedText(const CDataObject& data, CPoint point);

    // ---- Replace ------------------------------------------------------------------------
    void OnEditReplace();
    // Replaces a non-empty selection by text and selects the new text, caret at its end.
    // The removal ("Delete Selection") and the insertion ("Replace") are undone apart.
    // False when nothing is selected or the text cannot be changed.
    bool ReplaceSelectionWith(std::string_view text);
    // The same with the removal recorded as nDeleteAction.
    bool ReplaceSelection(std::string_view text, int nDeleteAction);
    // Replaces nOldLength bytes at each of starts by text (one line) as one undo step
    // "Replace", and selects the last new text. ptLastEnd gets its end.
    bool ReplaceSpans(const std::vector<CPoint>& starts, int nOldLength, std::string_view text,
                      CPoint& ptLastEnd);

    // ---- Fields -----------------------------------------------------------------------
    bool m_bOverwrite = false;
    bool m_bCommitStartsGroup = false;
    bool m_bCompositionErased = false; // the running composition removed a selection
    bool m_bDropCaretShown = false;
    CPoint m_ptCaretBeforeDrop;
    CPoint m_ptDropPoint;
    std::unique_ptr<CEditDropTargetImpl> m_pDropHandler;
    // The selection set aside while the Replace dialog runs; it follows every change.
    bool m_bSelectionHeld = false;
    CPoint m_ptHeldSelFrom;
    CPoint m_ptHeldSelTo;
    bool m_bAutoIndentOn = true;

protected:
    // Empty selection, pivot and caret at pos, scrolled into view.
    void MoveCaretTo(CPoint pos);

private:
    void TypeEnter();
    void TypeRun(std::string_view run);
    void SelectBlockLines(int& nFirst, int& nLast);
    void ChangeBlockLines(const std::function<void(int)>& changeLine);
    void UpdateUndoItem(CCmdUI& ui, bool bUndo);

    // Set while the group that Enter opened is being closed: only that close may indent.
    // A group that recorded nothing still hands the newest older record to AfterEdit, and
    // an older line break must not indent the text a second time.
    bool m_bEnterClosing = false;
};
