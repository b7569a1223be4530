#pragma once

#include "editor/CCrystalEditView.h"

#include <QPoint>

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

    // The "编辑" pop-up (menu 119) at a screen point; its commands come back to this view.
    void ShowEditMenu(QPoint screenPoint);

private:
    CBriskDoc* const m_pDocument;
    CContextMenuManager& m_menus;
};
