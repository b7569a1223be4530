#pragma once

// The Qt window of one text view. It holds none of the view's behaviour: it gives the view
// its window services (CViewWindow) and turns Qt's events into the view's handlers. The
// caret is drawn here, on top of what the view paints.

#include "platform/CViewWindow.h"
#include "platform/qt/CQtClipboard.h"
#include "platform/qt/CQtFontCache.h"
#include "platform/qt/CQtMarginIcons.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCursor>

#include <functional>
#include <map>
#include <optional>
#include <string_view>

class CCrystalTextView;
class CDropTarget;
class QMimeData;
class QScrollBar;

class CTextViewWidget final : public QAbstractScrollArea, public CViewWindow {
    Q_OBJECT

public:
    explicit CTextViewWidget(QWidget* parent = nullptr);
    ~CTextViewWidget() override;
    CTextViewWidget(const CTextViewWidget&) = delete;
    CTextViewWidget& operator=(const CTextViewWidget&) = delete;

    // Gives the view this window (OnCreate, OnInitialUpdate, OnSize) and the system
    // clipboard; a view that takes typed text gets it unless a handler is set. The view
    // is not owned; it must outlive the widget or be detached first.
    bool AttachView(CCrystalTextView* pView);
    // Takes the window away from the view (OnDestroy).
    void DetachView();
    CCrystalTextView* View() const { return m_pView; }

    // Typed text and input-method commits, as UTF-8, for keys the view's table did not
    // take, instead of the view's OnCharText. Without a handler, and with a view that takes
    // no typed text, such keys go on to the parent like any unused key.
    using TextInputHandler = std::function<void(std::string_view utf8)>;
    void SetTextInputHandler(TextInputHandler handler) { m_textInput = std::move(handler); }
    // Shows the context menu after the right button went down (global position).
    using ContextMenuHandler = std::function<void(const QPoint& globalPos)>;
    void SetContextMenuHandler(ContextMenuHandler handler) { m_contextMenu = std::move(handler); }

    // Files dragged onto the view (text/uri-list): they are for whoever opens files, never
    // text for the view. Without a handler the drag goes on to the parent.
    using FileDropHandler = std::function<void(const QMimeData& data)>;
    void SetFileDropHandler(FileDropHandler handler) { m_fileDrop = std::move(handler); }
    // While dragged text rests over the view, its drop target is asked to scroll this often.
    static constexpr int kDragScrollMs = 50;

    // The caret drawn grey: it shows where dragged text would be dropped.
    void SetCaretGrey(bool bGrey);

    // What the window shows now, for checks and for the input method.
    bool IsCaretVisible() const { return m_bCaretShown && m_caretSize.width() > 0; }
    QRect CaretRect() const { return QRect(m_caretPos, m_caretSize); }
    bool IsCaretBlinkOn() const { return m_bBlinkOn; }
    bool IsTimerRunning(unsigned nId) const;
    bool HasCapture() const { return m_bCapture; }
    EViewCursor CurrentCursor() const { return m_cursor; }
    // The fonts and icons this window paints with (a canvas outside paintEvent uses them).
    CQtFontCache& Fonts() { return m_fonts; }
    CQtMarginIcons& Icons() { return m_icons; }

    // ---- CViewWindow ------------------------------------------------------------------
    CRect GetClientRect() const override;
    CSize MeasureFont(const SLogFont& font) override;
    void InvalidateRect(const CRect* pRect, bool bErase) override;
    void ScrollWindow(int dx, int dy, const CRect* pScroll) override;
    void UpdateWindow() override;
    bool GetScrollInfo(int nBar, SScrollInfo& info) override;
    void SetScrollInfo(int nBar, const SScrollInfo& info, bool bRedraw) override;
    void CreateSolidCaret(int cx, int cy) override;
    void SetCaretPos(CPoint pt) override;
    void ShowCaret() override;
    void HideCaret() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    unsigned SetTimer(unsigned nId, unsigned nElapse) override;
    void KillTimer(unsigned nId) override;
    void SetCursor(EViewCursor cursor) override;
    CPoint GetCursorPos() const override;
    bool IsKeyDown(unsigned vk) const override;
    // Drags text/plain (UTF-8) out of the window; Ctrl asks the target for a copy.
    int DoDragDrop(std::string_view text, int nAllowedEffects) override;
    bool RegisterDropTarget(CDropTarget* pTarget) override;
    void RevokeDropTarget() override;
    void CreateGrayCaret(int cx, int cy) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QScrollBar* Bar(int nBar) const;
    void OnBarAction(int nBar, int action);
    void OnBarReleased(int nBar);
    void SendScroll(int nBar, int nCode, int nPos);
    // Where input events leave the modifier and button state the view may ask for.
    void NoteInput(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
    void NoteMouse(const QMouseEvent* e);
    unsigned MouseFlags() const;
    bool WantsKey(const QKeyEvent* e) const;
    bool TakesTypedText() const;
    void InvalidateCaret();
    void RestartBlink();
    void SendText(const QString& text);
    void PaintCaret(QPainter& painter);
    QVariant SurroundingQuery(Qt::InputMethodQuery query) const;
    // The drop target's answer given to the event: the copy or move it asked for, limited
    // to what the source allows.
    void AnswerDrag(QDropEvent* e, int nEffect);
    void NoteDrag(const QDropEvent* e);
    void EndDrag();

    CCrystalTextView* m_pView = nullptr;
    CQtFontCache m_fonts;
    CQtMarginIcons m_icons;
    TextInputHandler m_textInput;
    CQtClipboard m_clipboard;
    ContextMenuHandler m_contextMenu;

    SScrollInfo m_bars[2];  // as the view last set them (positions clamped), by SB_HORZ/VERT
    QSize m_lastSize;

    // The caret.
    QPoint m_caretPos;
    QSize m_caretSize;
    bool m_bCaretShown = false;
    bool m_bCaretGrey = false;
    bool m_bBlinkOn = true;
    QBasicTimer m_blinkTimer;

    // Timers the view asked for, by the view's id.
    std::map<unsigned, QBasicTimer> m_timers;

    bool m_bCapture = false;
    EViewCursor m_cursor = EViewCursor::IBeam;
    std::optional<QCursor> m_marginCursor;
    QPoint m_lastMouse;
    bool m_bMouseKnown = false;
    // Drops.
    CDropTarget* m_pDropTarget = nullptr;
    FileDropHandler m_fileDrop;
    bool m_bTextDragInside = false;
    bool m_bFileDragInside = false;
    int m_nDragEffect = 0;
    CPoint m_dragPoint;
    unsigned m_nDragKeys = 0;
    QBasicTimer m_dragScrollTimer;

    Qt::KeyboardModifiers m_mods;
    Qt::MouseButtons m_buttons;
    int m_wheelRemainderV = 0;
    int m_wheelRemainderH = 0;
};
