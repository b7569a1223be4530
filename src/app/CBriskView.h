#pragma once

#include "editor/CCrystalEditView.h"

#include <QPoint>

#include <functional>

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

private:
    CBriskDoc* const m_pDocument;
    CContextMenuManager& m_menus;
};
