#pragma once

#include "buffer/CBufferView.h"
#include "editor/SearchPattern.h"
#include "platform/CAcceleratorTable.h"
#include "platform/CCanvas.h"
#include "platform/CCmdTarget.h"
#include "platform/CPoint.h"
#include "platform/CPrintDC.h"
#include "platform/CRect.h"
#include "platform/CViewWindow.h"
#include "syntax/ColorRun.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CClipboard;
class CCrystalTextBuffer;
class CDialogRunner;
class CProfile;
class CProgressIndicator;
class CPromptService;
class CUpdateContext;

// The application's services that find, replace and printing use. Any may be null: then nothing is
// read or stored, told or asked.
struct SEditorServices {
    CProfile* pProfile = nullptr;
    CPromptService* pPrompts = nullptr;
    CDialogRunner* pDialogs = nullptr;
    CProgressIndicator* pProgress = nullptr;
    CPrintService* pPrinting = nullptr;  // Print and Print Preview
};

// What a drop may do with dragged text.
enum : int { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2 };

// The window that shows one text buffer in a fixed-pitch grid of character cells: layout,
// coordinates, scrolling, painting with colour runs and the margin, caret, selection by keys
// and mouse. It talks to its window only through CViewWindow and paints on a CCanvas, so a
// test drives it with a fake window.
//
// Text positions are byte indexes; a screen column counts display cells (a tab runs to the
// next stop, an East Asian wide character takes two cells, any other character or invalid
// byte one). Positions the view computes never fall inside a multi-byte character.
//
// The host calls the On* handlers below with the window's events; OnCreate hands the view
// its window, OnDestroy takes it away again.
class CCrystalTextView : public CCmdTarget, public CBufferView, public CPrintableView {
public:
    CCrystalTextView();
    ~CCrystalTextView() override;
    CCrystalTextView(const CCrystalTextView&) = delete;
    CCrystalTextView& operator=(const CCrystalTextView&) = delete;

    // ---- Host hooks -----------------------------------------------------------------
    // The window now exists; pWnd stays valid until OnDestroy returns. Returns 0, or -1
    // when the window cannot be used.
    virtual int OnCreate(CViewWindow* pWnd);
    virtual void OnInitialUpdate();
    virtual void OnSize(int cx, int cy);
    virtual void OnVScroll(int nSBCode, int nPos);
    virtual void OnHScroll(int nSBCode, int nPos);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // The mouse is over the client area: sets the cursor; returns true (handled).
    virtual bool OnSetCursor();
    virtual void OnDestroy();
    // Paints every row that meets rcClip (client coordinates).
    virtual void OnDraw(CCanvas& dc, const CRect& rcClip);
    virtual void OnSysColorChange();
    virtual void OnLButtonDown(unsigned nFlags, CPoint point);
    virtual void OnMouseMove(unsigned nFlags, CPoint point);
    virtual void OnLButtonUp(unsigned nFlags, CPoint point);
    virtual void OnLButtonDblClk(unsigned nFlags, CPoint point);
    // After this returns the host shows the context menu, if any.
    virtual void OnRButtonDown(unsigned nFlags, CPoint point);
    virtual void OnTimer(unsigned nIDEvent);
    // A key press (VK_* and FSHIFT | FCONTROL | FALT) before the frame sees it: a key of
    // the editor table 22901 becomes its command and is consumed (returns true).
    virtual bool PreTranslateKey(unsigned vk, unsigned mods);
    // Typed text in UTF-8 (a key's text or an input-method commit) for keys the table did
    // not take. A view that takes none leaves such keys to the frame, like any unused key.
    virtual bool TakesTypedText() const { return false; }
    virtual void OnCharText(std::string_view text) {}
    // Input-method text being composed at the caret (UTF-8; empty: none), with the
    // composing cursor as a byte offset into it. It is shown inside the caret's line, the
    // rest of the line moved aside, and kept in view; the document does not change.
    // highlights: byte ranges of text that the input method asks to stand out (the segment
    // being converted), drawn in the selection's colours.
    void SetComposition(std::string_view text, int nCursorBytes,
                        std::vector<std::pair<int, int>> highlights = {});
    const std::string& Composition() const { return m_strComposition; }
    // The input method's final text: typed as one word (the edit view inserts it).
    virtual void OnCompositionCommit(std::string_view text) { SetComposition({}, 0); }
    // A composition starts (true), or ends, committed or not (false).
    virtual void OnCompositionStateChange(bool bComposing) {}
    // Where commands of translated keys go: by default this view's own handlers. The host
    // sets its router here so that commands the view does not handle reach the document,
    // frame and application.
    void SetCommandSink(std::function<void(UINT)> sink) { m_commandSink = std::move(sink); }

    // ---- Buffer ---------------------------------------------------------------------
    void OnBufferChange(CBufferView* pSource, CUpdateContext* pContext, std::uint32_t dwFlags,
                        int nLineIndex) override;
    void AfterEdit(int nAction, std::string_view text) override {}
    virtual void ResetViewState();
    void BindBuffer();
    virtual CCrystalTextBuffer* FindTextBuffer() { return nullptr; }
    CCrystalTextBuffer* GetBuffer() const { return m_pBuffer; }
    CViewWindow* GetWindow() const { return m_pWnd; }

    // ---- Line queries ---------------------------------------------------------------
    // A line outside the text answers as an empty one without a buffer: length 0, no
    // characters, no flags.
    virtual int LineTotal() const;
    virtual int LineLengthAt(int nLine) const;
    virtual int LineColumnsAt(int nLine);
    virtual const char* LineTextAt(int nLine) const;
    virtual std::uint32_t LineFlagsAt(int nLine) const;
    virtual void CopyRange(CPoint ptFrom, CPoint ptTo, std::string& text) const;
    std::string_view LineView(int nLine) const;
    bool HasLine(int nLine) const;

    // ---- Clipboard and drag source ----------------------------------------------------
    // The system clipboard the view copies to and pastes from; without one, nothing is
    // copied and nothing can be pasted.
    void SetClipboard(CClipboard* pClipboard) { m_pClipboard = pClipboard; }
    virtual bool ClipboardHasText();
    // Replaces the clipboard's content with text; false for an empty text or a refusal.
    virtual bool CopyTextToClipboard(std::string_view text);
    // The clipboard's text with its line breaks as the buffer knows them; text is left
    // untouched on failure.
    virtual bool ReadTextFromClipboard(std::string& text);
    // Copy and Cut: the range goes to the clipboard joined by CR LF. When its lines hold CR
    // bytes of their own, where the breaks lie is remembered with the text, so that pasting
    // that same text in this program gives back the same lines. False as
    // CopyTextToClipboard.
    bool CopyRangeToClipboard(CPoint ptFrom, CPoint ptTo);
    // The clipboard's text for a paste. bExactBreaks: it is text copied here whose breaks
    // are lineBreaks (offsets of the CR LF pairs between its lines); otherwise the text is
    // ReadTextFromClipboard's and breaks by the insertion rule.
    struct SPasteText {
        std::string text;
        std::vector<std::size_t> lineBreaks;
        bool bExactBreaks = false;
    };
    bool ReadPasteText(SPasteText& paste);
    // The selected text for a drag, remembering its range in m_ptDragFrom / m_ptDragTo;
    // false when nothing is selected.
    virtual bool BuildDragData(std::string& text);
    virtual int AllowedDragEffects();
    virtual void DragFinished(int nEffect);
    void OnEditCopy();

    // ---- Bookmarks (flags of the buffer's lines, so every view of it shares them) -------
    void OnToggleBookmark(UINT nID);  // ID_EDIT_BM_TOGGLE_0 + n
    void OnGoBookmark(UINT nID);      // ID_EDIT_BM_JUMP_0 + n
    void OnClearBookmarks();
    void OnToggleMark();
    void OnNextMark();
    void OnPrevMark();
    void OnClearAllMarks();
    // Caret at the start of nLine, no selection, scrolled into view: where every jump ends.
    void GoToLineStart(int nLine);

    // ---- Find ---------------------------------------------------------------------------
    void SetServices(const SEditorServices& services) { m_services = services; }
    const SEditorServices& Services() const { return m_services; }
    // Looks for text in the block ptBlockBegin .. ptBlockEnd from ptStart (SRCH_* flags);
    // bWrap allows one restart from the other end. ptFound gets the match's start. Reads
    // the text only through LineTotal, LineLengthAt and LineTextAt; moves nothing.
    bool SearchRange(std::string_view text, CPoint ptStart, CPoint ptBlockBegin,
                     CPoint ptBlockEnd, std::uint32_t dwFlags, bool bWrap, CPoint& ptFound);
    // Offset of the first accepted occurrence of what in where, or -1.
    static int LocateSubstring(std::string_view where, std::string_view what, bool bWholeWord);
    // Selects nLength bytes from ptFound, caret at their end, scrolled into view.
    void SelectFoundText(CPoint ptFound, int nLength);
    // "Cannot find string\"%s\"" in an OK message box.
    void ReportNotFound(std::string_view text);
    void OnEditFind();
    void OnEditRepeat();
    void OnEditRepeatReverse();

    // ---- Layout ---------------------------------------------------------------------
    // The left margin: 60 pixels, wider when the last line's number and a blank cell after
    // it do not fit in that; a 1-pixel strip when the margin is hidden.
    int MarginWidth();
    static int MarginWidthFor(int nLineCount, int cxChar);
    static constexpr int MARGIN_WIDTH = 60;
    int ColumnOfChar(int nLine, int nCharIndex);
    int CharAtColumn(int nLine, int nColumn);
    CPoint CharAtClientPoint(CPoint point);
    CPoint ClientPointOfChar(CPoint pos);
    int VisibleLineCount();
    int VisibleColumnCount();
    int WidestLineColumns();
    void MeasureFont();
    const SLogFont& FontFor(bool bItalic, bool bBold);
    int LineHeight();  // m_cyLine, measured on first need
    int CharWidth();   // m_cxChar, measured on first need
    void SetTextFont(const SLogFont& lf);
    const SLogFont& TextFont() const { return m_lfText; }

    // ---- Scrolling ------------------------------------------------------------------
    void ScrollToFirstLine(int nLine, bool bUpdateScrollBar);
    void ScrollToFirstColumn(int nColumn, bool bUpdateScrollBar);
    void UpdateVScrollBar(bool bPositionOnly);
    void UpdateHScrollBar(bool bPositionOnly);
    void ScrollIntoView(CPoint pos);
    int FirstLine() const { return m_nFirstLine; }
    int FirstColumn() const { return m_nFirstColumn; }

    // ---- Caret and selection --------------------------------------------------------
    void RefreshCaret();
    // A caret as wide as the character under it rather than a bar.
    virtual bool UsesBlockCaret() const { return false; }
    void PlaceCaret(CPoint pos);
    void OrderSelection();
    void GetOrderedSelection(CPoint& ptFirst, CPoint& ptLast);
    bool PointInSelection(CPoint pos) const;
    void SelectRange(CPoint ptFrom, CPoint ptTo);
    void RepaintLines(int nFirst, int nLast);
    CPoint Caret() const { return m_ptCaret; }
    CPoint SelFrom() const { return m_ptSelFrom; }
    CPoint SelTo() const { return m_ptSelTo; }
    CPoint SelPivot() const { return m_ptSelPivot; }
    bool HasFocus() const { return m_bHasFocus; }
    bool IsMouseSelecting() const { return m_bMouseSelecting; }

    // ---- Movement -------------------------------------------------------------------
    void CaretLeft(bool bExtend);
    void CaretRight(bool bExtend);
    void CaretWordLeft(bool bExtend);
    void CaretWordRight(bool bExtend);
    void CaretUp(bool bExtend);
    void CaretDown(bool bExtend);
    void CaretPageUp(bool bExtend);
    void CaretPageDown(bool bExtend);
    void CaretHome(bool bExtend);
    void CaretLineEnd(bool bExtend);
    void CaretTextStart(bool bExtend);
    void CaretTextEnd(bool bExtend);
    void ScrollOneLineUp();
    void ScrollOneLineDown();
    void SelectWholeText();
    // Selects line nLine (clamped to the text) with the caret at its start, scrolled into
    // view: where a compiler message leads.
    void SelectWholeLine(int nLine);
    CPoint WordStartFrom(CPoint pos);
    CPoint WordEndFrom(CPoint pos);

    // ---- Painting and colouring -----------------------------------------------------
    virtual COLORREF ColorOfIndex(int nColorIndex) const;
    virtual void LineColorOverride(int nLine, int& crBack, int& crText, bool& bFillToEnd) const;
    virtual bool IsItalicIndex(int nColorIndex) const { return false; }
    virtual bool IsBoldIndex(int nColorIndex) const { return false; }
    virtual void PaintLine(CCanvas& dc, const CRect& rc, int nLine);
    virtual void PaintMargin(CCanvas& dc, const CRect& rc, int nLine);
    // The composition at ptOrigin, underlined; ptOrigin moves past it.
    void PaintComposition(CCanvas& dc, CPoint& ptOrigin, const CRect& rcClip);
    // Splits a line into colour runs, starting in dwState, and returns the state at its
    // end. pRuns is null when only the state is wanted; otherwise it has room for three
    // runs per byte of the line and nRunCount counts the runs in it. This view colours
    // nothing.
    virtual std::uint32_t ColorizeLine(std::uint32_t dwState, int nLine, SColorRun* pRuns,
                                       int& nRunCount);
    std::uint32_t GetLineEndState(int nLine);
    // The colouriser state at the start of nLine (0 for the first line).
    std::uint32_t LineStartState(int nLine);

    // ---- Work after the first frame -------------------------------------------------
    // The states of the whole text and the width of every line are found after the first
    // frame, a slice at a time from the idle timer, so that no input waits for them. One
    // slice does at least one chunk and stops once budget has passed; true while work is
    // left.
    bool RunIdleSlice(std::chrono::microseconds budget);
    bool IdleWorkLeft() const;
    static constexpr unsigned TIMER_IDLE_PASS = 1002;
    static constexpr std::chrono::microseconds IDLE_SLICE_BUDGET{4000};
    static constexpr int CHECKPOINT_LINES = 1024;
    void ExpandTabs(int nLine, int nOffset, int nCount, std::string& result);

    // ---- Printing ---------------------------------------------------------------------
    // Plain text pages: no colours, no margin; tabs as on screen; long lines wrap at word
    // boundaries inside the margins of "CrystalEdit\PageSetup"; an optional header band and
    // the footer "Page %d/%d". A layout is made by the first OnPrint of a job and released
    // by OnEndPrinting, so each job sees the current text and margins.
    void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) override;
    void OnPrepareDC(CPrintDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CPrintDC& dc, CPrintInfo& info) override;
    void OnEndPrinting(CPrintDC& dc, CPrintInfo& info) override;
    void PaginateForPrint(CPrintDC& dc, CPrintInfo& info);
    int PrintedLineHeight(CPrintDC& dc, int nLine);
    virtual void DrawPageHeader(CPrintDC& dc, int nPage);
    virtual void DrawPageFooter(CPrintDC& dc, int nPage);
    virtual void PageHeaderText(int nPage, std::string& text);
    virtual void PageFooterText(int nPage, std::string& text);
    // Page setup: the margins dialog; OK stores them for the next job.
    void OnFilePageSetup();

    // Shows or hides the left margin (see MarginWidth).
    void SetShowMargin(bool bShow);
    bool GetShowMargin() const { return m_bShowMargin; }
    int TabWidth() const { return m_nTabWidth; }

    // Autoscroll timer id while the mouse selects.
    static constexpr unsigned TIMER_AUTOSCROLL = 1001;
    // Resource id of the margin cursor.
    static constexpr UINT IDC_MARGIN_CURSOR = 22900;

protected:
    // Called when the mouse moves after a press inside the selection: runs the drag of
    // the selected text.
    virtual void BeginTextDrag();
    // Sibling-pane scrolling: views never sit in a splitter, so these do nothing.
    virtual void NotifySiblingPanes(bool bVertical) {}
    virtual void FollowSiblingScroll(CCrystalTextView* pSource, bool bVertical) {}

    void PaintTextSegment(CCanvas& dc, CPoint& ptOrigin, const CRect& rcClip,
                          const char* pszText, int nOffset, int nCount);
    void PaintSegmentWithSelection(CCanvas& dc, CPoint& ptOrigin, const CRect& rcClip,
                                   const char* pszText, int nOffset, int nCount, int nLine);

    // The end of line nLine in the mouse's sense: the start of the next line, or the end of
    // the last line.
    CPoint LineEndForMouse(int nLine) const;
    CPoint BoundaryAtPoint(CPoint point);
    void StartMouseSelecting(bool bWords, bool bLines);
    void FinishMove(bool bExtend);
    void MoveCaretLines(int nDelta, bool bExtend);
    void WholeWordsBetween(CPoint ptPivot, CPoint ptTo, CPoint& ptStart, CPoint& ptEnd);
    bool SelectionEmpty();
    CPoint ClampToText(CPoint pos) const;
    void RunCommand(UINT nId);
    void RegisterClipboardCommands();
    void RegisterFindCommands();
    void RegisterBookmarkCommands();
    void RegisterPrintCommands();
    void UpdateCaretIndicator(CCmdUI& ui);
    void UpdateLineEndingIndicator(CCmdUI& ui);

    int MeasureLineColumns(int nLine) const;

    // Checkpoint upkeep (CCrystalTextViewCheckpoints.cpp).
    void EnsureCheckpoints();
    void ForgetCheckpoints();
    int CheckpointOfLine(int nLine) const;  // the last one at or before nLine
    int ChunkEnd(int nCheckpoint) const;    // one past the chunk's last line
    // Follows a change of line nLine's text after which lines came or went right after it
    // (as many as the line count changed by).
    void FollowTextChange(int nLine);
    // The state at the end of chunk k, from its checkpoint's state.
    std::uint32_t WalkChunkState(int k);
    // Makes the states right up to and including checkpoint k.
    void ValidateStatesThrough(int k);
    void MeasureChunk(int k);
    void MeasureVisibleChunks();
    int WidestOfChunks() const;
    // Starts or stops the idle timer as work is left or not.
    void ScheduleIdleWork();

    // Repainting after edits (CCrystalTextView.cpp): the state each row on screen was
    // painted with, by line, tells whether the rows below an edited line still show the
    // right colours.
    void RememberPaintedState(int nLine, std::uint32_t dwState);
    bool PaintedState(int nLine, std::uint32_t& dwState) const;
    // Rows that go off screen, or whose pixels may go, forget their state: a row can only
    // be compared with what it still shows.
    void KeepPaintedStatesIn(int nFirst, int nEnd);
    int RowsShown();  // the last one may be cut by the window's bottom edge
    // Whether, after the change of line nLine that dwFlags describe, the rows below it show
    // what they should (only the line's own row needs painting).
    bool RowsBelowStayRight(std::uint32_t dwFlags, int nLine);
    // A margin that must widen or narrow after the line count changed moves the text.
    void FollowMarginWidth();

public:
    // ---- Fields ---------------------------------------------------------------------
    // The remembered search (find).
    bool m_bSearchRemembered = false;
    std::uint32_t m_nSearchFlags = 0;
    std::optional<std::string> m_pszSearchText;

    bool m_bCaretSuppressed = false;  // the drop target shows its own point
    int m_cyLine = -1;
    int m_cxChar = -1;
    int m_nTabWidth = 4;
    bool m_bShowMargin = true;
    int m_nVisibleLines = -1;
    int m_nVisibleColumns = -1;
    int m_nWidestLine = -1;
    int m_nWantedColumn = -1;
    bool m_bHasFocus = false;
    CPoint m_ptSelPivot;
    SLogFont m_lfText;
    std::array<std::optional<SLogFont>, 4> m_apFontCache;  // index bold + 2 * italic

    // The text in chunks of about CHECKPOINT_LINES lines, each starting at a checkpoint that
    // holds the colour state at its first line and the width of its widest line. Painting
    // colours forward from the checkpoint at or before the first row; an edit touches only
    // the checkpoints of its chunk. See docs/architecture.md.
    struct SCheckpoint {
        int nLine = 0;                // the chunk's first line
        std::uint32_t dwState = 0;    // colouriser state at the start of nLine
        // dwState is what the previous checkpoint's state gives over the chunk between them
        // as the text is now. The states are right up to the first checkpoint without it.
        bool bDerived = false;
        int nWidest = -1;             // columns of the chunk's widest line; -1 = not measured
        int nWidestAt = 0;            // that line, relative to nLine
    };
    std::vector<SCheckpoint> m_checkpoints;  // by line; empty until first needed
    int m_nCheckpointLines = 0;              // the line count they describe
    int m_nStatesValid = 0;                  // checkpoints [0, this) hold right states
    int m_nWidthsUnknown = 0;                // checkpoints with nWidest < 0
    // Until every chunk has been measured once, the widest line is an estimate that only
    // grows (the widest line measured so far).
    bool m_bWidthsExact = false;
    int m_nWidestEstimate = 0;
    bool m_bIdleTimer = false;
    int m_nWidthScan = 0;     // where the idle pass looks for the next unmeasured chunk
    int m_nHScrollWidest = -1;  // the range the horizontal bar was last given
    // States at the start of single lines, so that a repaint starts at the top row and rows
    // painted top to bottom colour each line once: [0] the top row's, [1] the last asked.
    struct SStateCursor {
        int nLine = -1;  // -1: none
        std::uint32_t dwState = 0;
    };
    std::array<SStateCursor, 2> m_stateCursors;
    // Slot nLine % size: the state row nLine was last painted in (nLine -1: none). Holds
    // more slots than rows on screen, so rows in view never share one.
    std::vector<SStateCursor> m_paintedStates;
    // The lines changed by notices whose repaint waits for the closing one (-1: none).
    int m_nBatchFirst = -1;
    int m_nBatchLast = -1;
    int m_nMarginShown = -1;   // the margin width of the last paint

    bool m_bDragPending = false;
    bool m_bDragSourceActive = false;
    bool m_bMouseSelecting = false;
    bool m_bSelectingWords = false;
    bool m_bSelectingLines = false;
    unsigned m_nScrollTimer = 0;
    CPoint m_ptOrderedSelStart;
    CPoint m_ptOrderedSelEnd;
    CPoint m_ptCaret;
    CPoint m_ptSelFrom;
    CPoint m_ptSelTo;
    bool m_bMarksPresent = false;
    CCrystalTextBuffer* m_pBuffer = nullptr;
    const CAcceleratorTable* m_hEditorAccel = nullptr;
    bool m_bFreezeHScroll = false;
    CPoint m_ptDragFrom;
    CPoint m_ptDragTo;
    bool m_bKeepSelectionShown = false;
    std::string m_strComposition;
    int m_nCompositionCursor = 0;
    std::vector<std::pair<int, int>> m_compositionHighlights;
    int m_nComposeEndX = 0; // painting: where the pre-edit ended on its row
    bool m_bNoDragDrop = false;
    bool m_bHeaderOn = false;
    bool m_bFooterOn = true;
    // The print job's layout and font (see OnPrint).
    int m_nPageCount = 0;
    std::vector<int> m_pnPageStarts;  // entry k: the first line of page k + 1; empty: no layout
    std::unique_ptr<SLogFont> m_pPrinterFont;
    int m_nPrintRowHeight = 0;
    CRect m_rcPageRect;
    CRect m_rcTextArea;
    int m_nFirstLine = 0;
    int m_nFirstColumn = 0;

protected:
    CViewWindow* m_pWnd = nullptr;
    CClipboard* m_pClipboard = nullptr;
    SEditorServices m_services;
    std::function<void(UINT)> m_commandSink;

    // Painting state of the row being drawn (what a device context would hold).
    COLORREF m_crPaintBack = 0;
    COLORREF m_crPaintText = 0;
    const SLogFont* m_pPaintFont = nullptr;
    int m_nPaintLeft = 0;  // client x of column 0 of the row being painted
    std::vector<SColorRun> m_runScratch;
    std::string m_strScratch;
};
