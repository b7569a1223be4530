#pragma once

#include "platform/CCanvas.h"

#include <string>
#include <vector>

// A canvas that records every drawing call.
class CFakeCanvas : public CCanvas {
public:
    enum EKind { Fill, Cells, Icon };
    struct SCall {
        EKind kind;
        CRect rc;            // Fill: the rectangle; Cells and Icon: the clip
        int x = 0, y = 0;    // Cells and Icon: top-left corner
        std::string text;    // Cells
        COLORREF crText = 0; // Cells
        COLORREF crBack = 0; // Fill colour, or the cells' background
        bool bBold = false, bItalic = false;
        int nIcon = -1;
        int rcClipLeft() const { return rc.left; }
    };
    std::vector<SCall> calls;

    void FillRect(const CRect& rc, COLORREF color) override
    {
        calls.push_back({Fill, rc, 0, 0, {}, 0, color});
    }
    void DrawCells(int x, int y, int cxCell, int cyCell, std::string_view text,
                   const SLogFont& font, COLORREF crText, COLORREF crBack,
                   const CRect& rcClip) override
    {
        SCall c{Cells, rcClip, x, y, std::string(text), crText, crBack};
        c.bBold = font.lfWeight >= 700;
        c.bItalic = font.lfItalic;
        calls.push_back(c);
    }
    void DrawMarginIcon(int nIcon, int x, int y, const CRect& rcClip) override
    {
        SCall c{};
        c.kind = Icon;
        c.rc = rcClip;
        c.x = x;
        c.y = y;
        c.nIcon = nIcon;
        calls.push_back(c);
    }

    // The calls whose row (y, or the rectangle's top) is the given one.
    std::vector<SCall> Row(int nTop) const
    {
        std::vector<SCall> out;
        for (const SCall& c : calls)
            if ((c.kind == Fill ? c.rc.top : c.y) == nTop)
                out.push_back(c);
        return out;
    }
};
