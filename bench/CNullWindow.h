/*
 * Lets view code run with no screen behind it: size and character cell are fixed, and scroll,
 * caret, mouse and timer calls are accepted without effect.
 */
#pragma once

#include "platform/CViewWindow.h"

// A window that only counts repaint requests.
class CNullWindow : public CViewWindow {
public:
    // Not reset anywhere in this class, so compare the values before and after a step.
    int nInvalidates = 0;
    CRect GetClientRect() const override { return {0, 0, 1000, 800}; }
    CSize MeasureFont(const SLogFont&) override { return {8, 16}; }
    void InvalidateRect(const CRect*, bool) override { ++nInvalidates; }
    void ScrollWindow(int, int, const CRect*) override {}
    void UpdateWindow() override {}
    bool GetScrollInfo(int, SScrollInfo& info) override
    {
        // Overwrites the caller's info with defaults; nothing given to SetScrollInfo is kept to
        // return here.
        info = SScrollInfo();
        return true;
    }
    void SetScrollInfo(int, const SScrollInfo&, bool) override {}
    void CreateSolidCaret(int, int) override {}
    void SetCaretPos(CPoint) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    // Returns the id as if a timer had started, though none does.
    unsigned SetTimer(unsigned nId, unsigned) override { return nId; }
    void KillTimer(unsigned) override {}
    void SetCursor(EViewCursor) override {}
    CPoint GetCursorPos() const override { return {}; }
    bool IsKeyDown(unsigned) const override { return false; }
};
