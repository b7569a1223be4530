#pragma once

#include "buffer/CUpdateContext.h"

#include <cstddef>

// Where a position goes when the text from ptStart to ptOldEnd is replaced by text that ends
// at ptNewEnd: before or at the start it stays, inside the replaced text or at its end it
// goes behind the new text, after it it moves with the text that follows.
constexpr CPoint MovedByReplace(CPoint pt, CPoint ptStart, CPoint ptOldEnd, CPoint ptNewEnd)
{
    if (!PointBefore(ptStart, pt))
        return pt;
    if (!PointBefore(ptOldEnd, pt))
        return ptNewEnd;
    if (pt.y == ptOldEnd.y)
        return {ptNewEnd.x + pt.x - ptOldEnd.x, ptNewEnd.y};
    return {pt.x, pt.y + ptNewEnd.y - ptOldEnd.y};
}

// Several spans of one line, each nOldLength bytes, were replaced by nNewLength bytes each.
// Positions are moved span by span as MovedByReplace does.
class CReplaceContext : public CUpdateContext {
public:
    CReplaceContext(int nLine, const int* pStarts, std::size_t nCount, int nOldLength,
                    int nNewLength)
        : m_nLine(nLine), m_pStarts(pStarts), m_nCount(nCount), m_nOldLength(nOldLength),
          m_nNewLength(nNewLength)
    {
    }

    void AdjustPoint(CPoint& pt) const override
    {
        if (pt.y != m_nLine)
            return;
        int nShift = 0;
        for (std::size_t i = 0; i < m_nCount; ++i) {
            const int x = m_pStarts[i];
            if (pt.x <= x)
                break;
            if (pt.x <= x + m_nOldLength) {
                pt.x = x + nShift + m_nNewLength;
                return;
            }
            nShift += m_nNewLength - m_nOldLength;
        }
        pt.x += nShift;
    }

private:
    int m_nLine;
    const int* m_pStarts;  // in the line as it was, ascending
    std::size_t m_nCount;
    int m_nOldLength;
    int m_nNewLength;
};

// A change that moves no position (the closing notice of a change told line by line).
class CNoMoveContext : public CUpdateContext {
public:
    void AdjustPoint(CPoint&) const override {}
};
