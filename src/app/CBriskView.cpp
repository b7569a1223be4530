/*
 * Joins the general editor to one C document. Text, font and print name come from the document,
 * colours from the C colouriser, and the encoding commands go back to the document with the caret.
 * The document is held by plain pointer and must outlive the view.
 */
#include "app/CBriskView.h"

#include "document/CBriskDoc.h"
#include "frame/CContextMenuManager.h"
#include "buffer/SLineInfo.h"
#include "platform/CCanvas.h"
#include "res/AppCommandIds.h"
#include "res/ResourceIds.h"
#include "syntax/ColorizeCLine.h"

CBriskView::CBriskView(CBriskDoc& doc, CContextMenuManager& menus) : m_pDocument(&doc), m_menus(menus)
{
    // Converting is the document's; the view gives it the caret, where undo puts it back.
    OnCommandId(ID_ENCODING_SAVE_UTF8, [this] { m_pDocument->ConvertEncoding(ENC_UTF8, Caret()); });
    OnCommandId(ID_ENCODING_SAVE_GB18030, [this] { m_pDocument->ConvertEncoding(ENC_GB18030, Caret()); });
    for (const UINT id : {ID_ENCODING_SAVE_UTF8, ID_ENCODING_SAVE_GB18030})
        OnUpdateId(id, [this](CCmdUI& ui) { m_pDocument->OnUpdateCommand(ui); });
}

CBriskView::~CBriskView() = default;

std::string CBriskView::PrintJobName() const { return m_pDocument->GetTitle(); }

void CBriskView::OnInitialUpdate()
{
    // The base class initialises first, then the document's font is applied over it.
    CCrystalEditView::OnInitialUpdate();
    SetTextFont(m_pDocument->m_fontDescription);
}

CCrystalTextBuffer* CBriskView::FindTextBuffer() { return &m_pDocument->m_textBuffer; }

std::uint32_t CBriskView::ColorizeLine(std::uint32_t dwState, int nLine, SColorRun* pRuns,
                                       int& nRunCount)
{
    return ColorizeCLine(dwState, LineView(nLine), pRuns, nRunCount);
}

void CBriskView::ShowEditMenu(QPoint screenPoint)
{
    m_menus.ShowPopupMenu(IDR_POPUP_EDIT, screenPoint, *this);
}

void CBriskView::LineColorOverride(int nLine, int& crBack, int& crText, bool& bFillToEnd) const
{
    // The base class chooses its colours first, so the debugger's line wins over whatever it set.
    CCrystalEditView::LineColorOverride(nLine, crBack, crText, bFillToEnd);
    if (LineFlagsAt(nLine) & LINE_EXECUTION) {
        crBack = int(RGB(255, 234, 120));
        crText = int(RGB(20, 20, 20));
        bFillToEnd = true;
    }
}

void CBriskView::OnLButtonDown(unsigned nFlags, CPoint point)
{
    // The strip ends at 18 pixels or at the margin's edge, whichever is nearer, and counts only
    // while the margin shows and a handler is set.
    if (onToggleBreakpoint && GetShowMargin() && point.x >= 0 && point.x < kBreakpointStrip &&
        point.x < MarginWidth()) {
        const int nLine = BoundaryAtPoint(point).y;
        // A click below the last line toggles nothing and goes on to the editor.
        if (nLine >= 0 && nLine < LineTotal()) {
            onToggleBreakpoint(nLine);
            return;
        }
    }
    CCrystalEditView::OnLButtonDown(nFlags, point);
}
