#pragma once

#include <QBasicTimer>
#include <QDialog>

class QEventLoop;

// The picture shown while the program starts. It closes itself after the delay (3000 ms
// unless told otherwise); Esc closes it at once.
class Splash : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultDelayMs = 3000;

    explicit Splash(int delayMs = kDefaultDelayMs, QWidget* parent = nullptr);
    ~Splash() override;

    int DelayMs() const { return m_delayMs; }
    int exec() override;
    void done(int r) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_delayMs;
    QBasicTimer m_timer;
    QEventLoop* m_loop = nullptr;
    bool m_bFinished = false;
};
