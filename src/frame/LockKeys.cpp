#include "frame/LockKeys.h"

#include <QDir>
#include <QFile>

#include <Qt>

namespace {

struct SLock {
    unsigned key;
    const char* ledSuffix;
    QString ledFile; // empty when the system shows no such LED
    bool toggled = false;
};

SLock* Locks()
{
    static SLock locks[3] = {{Qt::Key_CapsLock, "capslock", {}},
                             {Qt::Key_NumLock, "numlock", {}},
                             {Qt::Key_ScrollLock, "scrolllock", {}}};
    static const bool found = [] {
        const QDir leds(QStringLiteral("/sys/class/leds"));
        for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (SLock& lock : locks)
                if (lock.ledFile.isEmpty() && name.endsWith(QLatin1String(lock.ledSuffix)))
                    lock.ledFile = leds.filePath(name + QStringLiteral("/brightness"));
        return true;
    }();
    (void)found;
    return locks;
}

} // namespace

namespace LockKeys {

bool IsOn(unsigned qtKey)
{
    for (int i = 0; i < 3; ++i) {
        SLock& lock = Locks()[i];
        if (lock.key != qtKey)
            continue;
        if (!lock.ledFile.isEmpty()) {
            QFile file(lock.ledFile);
            if (file.open(QIODevice::ReadOnly))
                return file.read(8).trimmed().toInt() != 0;
        }
        return lock.toggled;
    }
    return false;
}

void NoteKeyPress(int qtKey)
{
    for (int i = 0; i < 3; ++i)
        if (Locks()[i].key == unsigned(qtKey))
            Locks()[i].toggled = !Locks()[i].toggled;
}

} // namespace LockKeys
