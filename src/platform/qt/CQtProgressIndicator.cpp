/*
 * Shows the progress of an operation that runs from Begin or BeginCancellable to End, with Step
 * called in between. The clock started by Begin decides when Step may create the dialog and how
 * often it lets events run. The dialog also holds the cancel state, so Cancelled has to be asked
 * before End destroys it.
 */
#include "platform/qt/CQtProgressIndicator.h"

#include <QCoreApplication>
#include <QProgressDialog>

CQtProgressIndicator::CQtProgressIndicator(QWidget* parent) : m_parent(parent) {}

CQtProgressIndicator::~CQtProgressIndicator() = default;

void CQtProgressIndicator::Begin(std::string_view text)
{
    m_text = QString::fromUtf8(text.data(), qsizetype(text.size()));
    m_clock.start();
    m_nLastPaint = 0;
    m_bCancellable = false;
    m_dialog.reset();
}

void CQtProgressIndicator::BeginCancellable(std::string_view text)
{
    // Begin clears the cancel flag, so the flag has to be set after it.
    Begin(text);
    m_bCancellable = true;
}

bool CQtProgressIndicator::Cancelled() const
{
    return m_dialog && m_dialog->wasCanceled();
}

void CQtProgressIndicator::Step(long long nDone, long long nTotal)
{
    // The clock is invalid while no operation is open, so a Step before Begin or after End does
    // nothing.
    if (!m_clock.isValid() || m_clock.elapsed() < kShowAfterMs)
        return;
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(m_text, m_bCancellable ? QStringLiteral("取消") : QString(), 0, 1000, m_parent);
        m_dialog->setWindowTitle(QStringLiteral("Brisk"));  // captions are the application's name
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    }
    // Scaled to the dialog's range of 0 to 1000: 30 of 120 gives 250. An nDone beyond nTotal stays
    // at 1000, and a total of zero shows 0 instead of dividing by it.
    m_dialog->setValue(nTotal > 0 ? int(std::min(nDone, nTotal) * 1000 / nTotal) : 0);
    // A few paints a second keep the windows alive without slowing the work down.
    if (m_clock.elapsed() - m_nLastPaint >= 50) {
        m_nLastPaint = m_clock.elapsed();
        // The dialog is application-modal: the only input it lets through is its own.
        QCoreApplication::processEvents(m_bCancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
}

void CQtProgressIndicator::End()
{
    m_dialog.reset();
    m_clock.invalidate();
}
