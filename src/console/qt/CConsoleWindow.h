#pragma once

// The console a program runs in: a top-level window of ours, titled with the program's
// path, that shows the program's terminal and gives it what is typed, pasted or composed
// with an input method. Closing it ends a program that still runs.

#include "console/CConsoleSession.h"
#include "console/CConsoleView.h"
#include "platform/qt/CQtFontCache.h"
#include "platform/qt/CQtMarginIcons.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QScrollBar;
class QSocketNotifier;

class CConsoleWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultColumns = 100;
    static constexpr const char* kDebugAgainText = "用调试方式重新运行，找到出错的行";

    explicit CConsoleWindow(QWidget* parent = nullptr);
    ~CConsoleWindow() override;

    // Starts the program; false with error set when it cannot be started.
    bool Start(const SConsoleStart& start, std::string& error);
    // A console for a program that a debugger starts on its terminal (named in terminal);
    // EndProgram tells how it ended.
    bool StartTerminal(const SConsoleStart& start, std::string& terminal, std::string& error);
    void EndProgram(const SProgramEnd& end);
    // Offered under the end report when the program died by a signal (none: no offer).
    std::function<void()> onDebugAgain;

    CConsoleSession& Session() { return *m_session; }
    const CConsoleView& View() const { return m_view; }
    // Shows what has arrived and reaps an ended program now, as the event loop would.
    void Pump();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab goes to the program

private:
    void WatchSession(const std::string& program);
    void OfferDebugAgain();
    void PlaceDebugAgain();
    void OnOutput();
    void OnEnd();
    void AfterOutput();
    void UpdateInputNotifier();
    void SchedulePaint();
    void SyncScrollBar();
    void FitScreenToWindow();
    void Copy();
    void Paste(const QString& text);
    void ScrollTo(int scrollBack);
    QRect ViewRect() const;

    std::unique_ptr<CConsoleSession> m_session;
    CConsoleView m_view;
    SLogFont m_font;
    CQtFontCache m_fonts;
    CQtMarginIcons m_icons;
    QScrollBar* m_scrollBar = nullptr;
    QPushButton* m_debugAgain = nullptr;
    QSocketNotifier* m_outputNotifier = nullptr;
    QSocketNotifier* m_endNotifier = nullptr;
    QSocketNotifier* m_inputNotifier = nullptr;
    QTimer m_paintTimer;
    QTimer m_endPoll;
    bool m_drainQueued = false;
    bool m_syncingScrollBar = false;
};
