#pragma once

#include "assist/AssistMark.h"
#include "editor/CCrystalEditView.h"

#include <QPoint>

#include <functional>
#include <string_view>
#include <vector>

class CBriskDoc;
class CContextMenuManager;

// The editor window of a .c document: it shows its document's buffer in the document's
// font, colours C, and offers the "编辑" menu on the right button and the menu key.
class CBriskView : public CCrystalEditView {
public:
    CBriskView(CBriskDoc& doc, CContextMenuManager& menus);
    ~CBriskView() override;

    CBriskDoc* GetDocument() const { return m_pDocument; }

    void OnInitialUpdate() override;
    std::string PrintJobName() const override;
    CCrystalTextBuffer* FindTextBuffer() override;
    std::uint32_t ColorizeLine(std::uint32_t dwState, int nLine, SColorRun* pRuns,
                               int& nRunCount) override;

    // The debugger's current line in a yellow band.
    void LineColorOverride(int nLine, int& crBack, int& crText, bool& bFillToEnd) const override;
    // A click on the margin's icon strip toggles a breakpoint there; elsewhere in the margin
    // it selects lines as before.
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    std::function<void(int nLine)> onToggleBreakpoint;
    // The pixels from the margin's left edge that toggle a breakpoint.
    static constexpr int kBreakpointStrip = 18;

    // The "编辑" pop-up (menu 119) at a screen point; its commands come back to this view.
    void ShowEditMenu(QPoint screenPoint);

    // ---- Help while typing (CBriskViewAssist.cpp) --------------------------------------
    // The document's live marks, drawn as wavy lines under their code (not owned; null for
    // none). The owner repaints the view when they change.
    void SetAssistMarks(const std::vector<SAssistMark>* pMarks) { m_pAssistMarks = pMarks; }
    void PaintLine(CCanvas& dc, const CRect& rc, int nLine) override;
    // Called after the editor has handled a key or typed text: typed holds the text (empty
    // for a key such as Backspace or an arrow), so the completion list can follow.
    std::function<void(std::string_view typed)> onAfterInput;
    bool PreTranslateKey(unsigned vk, unsigned mods) override;
    void OnCharText(std::string_view text) override;
    void OnCompositionCommit(std::string_view text) override;
    // Replaces the text from ptFrom to ptTo by text (its lines joined by '\n') as one undo
    // step, and puts the caret at ptCaret with nothing selected. False when the text cannot
    // be changed.
    bool ReplaceAsOneStep(CPoint ptFrom, CPoint ptTo, std::string_view text, CPoint ptCaret);
    // 格式化代码 and 转到定义 go to run (the help while typing) as their ids.
    void SetAssistCommands(std::function<void(UINT)> run);
    // Caret at pos, nothing selected, scrolled into view (where a definition is).
    void GoTo(CPoint pos) { MoveCaretTo(pos); }

private:
    CBriskDoc* const m_pDocument;
    const std::vector<SAssistMark>* m_pAssistMarks = nullptr;
    CContextMenuManager& m_menus;
};
