/*
 * Represents a rectangle by its four integer edges and computes size, corners, hit tests and
 * overlap from them on demand. Nothing orders the edges, so a rectangle can be inverted: its width
 * or height is then negative and it counts as empty.
 */
#pragma once

#include "platform/CPoint.h"
#include "platform/CSize.h"

#include <algorithm>

// A rectangle with exclusive right and bottom edges.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(const CPoint& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr void OffsetRect(int dx, int dy)
    {
        left += dx; right += dx; top += dy; bottom += dy;
    }
    // The overlap of two rectangles; an empty rectangle when they do not meet.
    constexpr CRect Intersect(const CRect& o) const
    {
        // Takes the inner edge on each side: spans 0..10 and 5..20 meet in 5..10. Rectangles that
        // lie apart give inverted edges, which are replaced by all zeros.
        CRect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom));
        return r.IsRectEmpty() ? CRect() : r;
    }
    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};
