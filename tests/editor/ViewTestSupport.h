#pragma once

#include "FakeCanvas.h"
#include "FakeWindow.h"

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

// A text view over a given buffer, optionally with a colouriser supplied by the test.
class CTestTextView : public CCrystalTextView {
public:
    CCrystalTextBuffer* pTestBuffer = nullptr;
    std::function<std::uint32_t(std::uint32_t, std::string_view, SColorRun*, int&)> colorize;
    int nColorizeCalls = 0;
    int nStateOnlyCalls = 0;

    CCrystalTextBuffer* FindTextBuffer() override { return pTestBuffer; }
    std::uint32_t ColorizeLine(std::uint32_t dwState, int nLine, SColorRun* pRuns,
                               int& nRunCount) override
    {
        ++nColorizeCalls;
        if (!pRuns)
            ++nStateOnlyCalls;
        if (!colorize)
            return CCrystalTextView::ColorizeLine(dwState, nLine, pRuns, nRunCount);
        return colorize(dwState, LineView(nLine), pRuns, nRunCount);
    }
    using CCrystalTextView::BoundaryAtPoint;
};

// Lines separated by '\n' in test texts; the buffer breaks lines at CR LF.
inline std::string WithCrLf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// A buffer, a fake window 80 columns by 25 rows (plus the 60-pixel margin) and a focused
// view on both.
class ViewTest : public ::testing::Test {
protected:
    CCrystalTextBuffer buf;
    CFakeWindow wnd;
    CTestTextView view;

    static constexpr int cx = CFakeWindow::kCx;
    static constexpr int cy = CFakeWindow::kCy;
    static constexpr int margin = 60;

    void Open(std::string_view text, int nColumns = 80, int nRows = 25)
    {
        buf.StartEmpty();
        int nEndLine = 0, nEndChar = 0;
        buf.RawInsert(nullptr, 0, 0, WithCrLf(text), nEndLine, nEndChar);
        wnd.client = CRect(0, 0, margin + nColumns * cx, nRows * cy);
        view.pTestBuffer = &buf;
        view.OnCreate(&wnd);
        view.OnInitialUpdate();
        view.OnSetFocus();
    }

    // The client point at the left edge of a cell (column relative to the scroll).
    static CPoint Cell(int nColumn, int nRow) { return {margin + nColumn * cx, nRow * cy}; }

    void Insert(CPoint at, std::string_view text)
    {
        int l = 0, c = 0;
        buf.EditInsert(nullptr, at.y, at.x, WithCrLf(text), l, c);
    }
    void Delete(CPoint from, CPoint to) { buf.EditDelete(nullptr, from.y, from.x, to.y, to.x); }
    void Command(UINT id) { ASSERT_TRUE(view.OnCommand(id)); }
    void Place(CPoint pos)
    {
        view.m_ptCaret = view.m_ptSelPivot = pos;
        view.SelectRange(pos, pos);
    }
    void Select(CPoint from, CPoint to)
    {
        view.m_ptSelPivot = from;
        view.m_ptCaret = to;
        view.SelectRange(from, to);
    }
};

inline std::ostream& operator<<(std::ostream& os, const CPoint& p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}

inline std::ostream& operator<<(std::ostream& os, const CRect& r)
{
    return os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
