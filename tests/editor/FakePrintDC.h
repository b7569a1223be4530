/*
 * Takes the place of a printer in tests: text is measured as its column count times a fixed cell,
 * and DrawText either only reports a height or also appends each row to drawn with its position.
 * SelectFont keeps the bare pointer it was given, so pSelected can be read only while that font
 * still exists. A test sets the font failure and the screen resolution through plain fields before
 * it runs the printing code.
 */
#pragma once

#include "platform/CPrintDC.h"
#include "platform/PrintRows.h"
#include "platform/Utf8Cells.h"

#include <string>
#include <vector>

// A printer context with fixed cells (10 x 20 units at 254 units per inch, so that one
// millimetre is ten units) that records what is drawn.
class CFakePrintDC : public CPrintDC {
public:
    static constexpr int kCx = 10;
    static constexpr int kCy = 20;

    struct SDrawn {
        std::string text;
        int x, y;
    };
    std::vector<SDrawn> drawn;
    const SLogFont* pSelected = nullptr;
    bool bFontFails = false;
    int nScreenDpi = 96;

    int GetDeviceCaps(int) const override { return 254; }
    int GetScreenDeviceCaps(int) const override { return nScreenDpi; }
    bool SelectFont(const SLogFont* pFont) override
    {
        // Only a real font can fail; a null pointer is accepted even with bFontFails set.
        if (bFontFails && pFont)
            return false;
        pSelected = pFont;
        return true;
    }
    CSize GetTextExtent(std::string_view text) override
    {
        return CSize(utf8cells::ColumnsOf(text, 8) * kCx, kCy);
    }
    int DrawText(std::string_view text, CRect& rc, unsigned nFormat) override
    {
        std::vector<printrows::SRow> rows{{0, text.size()}};
        // The width is passed in whole cells: a rectangle 205 units wide wraps at 20 columns.
        if ((nFormat & DT_WORDBREAK) && !(nFormat & DT_SINGLELINE))
            printrows::Rows(text, (rc.right - rc.left) / kCx, &rows);
        const int nHeight = int(rows.size()) * kCy;
        if (nFormat & DT_CALCRECT) {
            rc.bottom = rc.top + nHeight;
            return nHeight;
        }
        // With DT_BOTTOM the first row sits one cell above the bottom edge, so for a bottom of 100
        // it is drawn at 80 and a second row, at 100, is not recorded.
        int y = (nFormat & DT_BOTTOM) ? rc.bottom - kCy : rc.top;
        for (const auto& row : rows) {
            const std::string_view part = text.substr(row.nOffset, row.nLength);
            int x = rc.left;
            if (nFormat & DT_CENTER)
                x += (rc.right - rc.left - utf8cells::ColumnsOf(part, 8) * kCx) / 2;
            // A row that starts above the bottom edge is recorded even if it sticks out below; the
            // returned height counts the rows left out too.
            if (y < rc.bottom)
                drawn.push_back({std::string(part), x, y});
            y += kCy;
        }
        return nHeight;
    }
    CPoint HIMETRICtoLP(CPoint pt) const override { return CPoint(pt.x / 10, pt.y / 10); }
};
