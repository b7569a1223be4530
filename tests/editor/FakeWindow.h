/*
 * Plays the window beneath a view without any screen: calls that change something are recorded in
 * public fields, and queries answer from fields that a test can fill in beforehand. Nothing
 * happens by itself: SetTimer only enters the id in timers, and the test has to call the view's
 * timer handler. The same fields carry state from call to call, so what a view set earlier, such
 * as a scroll range, is what it reads back later.
 */
#pragma once

#include "platform/CDropTarget.h"
#include "platform/CViewWindow.h"
#include "platform/VirtualKeys.h"

#include <map>
#include <set>
#include <vector>

// A window with fixed 8 x 16 pixel cells that remembers what a view asked of it.
class CFakeWindow : public CViewWindow {
public:
    static constexpr int kCx = 8;
    static constexpr int kCy = 16;

    // 700 x 400 pixels: 60 for the margin, then 80 columns of 8 pixels, and 25 rows of 16.
    CRect client{0, 0, 60 + 80 * kCx, 25 * kCy};
    CSize cell{kCx, kCy};  // what the font measures

    struct SScroll {
        int dx, dy;
        bool bWholeClient;
        CRect rc;
    };
    struct SInvalidate {
        CRect rc;  // the whole client area when none was given
        bool bErase;
    };

    std::vector<SInvalidate> invalidated;
    std::vector<SScroll> scrolled;
    int nUpdates = 0;
    std::map<int, SScrollInfo> bars;  // what was last set, per bar
    int nTrackPos = 0;                // reported as the thumb position of both bars

    bool bCaretShown = false;
    CPoint ptCaret{-1, -1};
    CSize szCaret;
    int nCaretCreates = 0;

    bool bCaptured = false;
    std::set<unsigned> timers;
    EViewCursor cursor = EViewCursor::Arrow;
    int nCursorSets = 0;
    CPoint ptCursor;
    std::set<unsigned> keysDown;
    std::vector<SLogFont> measured;

    CRect GetClientRect() const override { return client; }
    CSize MeasureFont(const SLogFont& font) override
    {
        measured.push_back(font);
        return cell;
    }
    void InvalidateRect(const CRect* pRect, bool bErase) override
    {
        // A null rectangle is stored as the client area of this moment, so changing client later
        // does not alter earlier entries.
        invalidated.push_back({pRect ? *pRect : client, bErase});
    }
    void ScrollWindow(int dx, int dy, const CRect* pScroll) override
    {
        scrolled.push_back({dx, dy, pScroll == nullptr, pScroll ? *pScroll : client});
        // As the platform does: a caret in the scrolled area travels with the content.
        if (!pScroll || pScroll->PtInRect(ptCaret)) {
            ptCaret.x += dx;
            ptCaret.y += dy;
        }
    }
    void UpdateWindow() override { ++nUpdates; }
    bool GetScrollInfo(int nBar, SScrollInfo& info) override
    {
        // A bar that was never set gets a fresh entry here, so the call succeeds with the initial
        // values of SScrollInfo.
        SScrollInfo& s = bars[nBar];
        info.nMin = s.nMin;
        info.nMax = s.nMax;
        info.nPage = s.nPage;
        info.nPos = s.nPos;
        info.nTrackPos = nTrackPos;
        return true;
    }
    void SetScrollInfo(int nBar, const SScrollInfo& info, bool) override
    {
        SScrollInfo& s = bars[nBar];
        s.TakeMasked(info);
        s.fMask |= info.fMask;
    }
    void CreateSolidCaret(int cx, int cy) override
    {
        bGrayCaret = false;
        szCaret = {cx, cy};
        ++nCaretCreates;
        // A new caret starts hidden, so a view must call ShowCaret after each creation for
        // bCaretShown to become true.
        bCaretShown = false;
    }
    void CreateGrayCaret(int cx, int cy) override
    {
        CreateSolidCaret(cx, cy);
        // Must come after CreateSolidCaret, which clears the flag.
        bGrayCaret = true;
    }
    bool RegisterDropTarget(CDropTarget* pTarget) override
    {
        // A refused registration also drops the target held before, so pDropTarget is null
        // whenever this returns false.
        pDropTarget = bAcceptsDrops ? pTarget : nullptr;
        return bAcceptsDrops;
    }
    void RevokeDropTarget() override { pDropTarget = nullptr; }
    void SetCaretPos(CPoint pt) override { ptCaret = pt; }
    void ShowCaret() override { bCaretShown = true; }
    void HideCaret() override { bCaretShown = false; }
    void SetCapture() override { bCaptured = true; }
    void ReleaseCapture() override { bCaptured = false; }
    unsigned SetTimer(unsigned nId, unsigned nElapse) override
    {
        timers.insert(nId);
        // One period is kept for all timers: the last SetTimer wins, whatever its id.
        timerPeriod = nElapse;
        return nId;
    }
    void KillTimer(unsigned nId) override { timers.erase(nId); }
    void SetCursor(EViewCursor c) override
    {
        cursor = c;
        ++nCursorSets;
    }
    CPoint GetCursorPos() const override { return ptCursor; }
    bool IsKeyDown(unsigned vk) const override { return keysDown.count(vk) != 0; }

    unsigned timerPeriod = 0;
    bool bGrayCaret = false;
    bool bAcceptsDrops = true;
    CDropTarget* pDropTarget = nullptr;

    // Empties only the drawing log. Timers, scroll bars, caret, cursor and measured fonts keep
    // their values, so a test can clear in mid-run without upsetting the view's state.
    void ClearLog()
    {
        invalidated.clear();
        scrolled.clear();
        nUpdates = 0;
    }
};
