/*
 * Shows a console session in a window of its own and passes the user's input to it. Socket
 * notifiers wake it when the session has output, has ended or can take more input; the output is
 * read in short turns, and a changed screen is painted through a single-shot timer. Keys, input
 * method text and pastes go to the session, and what it cannot send at once waits for the input
 * notifier. Start or StartTerminal must succeed before the session is watched, because the
 * notifiers need its descriptors. The view's scroll position counts lines back from the live
 * screen, the reverse of the scroll bar's value.
 */
#include "console/qt/CConsoleWindow.h"

#include "platform/qt/CQtCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QWheelEvent>

namespace {

// Output shown per turn of the event loop: the window answers the user between turns
// however much the program writes.
constexpr int kTurnMs = 12;
// The time is checked only between slices, so a turn reads at least one slice and can overrun
// kTurnMs by the last one.
constexpr std::size_t kSlice = 16 * 1024;
constexpr int kFrameMs = 16;

unsigned ModsOf(Qt::KeyboardModifiers m)
{
    unsigned mods = 0;
    if (m & Qt::ShiftModifier)
        mods |= CONSOLE_MOD_SHIFT;
    if (m & Qt::AltModifier)
        mods |= CONSOLE_MOD_ALT;
    if (m & Qt::ControlModifier)
        mods |= CONSOLE_MOD_CTRL;
    return mods;
}

// Leaves out untouched when it returns false. Shift+Tab arrives from Qt as Key_Backtab and is
// reported as Tab; the Shift itself travels in ModsOf.
bool KeyOf(int key, EConsoleKey& out)
{
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: out = EConsoleKey::Enter; return true;
    case Qt::Key_Backspace: out = EConsoleKey::Backspace; return true;
    case Qt::Key_Tab: case Qt::Key_Backtab: out = EConsoleKey::Tab; return true;
    case Qt::Key_Escape: out = EConsoleKey::Escape; return true;
    case Qt::Key_Up: out = EConsoleKey::Up; return true;
    case Qt::Key_Down: out = EConsoleKey::Down; return true;
    case Qt::Key_Left: out = EConsoleKey::Left; return true;
    case Qt::Key_Right: out = EConsoleKey::Right; return true;
    case Qt::Key_Home: out = EConsoleKey::Home; return true;
    case Qt::Key_End: out = EConsoleKey::End; return true;
    case Qt::Key_PageUp: out = EConsoleKey::PageUp; return true;
    case Qt::Key_PageDown: out = EConsoleKey::PageDown; return true;
    case Qt::Key_Insert: out = EConsoleKey::Insert; return true;
    case Qt::Key_Delete: out = EConsoleKey::Delete; return true;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
            // Needs F1 to F12 to be consecutive in EConsoleKey: F5 is F1 + 4 in both enumerations.
            out = EConsoleKey(int(EConsoleKey::F1) + (key - Qt::Key_F1));
            return true;
        }
        return false;
    }
}

} // namespace

// m_view is built on the session's screen, so m_session has to be declared before it. The cell
// size must be set before anything divides by it, and the scroll bar must exist before ViewRect is
// used.
CConsoleWindow::CConsoleWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(std::make_unique<CConsoleSession>()),
      m_view(m_session->Screen())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt no longer clears the background, so the view has to paint all of the area it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    m_font.lfFaceName = "FixedSys";
    const CQtFontCache::SFontEntry& font = m_fonts.Get(m_font);
    m_view.SetCellSize(font.cxCell, font.cyCell);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setCursor(Qt::ArrowCursor);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // The bar's value counts from the oldest line: with 500 lines kept, value 480 means 20 lines
    // back. Changes made by SyncScrollBar itself are ignored, or they would come back here as if
    // the user had scrolled.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncingScrollBar)
            ScrollTo(m_session->Screen().ScrollbackLines() - value);
    });
    SyncScrollBar();

    m_paintTimer.setSingleShot(true);
    m_paintTimer.setInterval(kFrameMs);
    connect(&m_paintTimer, &QTimer::timeout, this, [this] {
        SyncScrollBar();
        update();
    });
    m_endPoll.setInterval(50);
    connect(&m_endPoll, &QTimer::timeout, this, &CConsoleWindow::OnEnd);

    // Closing deletes the window and with it the session, so it waits for the event loop instead
    // of happening inside the session's own callback.
    m_session->onCloseRequested = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    // Wider than the classic 80 columns, so that the end report and its explanations are
    // not split in mid-word; the terminal's width follows the window's from then on.
    resize(kDefaultColumns * font.cxCell + m_scrollBar->sizeHint().width(), 25 * font.cyCell);
}

CConsoleWindow::~CConsoleWindow()
{
    // The session's destructor ends a program that still runs (SIGHUP, then SIGKILL in the
    // background): closing never waits for the program.
    m_session->Terminate();
}

bool CConsoleWindow::Start(const SConsoleStart& request, std::string& error)
{
    SConsoleStart start = request;
    const QRect area = ViewRect();
    // Whole cells only, and at least one: 643 pixels at 8 a cell are 80 columns. The terminal gets
    // its size before the program starts, so the program's first lines already wrap at the
    // window's width.
    start.cols = std::max(area.width() / m_view.CellWidth(), 1);
    start.rows = std::max(area.height() / m_view.CellHeight(), 1);
    if (!m_session->Start(start, error))
        return false;
    WatchSession(request.program);
    return true;
}

bool CConsoleWindow::StartTerminal(const SConsoleStart& request, std::string& terminal, std::string& error)
{
    SConsoleStart start = request;
    const QRect area = ViewRect();
    start.cols = std::max(area.width() / m_view.CellWidth(), 1);
    start.rows = std::max(area.height() / m_view.CellHeight(), 1);
    if (!m_session->StartTerminal(start, terminal, error))
        return false;
    WatchSession(request.program);
    return true;
}

void CConsoleWindow::EndProgram(const SProgramEnd& end)
{
    // The poll is started before OnEnd so that OnEnd can stop it again if the session is already
    // through.
    m_session->EndProgram(end);
    // The report waits for the output still on its way; the poll sees it through.
    m_endPoll.start();
    OnEnd();
}

void CConsoleWindow::WatchSession(const std::string& program)
{
    setWindowTitle(QString::fromStdString(program));

    m_outputNotifier = new QSocketNotifier(m_session->OutputFd(), QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, &CConsoleWindow::OnOutput);
    // A descriptor for the end is preferred; without one a known process is polled for. With
    // neither, the poll stays off until EndProgram starts it.
    if (m_session->EndFd() >= 0) {
        m_endNotifier = new QSocketNotifier(m_session->EndFd(), QSocketNotifier::Read, this);
        connect(m_endNotifier, &QSocketNotifier::activated, this, &CConsoleWindow::OnEnd);
    } else if (m_session->Pid() > 0) {
        m_endPoll.start();
    }
    m_inputNotifier = new QSocketNotifier(m_session->InputFd(), QSocketNotifier::Write, this);
    // A terminal is writable nearly all the time, so an enabled notifier with nothing to send
    // would fire on every turn of the event loop.
    m_inputNotifier->setEnabled(false);
    connect(m_inputNotifier, &QSocketNotifier::activated, this, [this] {
        m_session->FlushInput();
        UpdateInputNotifier();
    });
}

// Reads on without the time limit of OnOutput until the session has nothing more, so the caller
// waits meanwhile.
void CConsoleWindow::Pump()
{
    while (m_session->ReadOutput(1 << 20)) {
    }
    m_session->CheckEnd();
    AfterOutput();
}

void CConsoleWindow::OnOutput()
{
    m_drainQueued = false;
    QElapsedTimer turn;
    turn.start();
    bool more;
    do
        more = m_session->ReadOutput(kSlice);
    while (more && turn.elapsed() < kTurnMs);
    if (more && !m_drainQueued) {
        // The rest on the next turn, after the user's events.
        m_drainQueued = true;
        QTimer::singleShot(0, this, &CConsoleWindow::OnOutput);
    }
    // Checked after reading, because the output just taken may be the last that the end report was
    // waiting for.
    m_session->CheckEnd();
    AfterOutput();
}

// Reached from the end notifier, the poll and EndProgram. The notifier is switched off because its
// descriptor can stay readable and would fire again and again; if the session is not yet at Ended,
// a later CheckEnd takes it there.
void CConsoleWindow::OnEnd()
{
    // The program's end is known once; the report follows the output still on its way.
    if (m_endNotifier)
        m_endNotifier->setEnabled(false);
    m_session->CheckEnd();
    if (m_session->State() == CConsoleSession::EState::Ended)
        m_endPoll.stop();
    AfterOutput();
}

void CConsoleWindow::AfterOutput()
{
    m_view.FollowOutput();
    if (m_session->State() == CConsoleSession::EState::Ended) {
        m_endPoll.stop();
        if (m_inputNotifier)
            m_inputNotifier->setEnabled(false);
        // This runs again after the end, for instance when more output arrives; testing
        // m_debugAgain keeps it to one button.
        if (m_session->End().signaled && onDebugAgain && !m_debugAgain)
            OfferDebugAgain();
    }
    if (m_session->Screen().TakeDirty())
        SchedulePaint();
}

// To be called after whatever adds or sends input: the notifier is on only while some is waiting
// and the program runs.
void CConsoleWindow::UpdateInputNotifier()
{
    if (m_inputNotifier)
        m_inputNotifier->setEnabled(m_session->HasPendingInput() &&
                                    m_session->State() == CConsoleSession::EState::Running);
}

// A running timer is left alone; restarting it on each call would put the paint off for as long as
// output keeps coming.
void CConsoleWindow::SchedulePaint()
{
    // Frames are skipped, never the program's output: one paint per frame at most.
    if (!m_paintTimer.isActive())
        m_paintTimer.start();
}

void CConsoleWindow::SyncScrollBar()
{
    const int kept = m_session->Screen().ScrollbackLines();
    // setRange can move the value as well as setValue, so the flag covers both calls.
    m_syncingScrollBar = true;
    m_scrollBar->setRange(0, kept);
    m_scrollBar->setPageStep(m_session->Screen().Rows());
    m_scrollBar->setValue(kept - m_view.ScrollBack());
    m_syncingScrollBar = false;
}

// Nothing is clamped here, though callers may ask for a position below 0 or above the oldest line;
// the bar is then set from what the view reports, not from the argument.
void CConsoleWindow::ScrollTo(int scrollBack)
{
    if (scrollBack == m_view.ScrollBack())
        return;
    m_view.SetScrollBack(scrollBack);
    SyncScrollBar();
    update();
}

void CConsoleWindow::OfferDebugAgain()
{
    m_debugAgain = new QPushButton(QString::fromUtf8(kDebugAgainText), this);
    m_debugAgain->setObjectName("debugAgain");
    // Without focus of its own, the button leaves the keyboard to the window when it is clicked.
    m_debugAgain->setFocusPolicy(Qt::NoFocus);
    m_debugAgain->setCursor(Qt::ArrowCursor);
    connect(m_debugAgain, &QPushButton::clicked, this, [this] {
        // Copied first, so that the call after close() does not depend on the closing window's
        // member.
        const auto debug = onDebugAgain;
        close();
        debug();
    });
    PlaceDebugAgain();
    m_debugAgain->show();
}

void CConsoleWindow::PlaceDebugAgain()
{
    if (!m_debugAgain)
        return;
    const QSize size = m_debugAgain->sizeHint();
    const QRect area = ViewRect();
    m_debugAgain->setGeometry(area.right() - size.width() - 8, area.bottom() - size.height() - 8, size.width(),
                              size.height());
}

// Uses the scroll bar's size hint, not its geometry, so the result also holds before the first
// layout. The width never falls below 1.
QRect CConsoleWindow::ViewRect() const
{
    return QRect(0, 0, std::max(width() - m_scrollBar->sizeHint().width(), 1), height());
}

void CConsoleWindow::FitScreenToWindow()
{
    const QRect area = ViewRect();
    // Placed before the early return below, because the bar must follow every pixel while the
    // terminal is resized only when the number of whole cells changes.
    m_scrollBar->setGeometry(area.right() + 1, 0, width() - area.width(), height());
    const int cols = std::max(area.width() / m_view.CellWidth(), 1);
    const int rows = std::max(area.height() / m_view.CellHeight(), 1);
    if (rows == m_session->Screen().Rows() && cols == m_session->Screen().Cols())
        return;
    m_session->Resize(rows, cols);
    // The resize may have changed how many lines are kept, so the position goes through the view's
    // setter again before the bar is matched to it.
    m_view.SetScrollBack(m_view.ScrollBack());
    SyncScrollBar();
}

void CConsoleWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FitScreenToWindow();
    PlaceDebugAgain();
    update();
}

void CConsoleWindow::paintEvent(QPaintEvent* e)
{
    m_session->Screen().TakeDirty();
    QPainter painter(this);
    CQtCanvas canvas(painter, m_fonts, m_icons);
    // The scroll bar's strip is left out. QRect's right() is the last pixel inside (639 for a
    // width of 640), so the CRect's edges are computed as left plus width and top plus height.
    const QRect r = e->rect().intersected(ViewRect());
    // The window is the only thing in it that takes the keyboard.
    m_view.Paint(canvas, CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()), m_font,
                 isActiveWindow());
}

// The window's own shortcuts come first, since KeyOf would otherwise send Shift+Insert and
// Shift+PageUp to the program.
void CConsoleWindow::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool ctrlShift = (m & Qt::ControlModifier) && (m & Qt::ShiftModifier);
    if (ctrlShift && e->key() == Qt::Key_C) {
        Copy();
        return;
    }
    if ((ctrlShift && e->key() == Qt::Key_V) || ((m & Qt::ShiftModifier) && e->key() == Qt::Key_Insert)) {
        Paste(QApplication::clipboard()->text());
        return;
    }
    if ((m & Qt::ShiftModifier) && (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown)) {
        // One row stays in sight from page to page: 25 rows scroll by 24.
        const int page = std::max(m_session->Screen().Rows() - 1, 1);
        ScrollTo(m_view.ScrollBack() + (e->key() == Qt::Key_PageUp ? page : -page));
        return;
    }
    EConsoleKey key;
    // Asked before the text, because Enter, Tab, Backspace and Escape carry text as well.
    if (KeyOf(e->key(), key)) {
        m_session->TypeKey(key, ModsOf(m));
    } else if ((m & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
        // With Ctrl held, Qt's text is already a control character, so the plain letter is rebuilt
        // from the key: Ctrl+C sends 'c' with the Ctrl modifier.
        const char letter = char('a' + (e->key() - Qt::Key_A));
        m_session->TypeText(std::string_view(&letter, 1), ModsOf(m));
    } else if (!e->text().isEmpty()) {
        // Shift is already part of the text, so only Alt is passed on.
        m_session->TypeText(e->text().toStdString(), ModsOf(m & Qt::AltModifier));
    } else {
        // A key that gives no text, such as Shift alone, returns here and so keeps the selection
        // and the scroll position.
        QWidget::keyPressEvent(e);
        return;
    }
    // Typing brings the live screen back.
    m_view.ClearSelection();
    ScrollTo(0);
    UpdateInputNotifier();
}

// Only committed text reaches the program; text still being composed is not drawn or sent.
void CConsoleWindow::inputMethodEvent(QInputMethodEvent* e)
{
    if (!e->commitString().isEmpty()) {
        m_session->TypeText(e->commitString().toStdString());
        ScrollTo(0);
        UpdateInputNotifier();
    }
    e->accept();
}

QVariant CConsoleWindow::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Tells the input method where the cursor is, so that its candidate window can open there; the
    // rectangle is empty when the view has no cursor to show.
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        CRect rc;
        if (m_view.CursorRect(rc))
            return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        return QRect();
    }
    if (query == Qt::ImEnabled)
        return true;
    if (query == Qt::ImHints)
        return int(Qt::ImhNoPredictiveText);
    return QWidget::inputMethodQuery(query);
}

void CConsoleWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_view.BeginSelection(int(e->position().x()), int(e->position().y()));
        update();
    } else if (e->button() == Qt::MiddleButton) {
        Paste(QApplication::clipboard()->text(QClipboard::Selection));
    }
}

void CConsoleWindow::mouseMoveEvent(QMouseEvent* e)
{
    // A move event names no button of its own, so the held ones are looked at.
    if (!(e->buttons() & Qt::LeftButton))
        return;
    m_view.ExtendSelection(int(e->position().x()), int(e->position().y()));
    update();
}

void CConsoleWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_view.HasSelection() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(QString::fromStdString(m_view.SelectedText()), QClipboard::Selection);
}

void CConsoleWindow::wheelEvent(QWheelEvent* e)
{
    // A notch is 120 units, hence 120 / 40 = 3; turning the wheel up is positive and goes further
    // back.
    const int steps = e->angleDelta().y() / 40; // three lines a notch
    if (steps)
        ScrollTo(m_view.ScrollBack() + steps);
    e->accept();
}

void CConsoleWindow::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    // What follows the tab is only shown in the menu; the keys themselves are handled in
    // keyPressEvent.
    QAction* copy = menu.addAction(QString::fromUtf8("复制(&C)\tCtrl+Shift+C"), this, &CConsoleWindow::Copy);
    copy->setEnabled(m_view.HasSelection());
    QAction* paste = menu.addAction(QString::fromUtf8("粘贴(&P)\tCtrl+Shift+V"), this,
                                    [this] { Paste(QApplication::clipboard()->text()); });
    paste->setEnabled(m_session->State() == CConsoleSession::EState::Running &&
                      !QApplication::clipboard()->text().isEmpty());
    menu.exec(e->globalPos());
}

// Painting depends on isActiveWindow(), so a change of activation needs a repaint even if the
// screen is the same.
void CConsoleWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        update();
}

void CConsoleWindow::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
}

void CConsoleWindow::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void CConsoleWindow::Copy()
{
    if (m_view.HasSelection())
        QApplication::clipboard()->setText(QString::fromStdString(m_view.SelectedText()));
}

void CConsoleWindow::Paste(const QString& text)
{
    if (text.isEmpty())
        return;
    m_session->Paste(text.toStdString());
    ScrollTo(0);
    // A long paste may not fit into the terminal at once; the notifier then sends the rest through
    // FlushInput.
    UpdateInputNotifier();
}
