#include "app/CBriskView.h"

#include "document/CBriskDoc.h"
#include "frame/CContextMenuManager.h"
#include "res/ResourceIds.h"
#include "syntax/ColorizeCLine.h"

CBriskView::CBriskView(CBriskDoc& doc, CContextMenuManager& menus) : m_pDocument(&doc), m_menus(menus)
{
}

CBriskView::~CBriskView() = default;

void CBriskView::OnInitialUpdate()
{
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
