#pragma once

// A printer context on a QPainter: text on the cell grid of the selected font, drawn by the
// view canvas's own character placement, so a page looks like the screen and a row holds
// exactly the cells that were counted for it.

#include "platform/CPrintDC.h"
#include "platform/qt/CQtCanvas.h"
#include "platform/qt/CQtFontCache.h"
#include "platform/qt/CQtMarginIcons.h"

#include <vector>

class QPaintDevice;
class QPainter;

namespace printrows {
struct SRow;
}

class CQtPrintDC final : public CPrintDC {
public:
    CQtPrintDC(QPainter& painter, QPaintDevice& device);
    ~CQtPrintDC() override;

    int GetDeviceCaps(int nIndex) const override;
    int GetScreenDeviceCaps(int nIndex) const override;
    bool SelectFont(const SLogFont* pFont) override;
    CSize GetTextExtent(std::string_view text) override;
    int DrawText(std::string_view text, CRect& rc, unsigned nFormat) override;
    CPoint HIMETRICtoLP(CPoint pt) const override;

    const SLogFont& SelectedFont() const { return m_font; }

private:
    QPaintDevice& m_device;
    CQtFontCache m_fonts;
    CQtMarginIcons m_icons;
    CQtCanvas m_canvas;
    SLogFont m_font;
    SLogFont m_defaultFont;
    std::vector<printrows::SRow> m_rows;
};
