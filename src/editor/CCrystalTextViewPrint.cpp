/*
 * Prints the view's text, wrapped to the width between the margins and split into pages at line
 * boundaries. OnBeginPrinting has to select the scaled font first, because the first OnPrint calls
 * PaginateForPrint, which measures every line in the font the DC then holds. The row height, text
 * area and page starts found there serve the rest of the job, and OnPrepareDC ends it by the page
 * count. OnEndPrinting drops the page table, so the next job measures afresh.
 */
#include "editor/CCrystalTextView.h"

#include "editor/CPageSetupDlg.h"
#include "platform/CPromptService.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // The product is taken in 64 bits so that it cannot overflow. Half the divisor is added away
    // from zero, which rounds to the nearest: 15 * 600 / 192 is 46.875 and gives 47.
    const std::int64_t p = std::int64_t(a) * b;
    return int((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

// A screen resolution the device could not tell is the usual 96 pixels per inch.
int OrDefaultDpi(int n) { return n > 0 ? n : 96; }

} // namespace

void CCrystalTextView::OnBeginPrinting(CPrintDC& dc, CPrintInfo& /*info*/)
{
    SLogFont lf = FontFor(false, false);
    // A font of the host's default size is as tall as the rows the window shows.
    if (lf.lfHeight == 0)
        lf.lfHeight = m_pWnd ? LineHeight() : 16;
    // Half the screen text's size on paper: the screen's pixels against the printer's.
    lf.lfHeight = MulDiv(lf.lfHeight, dc.GetDeviceCaps(LOGPIXELSY),
                         2 * OrDefaultDpi(dc.GetScreenDeviceCaps(LOGPIXELSY)));
    // Zero would ask for the default size again, so a height that rounds down to nothing becomes
    // 1.
    if (lf.lfHeight == 0)
        lf.lfHeight = 1;
    m_pPrinterFont = std::make_unique<SLogFont>(lf);
    if (!dc.SelectFont(m_pPrinterFont.get()))
        m_pPrinterFont.reset();  // the printer's default font then
}

void CCrystalTextView::OnPrepareDC(CPrintDC* /*pDC*/, CPrintInfo* pInfo)
{
    if (!pInfo)
        return;
    // The page count is unknown until the first OnPrint has filled the page table, so until then
    // printing goes on; afterwards a page past the last one ends the job.
    pInfo->m_bContinuePrinting = true;
    if (!m_pnPageStarts.empty())
        pInfo->m_bContinuePrinting = int(pInfo->m_nCurPage) <= m_nPageCount;
}

void CCrystalTextView::PaginateForPrint(CPrintDC& dc, CPrintInfo& info)
{
    CRect rc = info.m_rectDraw;
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    m_rcPageRect = rc;
    const CSize sizeX = dc.GetTextExtent("X");
    m_nPrintRowHeight = std::max(1, sizeX.cy);
    const int h = m_nPrintRowHeight;

    // The text area for a set of margins; it must hold at least one character and one row.
    auto areaFor = [&](const SPageMargins& m, CRect& area) {
        // Each try starts from the full page, so margins that failed leave nothing behind in the
        // area.
        area = m_rcPageRect;
        const CPoint ptLeftTop = dc.HIMETRICtoLP(CPoint(m.left, m.top));
        const CPoint ptRightBottom = dc.HIMETRICtoLP(CPoint(m.right, m.bottom));
        area.left += ptLeftTop.x;
        area.right -= ptRightBottom.x;
        area.top += ptLeftTop.y;
        area.bottom -= ptRightBottom.y;
        // Header and footer each take one and a half rows from the text: 75 units for rows of 50.
        if (m_bHeaderOn)
            area.top += h + h / 2;
        if (m_bFooterOn)
            area.bottom -= h + h / 2;
        return area.right - area.left >= std::max(1, sizeX.cx) && area.bottom - area.top >= h;
    };
    // Margins that leave no room on this paper would print nothing at all: then the
    // usual margins, and on paper too small even for those, none.
    if (!areaFor(ReadPageMargins(m_services.pProfile), m_rcTextArea) &&
        !areaFor(SPageMargins{}, m_rcTextArea) && !areaFor(SPageMargins{0, 0, 0, 0}, m_rcTextArea)) {
        m_rcTextArea = m_rcPageRect;
        m_rcTextArea.bottom = std::max(m_rcTextArea.bottom, m_rcTextArea.top + h);
        m_rcTextArea.right = std::max(m_rcTextArea.right, m_rcTextArea.left + 1);
    }

    m_nPageCount = 1;
    m_pnPageStarts.assign(1, 0);
    const int nTotal = LineTotal();
    int y = m_rcTextArea.top + PrintedLineHeight(dc, 0);
    for (int i = 1; i < nTotal; ++i) {
        const int hi = PrintedLineHeight(dc, i);
        y += hi;
        if (y > m_rcTextArea.bottom) {
            m_pnPageStarts.push_back(i);
            ++m_nPageCount;
            y = m_rcTextArea.top + hi;
        }
    }
}

// Measures with the same tab expansion, width and wrapping flags that OnPrint draws with; if the
// two differed, pages would break at the wrong lines. m_rcTextArea and m_nPrintRowHeight must be
// set before the call.
int CCrystalTextView::PrintedLineHeight(CPrintDC& dc, int nLine)
{
    const int nLength = LineLengthAt(nLine);
    if (nLength == 0)
        return m_nPrintRowHeight;
    ExpandTabs(nLine, 0, nLength, m_strScratch);
    CRect rc(m_rcTextArea.left, 0, m_rcTextArea.right, 0);
    dc.DrawText(m_strScratch, rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return rc.bottom - rc.top;
}

void CCrystalTextView::OnPrint(CPrintDC& dc, CPrintInfo& info)
{
    if (m_pnPageStarts.empty())
        PaginateForPrint(dc, info);
    const int nPage = int(info.m_nCurPage);
    // A page past the end (a range that asked for more) stays blank.
    if (nPage < 1 || nPage > m_nPageCount)
        return;
    const int nFirst = m_pnPageStarts[std::size_t(nPage - 1)];
    const int nEnd = nPage < m_nPageCount ? m_pnPageStarts[std::size_t(nPage)] : LineTotal();

    if (m_bHeaderOn)
        DrawPageHeader(dc, nPage);
    if (m_bFooterOn)
        DrawPageFooter(dc, nPage);

    int y = m_rcTextArea.top;
    for (int nLine = nFirst; nLine < nEnd && y < m_rcTextArea.bottom; ++nLine) {
        const int nLength = LineLengthAt(nLine);
        if (nLength == 0) {
            y += m_nPrintRowHeight;
            continue;
        }
        ExpandTabs(nLine, 0, nLength, m_strScratch);
        CRect rc(m_rcTextArea.left, y, m_rcTextArea.right, m_rcTextArea.bottom);
        // The returned height moves y on, so a wrapped line pushes the next one down by all its
        // rows.
        y += dc.DrawText(m_strScratch, rc, DT_WORDBREAK | DT_NOPREFIX);
    }
}

void CCrystalTextView::OnEndPrinting(CPrintDC& /*dc*/, CPrintInfo& /*info*/)
{
    m_pPrinterFont.reset();
    m_pnPageStarts.clear();
    m_pnPageStarts.shrink_to_fit();
    m_nPrintRowHeight = 0;
    m_nPageCount = 0;
}

void CCrystalTextView::DrawPageHeader(CPrintDC& dc, int nPage)
{
    const int h = m_nPrintRowHeight;
    // This is the band PaginateForPrint set aside above the text. The header sits at its top,
    // leaving half a row free beneath.
    CRect rc(m_rcTextArea.left, m_rcTextArea.top - (h + h / 2), m_rcTextArea.right, m_rcTextArea.top);
    std::string text;
    PageHeaderText(nPage, text);
    if (!text.empty())
        dc.DrawText(text, rc, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
}

void CCrystalTextView::DrawPageFooter(CPrintDC& dc, int nPage)
{
    const int h = m_nPrintRowHeight;
    CRect rc(m_rcTextArea.left, m_rcTextArea.bottom, m_rcTextArea.right, m_rcTextArea.bottom + h + h / 2);
    std::string text;
    PageFooterText(nPage, text);
    if (!text.empty())
        dc.DrawText(text, rc, DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOPREFIX);
}

// The text stays empty here, so DrawPageHeader draws nothing, though m_bHeaderOn still reserves
// the band.
void CCrystalTextView::PageHeaderText(int /*nPage*/, std::string& text) { text.clear(); }

void CCrystalTextView::PageFooterText(int nPage, std::string& text)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "Page %d/%d", nPage, m_nPageCount);
    text = buf;
}

void CCrystalTextView::OnFilePageSetup()
{
    if (!m_services.pDialogs)
        return;
    CPageSetupDlg dlg(m_services.pPrompts);
    dlg.m_rtMargin = ReadPageMargins(m_services.pProfile);
    // Without a profile the dialog still opens, on the default margins, but what is entered is not
    // kept.
    if (dlg.DoModal(*m_services.pDialogs) == IDOK && m_services.pProfile)
        WritePageMargins(*m_services.pProfile, dlg.m_rtMargin);
}

void CCrystalTextView::RegisterPrintCommands()
{
    // Print and Print Preview are the platform's, run on this view.
    OnCommandId(ID_FILE_PRINT, [this] {
        // The service is looked up when the command runs, not when it is registered, so a later
        // change of it is respected.
        if (m_services.pPrinting)
            m_services.pPrinting->OnFilePrint(*this, true);
    });
    OnCommandId(ID_FILE_PRINT_DIRECT, [this] {
        if (m_services.pPrinting)
            m_services.pPrinting->OnFilePrint(*this, false);
    });
    OnCommandId(ID_FILE_PRINT_PREVIEW, [this] {
        if (m_services.pPrinting)
            m_services.pPrinting->OnFilePrintPreview(*this);
    });
    const auto canPrint = [this](CCmdUI& ui) { ui.Enable(m_services.pPrinting != nullptr); };
    OnUpdateId(ID_FILE_PRINT, canPrint);
    OnUpdateId(ID_FILE_PRINT_DIRECT, canPrint);
    OnUpdateId(ID_FILE_PRINT_PREVIEW, canPrint);
    OnCommandId(ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });
}
