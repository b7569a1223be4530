#include "app/Splash.h"

#include "res/icons/ResIcons.h"

#include <QGuiApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 580;
constexpr int kHeight = 298;
} // namespace

Splash::Splash(int delayMs, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_delayMs(delayMs)
{
    setObjectName(QStringLiteral("Splash"));
    auto* picture = new QLabel(this);
    picture->setPixmap(SplashPicture(kWidth, kHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Splash::~Splash() = default;

int Splash::exec()
{
    // Our own loop, so that the delay starts only once the loop runs: a short delay could
    // otherwise end the dialog while it is still being shown, before any loop could end.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_loop = &loop;
    m_timer.start(m_delayMs, this);
    if (!m_bFinished)
        loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
    return result();
}

void Splash::done(int r)
{
    QDialog::done(r);
    m_bFinished = true;
    if (m_loop)
        m_loop->quit();
}

void Splash::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    m_timer.stop();
    done(QDialog::Accepted);
}
