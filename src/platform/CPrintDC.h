#pragma once

// Printing as a view sees it: a printer context that measures and draws plain text, the
// state of one print job, and the calls the platform's print loop makes on a view. The
// toolkit implements the context and the loop; tests use a fake context with fixed cells.

#include "platform/CPoint.h"
#include "platform/CRect.h"
#include "platform/CSize.h"
#include "platform/CViewWindow.h"

#include <string>
#include <string_view>

// Text drawing formats.
enum : unsigned {
    DT_TOP = 0x0000,
    DT_CENTER = 0x0001,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
};

// Device capabilities.
enum : int { LOGPIXELSX = 88, LOGPIXELSY = 90 };

// One print job or preview, as the print loop passes it to the view.
struct CPrintInfo {
    bool m_bPreview = false;
    bool m_bContinuePrinting = true;  // the view clears it when the page asked for does not exist
    unsigned m_nCurPage = 1;          // 1-based
    CRect m_rectDraw;                 // the page's drawing area, logical units
};

// A printer context. Logical units are device pixels, y growing downwards. Text is laid
// out on a cell grid as on screen (utf8cells): every character in its own cells, the cell
// being the extent of "X" in the selected font; DT_WORDBREAK wraps by PrintRows, so what
// DT_CALCRECT counts is exactly what drawing prints.
class CPrintDC {
public:
    virtual ~CPrintDC() = default;

    virtual int GetDeviceCaps(int nIndex) const = 0;
    // The same capability of the screen the view is shown on (what the printed text is
    // scaled against).
    virtual int GetScreenDeviceCaps(int nIndex) const = 0;
    // Selects a font for the text that follows; null selects the device's default font.
    // False when the font cannot be made (the selection is then unchanged).
    virtual bool SelectFont(const SLogFont* pFont) = 0;
    virtual CSize GetTextExtent(std::string_view text) = 0;
    // Draws UTF-8 text (no tabs) in rc, clipped to it, or with DT_CALCRECT only measures:
    // rc.bottom (and rc.right for a single line) then tell the extent. Returns the height.
    virtual int DrawText(std::string_view text, CRect& rc, unsigned nFormat) = 0;
    // Hundredths of a millimetre to logical units.
    virtual CPoint HIMETRICtoLP(CPoint pt) const = 0;
};

// The calls the platform's print loop makes on a view, in its order: OnBeginPrinting once,
// then for each page OnPrepareDC (which may end the job) and OnPrint, then OnEndPrinting.
class CPrintableView {
public:
    virtual ~CPrintableView() = default;
    virtual void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) = 0;
    virtual void OnPrepareDC(CPrintDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void OnPrint(CPrintDC& dc, CPrintInfo& info) = 0;
    virtual void OnEndPrinting(CPrintDC& dc, CPrintInfo& info) = 0;
    // The name of what is printed (a document's title): the job's name, and the name a
    // printed file is offered under. Empty when it has none.
    virtual std::string PrintJobName() const { return {}; }
};

// The platform's printing commands: Print (with or without the print dialog) and Print
// Preview of a view.
class CPrintService {
public:
    virtual ~CPrintService() = default;
    virtual void OnFilePrint(CPrintableView& view, bool bShowDialog) = 0;
    virtual void OnFilePrintPreview(CPrintableView& view) = 0;
};
