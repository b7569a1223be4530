#include "host/CTextViewWidget.h"

#include "editor/CCrystalTextView.h"
#include "host/CQtDropData.h"
#include "host/CViewCursors.h"
#include "host/FrameTiming.h"
#include "host/QtKeyMap.h"
#include "platform/qt/CQtCanvas.h"
#include "platform/CDropTarget.h"
#include "platform/Utf8Cells.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QRect ToQRect(const CRect& rc) { return QRect(rc.left, rc.top, rc.Width(), rc.Height()); }

CPoint ToCPoint(const QPointF& p)
{
    // Floor, not round: a pixel position names the pixel the pointer is in.
    return CPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

// Text that a key press types: printable characters, or the line break of Return/Enter.
// Other control characters (Escape, Ctrl combinations) are keys for the frame, not text.
bool IsTypedText(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (text == QLatin1String("\r"))
        return true;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

} // namespace

CTextViewWidget::CTextViewWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Both bars are always there; a bar whose content fits is greyed, not hidden, so the
    // text never jumps when a line grows past the window.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Every paint covers every pixel it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Files dropped here are opened even when the view takes no text.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    for (int nBar : {SB_HORZ, SB_VERT}) {
        QScrollBar* bar = Bar(nBar);
        bar->setRange(0, 0);
        bar->setEnabled(false);
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, nBar](int action) { OnBarAction(nBar, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, nBar] { OnBarReleased(nBar); });
    }
}

CTextViewWidget::~CTextViewWidget() { DetachView(); }

bool CTextViewWidget::AttachView(CCrystalTextView* pView)
{
    DetachView();
    if (!pView)
        return false;
    if (pView->OnCreate(this) != 0)
        return false;
    m_pView = pView;
    m_pView->SetClipboard(&m_clipboard);
    m_pView->OnInitialUpdate();
    m_lastSize = viewport()->size();
    m_pView->OnSize(m_lastSize.width(), m_lastSize.height());
    if (hasFocus())
        m_pView->OnSetFocus();
    viewport()->update();
    return true;
}

void CTextViewWidget::DetachView()
{
    if (!m_pView)
        return;
    CCrystalTextView* pView = m_pView;
    pView->OnDestroy();
    pView->SetClipboard(nullptr);
    m_pView = nullptr;
    for (auto& [id, timer] : m_timers)
        timer.stop();
    m_timers.clear();
    m_bCaretShown = false;
    m_blinkTimer.stop();
    m_bCapture = false;
    EndDrag();
    viewport()->update();
}

// ---- Window services ------------------------------------------------------------------

int CTextViewWidget::DoDragDrop(std::string_view text, int nAllowedEffects)
{
    Qt::DropActions actions;
    if (nAllowedEffects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (nAllowedEffects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (!actions)
        return DROPEFFECT_NONE;
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    // Bytes that are not UTF-8 would not survive text/plain; our own views take these.
    data->setData(CQtDropData::RawTextType(), QByteArray(text.data(), qsizetype(text.size())));
    // Qt deletes the drag object itself once the drop is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    const Qt::DropAction result =
        drag->exec(actions, (actions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
    // The drag loop swallowed the button release: forget the buttons it saw down, or typed
    // characters would be taken for typing with a button held.
    NoteInput(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons());
    switch (result) {
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::CopyAction: return DROPEFFECT_COPY;
    default: return DROPEFFECT_NONE;
    }
}

CRect CTextViewWidget::GetClientRect() const
{
    const QSize s = viewport()->size();
    return CRect(0, 0, s.width(), s.height());
}

CSize CTextViewWidget::MeasureFont(const SLogFont& font)
{
    const CQtFontCache::SFontEntry& e = m_fonts.Get(font);
    return CSize(e.cxCell, e.cyCell);
}

void CTextViewWidget::InvalidateRect(const CRect* pRect, bool /*bErase*/)
{
    // Painting covers every pixel, so there is nothing to erase first.
    if (pRect)
        viewport()->update(ToQRect(*pRect));
    else
        viewport()->update();
}

void CTextViewWidget::ScrollWindow(int dx, int dy, const CRect* pScroll)
{
    // The caret's pixels must not travel with the text: repaint where it was drawn, both
    // before and after the move.
    InvalidateCaret();
    if (pScroll)
        viewport()->scroll(dx, dy, ToQRect(*pScroll));
    else
        viewport()->scroll(dx, dy);
    // The caret travels with the content it stands in, as the platform's does; the view
    // relies on that and places it again only when it moves in the text.
    if (!pScroll || ToQRect(*pScroll).contains(m_caretPos)) {
        m_caretPos += QPoint(dx, dy);
        if (hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    InvalidateCaret();
}

void CTextViewWidget::UpdateWindow()
{
    // Qt paints the marked area on its next pass through the event loop, before later
    // input is handled; forcing a synchronous repaint here would paint the screen twice
    // while a bar is dragged.
}

QScrollBar* CTextViewWidget::Bar(int nBar) const
{
    return nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
}

bool CTextViewWidget::GetScrollInfo(int nBar, SScrollInfo& info)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return false;
    const SScrollInfo& si = m_bars[nBar];
    const unsigned mask = info.fMask;
    if (mask & SIF_RANGE) {
        info.nMin = si.nMin;
        info.nMax = si.nMax;
    }
    if (mask & SIF_PAGE)
        info.nPage = si.nPage;
    if (mask & SIF_POS)
        info.nPos = si.nPos;
    if (mask & SIF_TRACKPOS)
        info.nTrackPos = Bar(nBar)->sliderPosition();
    return true;
}

void CTextViewWidget::SetScrollInfo(int nBar, const SScrollInfo& info, bool /*bRedraw*/)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return;
    SScrollInfo& si = m_bars[nBar];
    si.TakeMasked(info);

    // The platform's rules: the thumb goes from nMin to nMax - nPage + 1, and a bar whose
    // page covers the whole range cannot scroll (kept visible but greyed).
    const long long range = static_cast<long long>(si.nMax) - si.nMin + 1;
    const long long page = si.nPage;
    const int maxPos =
        static_cast<int>(std::max<long long>(si.nMin, si.nMax - std::max(page, 1LL) + 1));
    si.nPos = std::clamp(si.nPos, si.nMin, maxPos);
    const bool bFits = range <= 0 || page >= range;

    QScrollBar* bar = Bar(nBar);
    bar->setRange(si.nMin, bFits ? si.nMin : maxPos);
    bar->setPageStep(static_cast<int>(std::clamp(page, 1LL, 0x7FFFFFFFLL)));
    bar->setSingleStep(1);
    bar->setValue(bFits ? si.nMin : si.nPos);
    bar->setEnabled(!bFits);
}

void CTextViewWidget::OnBarAction(int nBar, int action)
{
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    QScrollBar* bar = Bar(nBar);
    SendScroll(nBar, code, bar->sliderPosition());
    // The bar has already moved its thumb by its own idea of the action; the view's answer
    // (set through SetScrollInfo) is where it stays.
    bar->setSliderPosition(m_bars[nBar].nPos);
}

void CTextViewWidget::OnBarReleased(int nBar)
{
    SendScroll(nBar, SB_THUMBPOSITION, Bar(nBar)->sliderPosition());
    SendScroll(nBar, SB_ENDSCROLL, 0);
}

void CTextViewWidget::SendScroll(int nBar, int nCode, int nPos)
{
    if (!m_pView)
        return;
    if (nBar == SB_VERT)
        m_pView->OnVScroll(nCode, nPos);
    else
        m_pView->OnHScroll(nCode, nPos);
}

void CTextViewWidget::scrollContentsBy(int, int)
{
    // The view scrolls its own contents (ScrollWindow); the bars only report.
}

// ---- Caret ----------------------------------------------------------------------------

void CTextViewWidget::InvalidateCaret()
{
    if (m_bCaretShown && !m_caretSize.isEmpty())
        viewport()->update(CaretRect());
}

void CTextViewWidget::RestartBlink()
{
    m_bBlinkOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (m_bCaretShown && flash > 0)
        m_blinkTimer.start(flash / 2, this);
    else
        m_blinkTimer.stop();
}

void CTextViewWidget::CreateSolidCaret(int cx, int cy)
{
    // A new caret starts hidden, as the platform's does.
    InvalidateCaret();
    m_bCaretShown = false;
    m_bCaretGrey = false;
    m_blinkTimer.stop();
    m_caretSize = QSize(std::max(cx, 0), std::max(cy, 0));
}

void CTextViewWidget::SetCaretPos(CPoint pt)
{
    InvalidateCaret();
    m_caretPos = QPoint(pt.x, pt.y);
    if (m_bCaretShown) {
        RestartBlink();
        InvalidateCaret();
    }
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void CTextViewWidget::ShowCaret()
{
    m_bCaretShown = true;
    RestartBlink();
    InvalidateCaret();
}

void CTextViewWidget::HideCaret()
{
    InvalidateCaret();
    m_bCaretShown = false;
    m_blinkTimer.stop();
}

void CTextViewWidget::CreateGrayCaret(int cx, int cy)
{
    CreateSolidCaret(cx, cy);
    SetCaretGrey(true);
}

void CTextViewWidget::SetCaretGrey(bool bGrey)
{
    m_bCaretGrey = bGrey;
    InvalidateCaret();
}

void CTextViewWidget::PaintCaret(QPainter& painter)
{
    if (!m_bCaretShown || !m_bBlinkOn || m_caretSize.isEmpty())
        return;
    // Inverted, like the platform's caret, so that it shows on any background; the drop
    // point's caret inverts only half way, which makes it grey.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(CaretRect(), m_bCaretGrey ? QColor(128, 128, 128) : QColor(Qt::white));
    painter.restore();
}

// ---- Capture, timers, cursors, keys ---------------------------------------------------

void CTextViewWidget::SetCapture()
{
    // While a button is held Qt already sends every move and the release to this widget,
    // inside the window or not, which is all the view asks of a capture.
    m_bCapture = true;
}

void CTextViewWidget::ReleaseCapture() { m_bCapture = false; }

unsigned CTextViewWidget::SetTimer(unsigned nId, unsigned nElapse)
{
    if (nId == 0)
        return 0;
    // 0 ms runs whenever the event loop has nothing else to do: the view's idle pass.
    m_timers[nId].start(static_cast<int>(nElapse), this);
    return nId;
}

void CTextViewWidget::KillTimer(unsigned nId)
{
    auto it = m_timers.find(nId);
    if (it == m_timers.end())
        return;
    it->second.stop();
    m_timers.erase(it);
}

bool CTextViewWidget::IsTimerRunning(unsigned nId) const
{
    auto it = m_timers.find(nId);
    return it != m_timers.end() && it->second.isActive();
}

void CTextViewWidget::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_dragScrollTimer.timerId()) {
        // The pointer rests: scroll on, as the platform's drag loop does.
        if (m_pDropTarget && m_bTextDragInside)
            m_pDropTarget->OnDragScroll(m_nDragKeys, m_dragPoint);
        return;
    }
    if (e->timerId() == m_blinkTimer.timerId()) {
        m_bBlinkOn = !m_bBlinkOn;
        viewport()->update(CaretRect());
        return;
    }
    for (const auto& [id, timer] : m_timers) {
        if (timer.timerId() == e->timerId()) {
            if (m_pView)
                m_pView->OnTimer(id);
            return;
        }
    }
    QAbstractScrollArea::timerEvent(e);
}

void CTextViewWidget::SetCursor(EViewCursor cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    switch (cursor) {
    case EViewCursor::Arrow:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    case EViewCursor::IBeam:
        viewport()->setCursor(Qt::IBeamCursor);
        break;
    case EViewCursor::Margin:
        if (!m_marginCursor)
            m_marginCursor = MakeMarginCursor();
        viewport()->setCursor(*m_marginCursor);
        break;
    }
}

CPoint CTextViewWidget::GetCursorPos() const
{
    // The last position a mouse event reported: the pointer cannot have moved since
    // without one arriving here while the button is held, and it keeps the view's
    // answers the same as the events it was given.
    if (m_bMouseKnown)
        return CPoint(m_lastMouse.x(), m_lastMouse.y());
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    return CPoint(p.x(), p.y());
}

bool CTextViewWidget::IsKeyDown(unsigned vk) const
{
    switch (vk) {
    case VK_SHIFT: return m_mods & Qt::ShiftModifier;
    case VK_CONTROL: return m_mods & Qt::ControlModifier;
    case VK_MENU: return m_mods & Qt::AltModifier;
    case VK_LBUTTON: return m_buttons & Qt::LeftButton;
    case VK_RBUTTON: return m_buttons & Qt::RightButton;
    default: return false;
    }
}

void CTextViewWidget::NoteInput(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    m_mods = mods;
    m_buttons = buttons;
}

void CTextViewWidget::NoteMouse(const QMouseEvent* e)
{
    NoteInput(e->modifiers(), e->buttons());
    const CPoint p = ToCPoint(e->position());
    m_lastMouse = QPoint(p.x, p.y);
    m_bMouseKnown = true;
}

unsigned CTextViewWidget::MouseFlags() const
{
    unsigned flags = 0;
    if (m_buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (m_buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (m_mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (m_mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// ---- Events ---------------------------------------------------------------------------

bool CTextViewWidget::WantsKey(const QKeyEvent* e) const
{
    // Keys of the editor's table, and typing, belong to the view even where the frame has
    // a shortcut for them.
    const unsigned vk = VirtualKeyOf(*e);
    const unsigned mods = AccelModifiersOf(e->modifiers());
    if (vk && m_pView && m_pView->m_hEditorAccel && m_pView->m_hEditorAccel->Translate(vk, mods))
        return true;
    return TakesTypedText() && !(mods & (FCONTROL | FALT)) && IsTypedText(e->text());
}

bool CTextViewWidget::TakesTypedText() const
{
    return m_textInput || (m_pView && m_pView->TakesTypedText());
}

bool CTextViewWidget::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (WantsKey(ke)) {
            ke->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool CTextViewWidget::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab are editor keys (indent), never a move to the next widget.
    return false;
}

void CTextViewWidget::keyPressEvent(QKeyEvent* e)
{
    if (frametiming::Enabled())
        frametiming::Note("key");
    NoteInput(e->modifiers(), QGuiApplication::mouseButtons());
    const unsigned vk = VirtualKeyOf(*e);
    const unsigned mods = AccelModifiersOf(e->modifiers());
    if (m_pView && vk && m_pView->PreTranslateKey(vk, mods)) {
        e->accept();
        return;
    }
    // Shift+F10 asks for the context menu, as the Menu key does; it opens at the caret.
    if (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        QRect caret = CaretRect().translated(viewport()->pos());
        const QPoint at = viewport()->geometry().contains(caret.bottomLeft()) ? caret.bottomLeft()
                                                                              : viewport()->geometry().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), e->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        e->accept();
        return;
    }
    // What the table did not take is typing, when someone listens for it; anything else
    // goes on to the frame.
    if (TakesTypedText() && !(mods & (FCONTROL | FALT)) && IsTypedText(e->text())) {
        SendText(e->text());
        e->accept();
        return;
    }
    e->ignore();
}

void CTextViewWidget::SendText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view typed(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (m_textInput)
        m_textInput(typed);
    else if (m_pView)
        m_pView->OnCharText(typed);
}

void CTextViewWidget::inputMethodEvent(QInputMethodEvent* e)
{
    if (!m_pView) {
        e->ignore();
        return;
    }
    // A commit is one insertion, however many characters it holds, and one undo step.
    if (!e->commitString().isEmpty() && TakesTypedText()) {
        const QByteArray utf8 = e->commitString().toUtf8();
        if (m_textInput)
            m_textInput(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        else
            m_pView->OnCompositionCommit(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    }
    const QString preedit = e->preeditString();
    const auto bytesBefore = [&](int n) { return int(preedit.left(std::clamp(n, 0, int(preedit.size()))).toUtf8().size()); };
    int cursor = int(preedit.size());
    std::vector<std::pair<int, int>> highlights;
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            cursor = std::clamp(a.start, 0, int(preedit.size()));
        // Input methods mark the segment being converted with a background of its own.
        if (a.type == QInputMethodEvent::TextFormat && a.length > 0 &&
            a.value.value<QTextFormat>().toCharFormat().background().style() != Qt::NoBrush)
            highlights.emplace_back(bytesBefore(a.start), bytesBefore(a.start + a.length));
    }
    const QByteArray utf8 = preedit.toUtf8();
    m_pView->SetComposition(std::string_view(utf8.constData(), std::size_t(utf8.size())), bytesBefore(cursor),
                            std::move(highlights));
    e->accept();
}

QVariant CTextViewWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(CaretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return m_pView ? CQtFontCache::MakeFont(m_pView->TextFont()) : font();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImCurrentSelection:
        return SurroundingQuery(query);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void CTextViewWidget::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (m_pView)
        m_pView->OnSetFocus();
}

void CTextViewWidget::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // Menus do not take the focus from the window they act on: while one is open the view
    // keeps its caret and shows what Cut or Copy would take.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::MenuBarFocusReason)
        return;
    if (m_pView) {
        // The input method drops what was being composed when the focus goes.
        m_pView->SetComposition({}, 0);
        m_pView->OnKillFocus();
    }
}

void CTextViewWidget::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // This comes for the frame and for the viewport; the view cares about the viewport.
    const QSize size = viewport()->size();
    if (size == m_lastSize)
        return;
    m_lastSize = size;
    if (m_pView)
        m_pView->OnSize(size.width(), size.height());
}

bool CTextViewWidget::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::Enter && m_pView && !m_bCapture)
        m_pView->OnSetCursor();
    return QAbstractScrollArea::viewportEvent(e);
}

void CTextViewWidget::mousePressEvent(QMouseEvent* e)
{
    NoteMouse(e);
    if (!m_pView)
        return;
    if (e->button() == Qt::LeftButton)
        m_pView->OnLButtonDown(MouseFlags(), ToCPoint(e->position()));
    else if (e->button() == Qt::RightButton)
        m_pView->OnRButtonDown(MouseFlags(), ToCPoint(e->position()));
}

void CTextViewWidget::mouseMoveEvent(QMouseEvent* e)
{
    NoteMouse(e);
    if (!m_pView)
        return;
    // The cursor follows the pointer only while nothing holds the mouse, as the platform
    // asks for it only then.
    if (!m_bCapture)
        m_pView->OnSetCursor();
    m_pView->OnMouseMove(MouseFlags(), ToCPoint(e->position()));
}

void CTextViewWidget::mouseReleaseEvent(QMouseEvent* e)
{
    NoteMouse(e);
    if (m_pView && e->button() == Qt::LeftButton)
        m_pView->OnLButtonUp(MouseFlags(), ToCPoint(e->position()));
}

void CTextViewWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    NoteMouse(e);
    if (!m_pView)
        return;
    if (e->button() == Qt::LeftButton)
        m_pView->OnLButtonDblClk(MouseFlags(), ToCPoint(e->position()));
    else if (e->button() == Qt::RightButton)
        m_pView->OnRButtonDown(MouseFlags(), ToCPoint(e->position()));
}

void CTextViewWidget::wheelEvent(QWheelEvent* e)
{
    NoteInput(e->modifiers(), e->buttons());
    if (!m_pView || (e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    // One notch (120) scrolls the system's number of lines; Shift turns it sideways.
    QPoint delta = e->angleDelta();
    if ((e->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    const int lines = std::max(1, QApplication::wheelScrollLines());
    auto scroll = [&](int nBar, int& remainder, int d) {
        remainder += d;
        const int notches = remainder / 120;
        remainder -= notches * 120;
        const int code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (int i = 0; i < std::abs(notches) * lines; ++i)
            SendScroll(nBar, code, 0);
    };
    scroll(SB_VERT, m_wheelRemainderV, delta.y());
    scroll(SB_HORZ, m_wheelRemainderH, delta.x());
    e->accept();
}

void CTextViewWidget::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_contextMenu) {
        m_contextMenu(e->globalPos());
        e->accept();
    } else {
        e->ignore();
    }
}

// ---- Drops ----------------------------------------------------------------------------

bool CTextViewWidget::RegisterDropTarget(CDropTarget* pTarget)
{
    m_pDropTarget = pTarget;
    return pTarget != nullptr;
}

void CTextViewWidget::RevokeDropTarget()
{
    EndDrag();
    m_pDropTarget = nullptr;
}

void CTextViewWidget::EndDrag()
{
    m_dragScrollTimer.stop();
    if (m_pDropTarget && m_bTextDragInside)
        m_pDropTarget->OnDragLeave();
    m_bTextDragInside = false;
    m_bFileDragInside = false;
}

void CTextViewWidget::NoteDrag(const QDropEvent* e)
{
    m_dragPoint = ToCPoint(e->position());
    m_nDragKeys = 0;
    if (e->modifiers() & Qt::ControlModifier)
        m_nDragKeys |= MK_CONTROL;
    if (e->modifiers() & Qt::ShiftModifier)
        m_nDragKeys |= MK_SHIFT;
    if (e->buttons() & Qt::LeftButton)
        m_nDragKeys |= MK_LBUTTON;
}

void CTextViewWidget::AnswerDrag(QDropEvent* e, int nEffect)
{
    Qt::DropAction action = nEffect == DROPEFFECT_COPY   ? Qt::CopyAction
                            : nEffect == DROPEFFECT_MOVE ? Qt::MoveAction
                                                         : Qt::IgnoreAction;
    if (action != Qt::IgnoreAction && !(e->possibleActions() & action))
        action = (e->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
    m_nDragEffect = action == Qt::CopyAction ? DROPEFFECT_COPY
                    : action == Qt::MoveAction ? DROPEFFECT_MOVE
                                               : DROPEFFECT_NONE;
    if (action == Qt::IgnoreAction) {
        e->ignore();  // the no-drop cursor
        return;
    }
    e->setDropAction(action);
    e->accept();
}

void CTextViewWidget::dragEnterEvent(QDragEnterEvent* e)
{
    EndDrag();
    if (CQtDropData::CarriesFiles(e->mimeData())) {
        if (!m_fileDrop) {
            e->ignore();
            return;
        }
        m_bFileDragInside = true;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return;
    }
    const CQtDropData data(e->mimeData());
    if (!m_pDropTarget || !data.IsTextAvailable()) {
        e->ignore();
        return;
    }
    NoteDrag(e);
    m_pDropTarget->OnDragScroll(m_nDragKeys, m_dragPoint);
    m_pDropTarget->OnDragEnter(data, m_nDragKeys, m_dragPoint);
    m_bTextDragInside = true;
    m_dragScrollTimer.start(kDragScrollMs, this);
    AnswerDrag(e, m_pDropTarget->OnDragOver(data, m_nDragKeys, m_dragPoint));
    // Text stays welcome for the moves that follow, even where this point refuses it
    // (a read-only document): each move gives its own answer.
    e->accept();
    if (m_nDragEffect == DROPEFFECT_NONE)
        e->setDropAction(Qt::IgnoreAction);
}

void CTextViewWidget::dragMoveEvent(QDragMoveEvent* e)
{
    if (m_bFileDragInside) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return;
    }
    if (!m_pDropTarget || !m_bTextDragInside) {
        e->ignore();
        return;
    }
    const CQtDropData data(e->mimeData());
    NoteDrag(e);
    m_pDropTarget->OnDragScroll(m_nDragKeys, m_dragPoint);
    AnswerDrag(e, m_pDropTarget->OnDragOver(data, m_nDragKeys, m_dragPoint));
}

void CTextViewWidget::dragLeaveEvent(QDragLeaveEvent* e)
{
    EndDrag();
    e->accept();
}

void CTextViewWidget::dropEvent(QDropEvent* e)
{
    m_dragScrollTimer.stop();
    if (m_bFileDragInside) {
        m_bFileDragInside = false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // Opening documents may replace this window; the handler runs on a copy.
        const FileDropHandler open = m_fileDrop;
        if (open)
            open(*e->mimeData());
        return;
    }
    if (!m_pDropTarget || !m_bTextDragInside) {
        e->ignore();
        return;
    }
    m_bTextDragInside = false;
    const CQtDropData data(e->mimeData());
    NoteDrag(e);
    // The answer of the last move, with the keys held now.
    const int nEffect = m_nDragEffect;
    if (nEffect != DROPEFFECT_NONE && m_pDropTarget->OnDrop(data, nEffect, m_dragPoint)) {
        e->setDropAction(nEffect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
    } else {
        m_pDropTarget->OnDragLeave();
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
    }
}

// ---- Painting -------------------------------------------------------------------------

void CTextViewWidget::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    const QRect r = e->rect();
    if (!m_pView) {
        painter.fillRect(r, palette().color(QPalette::Base));
        return;
    }
    CQtCanvas canvas(painter, m_fonts, m_icons);
    m_pView->OnDraw(canvas, CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
    PaintCaret(painter);
    if (frametiming::Enabled())
        frametiming::ViewPainted(m_pView->FirstLine(), m_pView->LineTotal());
}

QVariant CTextViewWidget::SurroundingQuery(Qt::InputMethodQuery query) const
{
    if (!m_pView || m_pView->LineTotal() == 0)
        return query == Qt::ImSurroundingText || query == Qt::ImCurrentSelection ? QVariant(QString()) : QVariant(0);
    // The caret's line, or a window of it around the caret on very long lines; positions
    // in UTF-16 units of that text, as the toolkit counts them.
    const CPoint caret = m_pView->Caret();
    const std::string_view line = m_pView->LineView(caret.y);
    constexpr std::size_t kWindow = 1024;
    const std::size_t at = std::min<std::size_t>(std::size_t(std::max(caret.x, 0)), line.size());
    std::size_t from = at > kWindow ? utf8cells::BoundaryAtOrBefore(line, at - kWindow) : 0;
    std::size_t to = std::min(line.size(), at + kWindow);
    to = utf8cells::BoundaryAtOrBefore(line, to);
    const auto utf16 = [&](std::size_t a, std::size_t b) {
        return QString::fromUtf8(line.data() + a, qsizetype(b - a));
    };
    const QString before = utf16(from, at);
    switch (query) {
    case Qt::ImSurroundingText:
        return utf16(from, to);
    case Qt::ImCursorPosition:
        return int(before.size());
    case Qt::ImAnchorPosition: {
        // The selection's other end, when it lies on the caret's line.
        const CPoint pivot = m_pView->SelFrom() == caret ? m_pView->SelTo() : m_pView->SelFrom();
        if (pivot.y != caret.y)
            return int(before.size());
        const std::size_t p = std::clamp(std::size_t(std::max(pivot.x, 0)), from, to);
        return p <= at ? int(utf16(from, p).size()) : int(before.size() + utf16(at, p).size());
    }
    case Qt::ImCurrentSelection: {
        const CPoint a = m_pView->SelFrom(), b = m_pView->SelTo();
        if (a == b || a.y != b.y)
            return QString();
        const std::size_t x0 = std::clamp(std::size_t(std::min(a.x, b.x)), from, to);
        const std::size_t x1 = std::clamp(std::size_t(std::max(a.x, b.x)), from, to);
        return utf16(x0, x1);
    }
    default:
        return {};
    }
}
