/*
 * Carries a position along with its text when an insertion lands before it.
 */
#include "buffer/CInsertContext.h"

void CInsertContext::AdjustPoint(CPoint& pt) const
{
    if (pt.y < ptStart.y)
        return;
    if (pt.y > ptStart.y) {
        pt.y += ptEnd.y - ptStart.y;
        return;
    }
    if (pt.x > ptStart.x)
        pt = CPoint(ptEnd.x + (pt.x - ptStart.x), ptEnd.y);
}
