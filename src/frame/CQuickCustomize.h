#pragma once

class CMainFrame;
class QEvent;
class QObject;
class QToolBar;

// Alt+drag on toolbar buttons: moves a button within its toolbar or onto another one;
// dropped anywhere else, the button is removed. Sees the application's events through the
// main frame's filter.
class CQuickCustomize {
public:
    explicit CQuickCustomize(CMainFrame& frame) : m_frame(frame) {}

    // True when the event was a part of such a drag and is used up.
    bool HandleEvent(QObject* watched, QEvent* event);

private:
    QToolBar* BarOf(QObject* watched) const;

    CMainFrame& m_frame;
};
