#pragma once

// What a text view paints on. Everything a view draws is a filled rectangle, a run of text
// on the fixed-pitch cell grid, or one of the margin icons; the host turns these into
// toolkit drawing.

#include "platform/CRect.h"
#include "platform/CViewWindow.h"

#include <cstdint>
#include <string_view>

// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFF; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

// The margin icons, in the order of the editor's icon strip: index 0 an arrow, 1 a stop
// sign, 2 and 3 a circle with the digit 1, 4 to 11 circles with the digits 2 to 9, 12 a
// circle with the digit 0, 13 an empty circle. Each is 16 x 16 pixels.
enum : int {
    MARGIN_ICON_ARROW = 0,
    MARGIN_ICON_STOP = 1,
    MARGIN_ICON_DIGIT1 = 3,      // digits 1..9 are MARGIN_ICON_DIGIT1 + (digit - 1)
    MARGIN_ICON_DIGIT0 = 12,
    MARGIN_ICON_EMPTY_CIRCLE = 13,
    MARGIN_ICON_BREAKPOINT = 14, // a red dot
    MARGIN_ICON_COUNT = 15,
    MARGIN_ICON_SIZE = 16,
};

class CCanvas {
public:
    virtual ~CCanvas() = default;

    virtual void FillRect(const CRect& rc, COLORREF color) = 0;

    // Draws UTF-8 text on the cell grid, starting with the cell whose top-left corner is
    // (x, y); every cell is cxCell x cyCell pixels. Each character takes its own cells,
    // whatever the font's advance: an East Asian wide character is centred in two cells,
    // any other character sits in one, and every byte that is not valid UTF-8 is one cell
    // showing a placeholder. The cells are filled with crBack first (opaque). Nothing is
    // drawn outside rcClip. The text holds no tabs (the view expands them to spaces).
    // font carries the style to use (lfWeight, lfItalic).
    virtual void DrawCells(int x, int y, int cxCell, int cyCell, std::string_view text,
                           const SLogFont& font, COLORREF crText, COLORREF crBack,
                           const CRect& rcClip) = 0;

    // Draws margin icon nIcon (MARGIN_ICON_*) with its top-left corner at (x, y), clipped
    // to rcClip (a row lower than the icon cuts it); the icon's background is transparent.
    virtual void DrawMarginIcon(int nIcon, int x, int y, const CRect& rcClip) = 0;
};
