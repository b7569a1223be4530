#pragma once

#include "platform/CProgressIndicator.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <memory>

class QProgressDialog;

// A progress dialog that appears once an operation has run for 0.3 s, and keeps the
// windows painted while it runs (user input waits until the operation ends, but for the
// dialog's 取消 button when the operation may be cancelled).
class CQtProgressIndicator : public CProgressIndicator {
public:
    explicit CQtProgressIndicator(QWidget* parent = nullptr);
    ~CQtProgressIndicator() override;
    void SetParent(QWidget* parent) { m_parent = parent; }

    void Begin(std::string_view text) override;
    void Step(long long nDone, long long nTotal) override;
    void End() override;
    void BeginCancellable(std::string_view text) override;
    bool Cancelled() const override;

    // The dialog while it is shown, for checks.
    QProgressDialog* Dialog() const { return m_dialog.get(); }
    static constexpr int kShowAfterMs = 300;

private:
    QPointer<QWidget> m_parent;
    QString m_text;
    QElapsedTimer m_clock;
    qint64 m_nLastPaint = 0;
    bool m_bCancellable = false;
    std::unique_ptr<QProgressDialog> m_dialog;
};
