/*
 * Moves a position to where its text lies after a deletion.
 */
#include "buffer/CDeleteContext.h"

void CDeleteContext::AdjustPoint(CPoint& pt) const
{
    if (pt.y < ptStart.y)
        return;
    if (pt.y > ptEnd.y) {
        pt.y -= ptEnd.y - ptStart.y;
        return;
    }
    if (pt.y == ptEnd.y && pt.x >= ptEnd.x) {
        pt = CPoint(ptStart.x + (pt.x - ptEnd.x), ptStart.y);
        return;
    }
    if (pt.y == ptStart.y) {
        if (pt.x > ptStart.x)
            pt.x = ptStart.x;
    } else {
        pt = ptStart;
    }
}
