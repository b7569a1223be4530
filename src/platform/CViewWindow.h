#pragma once

// The window services a text view needs from its host. The view never sees a toolkit: it
// asks its window for sizes, font measures, repaints, scrolling, scroll bars, the caret,
// mouse capture, timers and cursors through this interface. A view without a window holds
// a null pointer and makes none of these calls.

#include "platform/CPoint.h"
#include "platform/CRect.h"
#include "platform/CSize.h"

#include <string>
#include <string_view>

class CDropTarget;

// A font description, as a view keeps it for its text (field names follow the platform's
// LOGFONT). Face names are UTF-8.
struct SLogFont {
    int lfHeight = 0;          // pixel height of the character cell; 0 = the host's default
    int lfWeight = 400;        // 400 normal, 700 bold
    bool lfItalic = false;
    int lfCharSet = 1;         // 1 = default character set
    int lfPitchAndFamily = 0;  // 0 = default pitch
    std::string lfFaceName;

    friend bool operator==(const SLogFont&, const SLogFont&) = default;
};

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
enum : int { DEFAULT_CHARSET = 1 };

// Scroll bars.
enum : int { SB_HORZ = 0, SB_VERT = 1 };

// Scroll codes a host passes to OnVScroll / OnHScroll.
enum : int {
    SB_LINEUP = 0, SB_LINELEFT = 0,
    SB_LINEDOWN = 1, SB_LINERIGHT = 1,
    SB_PAGEUP = 2, SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6, SB_LEFT = 6,
    SB_BOTTOM = 7, SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// Which fields of SScrollInfo a call reads or writes.
enum : unsigned {
    SIF_RANGE = 0x01,
    SIF_PAGE = 0x02,
    SIF_POS = 0x04,
    SIF_DISABLENOSCROLL = 0x08,  // when everything fits, keep the bar visible but greyed
    SIF_TRACKPOS = 0x10,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

struct SScrollInfo {
    unsigned fMask = 0;
    int nMin = 0;
    int nMax = 0;
    unsigned nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;  // where the thumb is while the user drags it

    // Takes over the fields that info's mask names, as a scroll bar does when it is set.
    void TakeMasked(const SScrollInfo& info)
    {
        if (info.fMask & SIF_RANGE) {
            nMin = info.nMin;
            nMax = info.nMax;
        }
        if (info.fMask & SIF_PAGE)
            nPage = info.nPage;
        if (info.fMask & SIF_POS)
            nPos = info.nPos;
    }
};

// Key-state flags passed with mouse messages.
enum : unsigned { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08 };

// The cursors a view asks for.
enum class EViewCursor {
    Arrow,   // over the selection: it can be dragged
    IBeam,   // over text
    Margin,  // over the left margin: clicking selects lines (a right-pointing arrow)
};

class CViewWindow {
public:
    virtual ~CViewWindow() = default;

    // Client area, with (0, 0) at its top-left corner.
    virtual CRect GetClientRect() const = 0;

    // The extent of the text "X" in the font: cx is the cell width, cy the row height.
    virtual CSize MeasureFont(const SLogFont& font) = 0;

    // Marks a rectangle (null: the whole client area) for repainting; bErase asks for the
    // background to be cleared first.
    virtual void InvalidateRect(const CRect* pRect, bool bErase) = 0;
    // Moves the pixels of pScroll (null: the whole client area) by (dx, dy) and marks the
    // uncovered part for repainting.
    virtual void ScrollWindow(int dx, int dy, const CRect* pScroll) = 0;
    // Paints what is marked now, before returning.
    virtual void UpdateWindow() = 0;

    // Scroll bars (nBar is SB_HORZ or SB_VERT). GetScrollInfo fills the fields named in
    // info.fMask; SetScrollInfo applies them.
    virtual bool GetScrollInfo(int nBar, SScrollInfo& info) = 0;
    virtual void SetScrollInfo(int nBar, const SScrollInfo& info, bool bRedraw) = 0;

    // The text caret: a solid block of the given size at a client position.
    virtual void CreateSolidCaret(int cx, int cy) = 0;
    virtual void SetCaretPos(CPoint pt) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;

    // Mouse capture: while held, mouse moves and the button release arrive even outside
    // the window.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;

    // Timers call the view's OnTimer(nId) every nElapse ms until killed; with nElapse 0,
    // whenever the window has no other events to handle. SetTimer returns the id, 0 when
    // no timer could be made.
    virtual unsigned SetTimer(unsigned nId, unsigned nElapse) = 0;
    virtual void KillTimer(unsigned nId) = 0;

    virtual void SetCursor(EViewCursor cursor) = 0;
    // The mouse position now, in client coordinates (may lie outside the client area).
    virtual CPoint GetCursorPos() const = 0;
    // Whether a key (VK_SHIFT, VK_CONTROL, ...) is held down now.
    virtual bool IsKeyDown(unsigned vk) const = 0;

    // Runs the platform's modal drag loop with text (UTF-8, offered as text/plain) and
    // returns the drop effect the target chose (1 copy, 2 move), or 0 when the drag was
    // cancelled or refused. A window that cannot drag returns 0 at once.
    virtual int DoDragDrop(std::string_view text, int nAllowedEffects) { return 0; }

    // Drops onto this window go to pTarget (not owned) until revoked. False when the window
    // accepts no drops.
    virtual bool RegisterDropTarget(CDropTarget* pTarget) { return false; }
    virtual void RevokeDropTarget() {}
    // The caret that shows where dragged text would land: grey, otherwise as a solid one.
    virtual void CreateGrayCaret(int cx, int cy) { CreateSolidCaret(cx, cy); }
};
