#include "platform/qt/CQtPrintDC.h"

#include "platform/PrintRows.h"
#include "platform/Utf8Cells.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>

CQtPrintDC::CQtPrintDC(QPainter& painter, QPaintDevice& device)
    : m_device(device), m_canvas(painter, m_fonts, m_icons)
{
    // The device's default font: ten points of the fixed-pitch faces the views use.
    m_defaultFont.lfHeight = std::max(1, device.logicalDpiY() * 10 / 72);
    m_font = m_defaultFont;
}

CQtPrintDC::~CQtPrintDC() = default;

int CQtPrintDC::GetDeviceCaps(int nIndex) const
{
    return nIndex == LOGPIXELSX ? m_device.logicalDpiX() : m_device.logicalDpiY();
}

int CQtPrintDC::GetScreenDeviceCaps(int nIndex) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return int(nIndex == LOGPIXELSX ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
}

bool CQtPrintDC::SelectFont(const SLogFont* pFont)
{
    m_font = pFont ? *pFont : m_defaultFont;
    return true;
}

CSize CQtPrintDC::GetTextExtent(std::string_view text)
{
    const CQtFontCache::SFontEntry& e = m_fonts.Get(m_font);
    return CSize(utf8cells::ColumnsOf(text, 8) * e.cxCell, e.cyCell);
}

int CQtPrintDC::DrawText(std::string_view text, CRect& rc, unsigned nFormat)
{
    const CQtFontCache::SFontEntry& e = m_fonts.Get(m_font);
    const int cx = e.cxCell;
    const int cy = e.cyCell;
    if (nFormat & DT_SINGLELINE || !(nFormat & DT_WORDBREAK))
        m_rows.assign(1, printrows::SRow{0, text.size()});
    else
        printrows::Rows(text, (rc.right - rc.left) / cx, &m_rows);
    const int nHeight = int(m_rows.size()) * cy;
    if (nFormat & DT_CALCRECT) {
        if (nFormat & DT_SINGLELINE)
            rc.right = rc.left + utf8cells::ColumnsOf(text, 8) * cx;
        rc.bottom = rc.top + nHeight;
        return nHeight;
    }
    int y = rc.top;
    if ((nFormat & DT_SINGLELINE) && (nFormat & DT_BOTTOM))
        y = rc.bottom - cy;
    for (const printrows::SRow& row : m_rows) {
        if (y >= rc.bottom)
            break;  // rows below the rectangle are cut off, and not worth drawing
        const std::string_view part = text.substr(row.nOffset, row.nLength);
        int x = rc.left;
        if (nFormat & DT_CENTER)
            x += (rc.right - rc.left - utf8cells::ColumnsOf(part, 8) * cx) / 2;
        m_canvas.DrawCells(x, y, cx, cy, part, m_font, RGB(0, 0, 0), RGB(255, 255, 255), rc);
        y += cy;
    }
    return nHeight;
}

CPoint CQtPrintDC::HIMETRICtoLP(CPoint pt) const
{
    const auto scale = [](int n, int dpi) { return int((long long)n * dpi / 2540); };
    return CPoint(scale(pt.x, m_device.logicalDpiX()), scale(pt.y, m_device.logicalDpiY()));
}
