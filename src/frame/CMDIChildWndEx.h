#pragma once

#include "platform/CCmdTarget.h"

#include <QMdiSubWindow>

#include <functional>

class CDocument;

// A document window inside the main frame: it shows one view of a document and takes part
// in command routing (the focused view, its document, then this frame). Closing it asks
// its owner, which decides whether the document must be saved first.
class CMDIChildWndEx : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIChildWndEx(QWidget* parent = nullptr);
    ~CMDIChildWndEx() override;

    virtual CCmdTarget* GetActiveView() const = 0;
    virtual CDocument* GetActiveDocument() const = 0;
    // The widget that should take the keyboard focus when the frame is activated.
    virtual QWidget* ViewWidget() const = 0;

    // Decides a close request (the tab's close button, Ctrl+F4, the window list). The
    // handler takes the window down itself when it agrees; without one the window closes.
    using CloseHandler = std::function<void(CMDIChildWndEx&)>;
    void SetCloseHandler(CloseHandler handler) { m_closeHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CloseHandler m_closeHandler;
};
