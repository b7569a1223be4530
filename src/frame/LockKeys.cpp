/*
 * Finds out whether a lock key is on by trying two sources in turn. State looks the key up in
 * kLocks, asks the X server if the program has an X display, and falls back to the LED brightness
 * files. Failures travel as nullopt, so false means that a source really reported off.
 */
#include "frame/LockKeys.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <Qt>

#ifdef TARN_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace {

struct SLock {
    unsigned key;
    const char* ledSuffix;
    const char* xIndicator; // the indicator's name in the X keyboard extension
};

// LedState keeps its paths in this same order, so a change here must be made in its array too.
constexpr SLock kLocks[3] = {{Qt::Key_CapsLock, "capslock", "Caps Lock"},
                             {Qt::Key_NumLock, "numlock", "Num Lock"},
                             {Qt::Key_ScrollLock, "scrolllock", "Scroll Lock"}};

const SLock* Find(unsigned qtKey)
{
    for (const SLock& lock : kLocks)
        if (lock.key == qtKey)
            return &lock;
    return nullptr;
}

// The brightness file of the key's LED, empty when the system shows none.
QString LedFile(const SLock& lock)
{
    const QDir leds(QStringLiteral("/sys/class/leds"));
    // The first directory with the right ending wins, for example "input3::capslock" for Caps
    // Lock.
    for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.endsWith(QLatin1String(lock.ledSuffix)))
            return leds.filePath(name + QStringLiteral("/brightness"));
    return {};
}

std::optional<bool> LedState(const SLock& lock)
{
    // The directories are searched once, at the first call; later calls only read the brightness
    // again.
    static const QString files[3] = {LedFile(kLocks[0]), LedFile(kLocks[1]), LedFile(kLocks[2])};
    // The lock's offset in kLocks is the index (Num Lock gives 1), so lock must refer to an
    // element of that array, never to a copy.
    const QString& path = files[&lock - kLocks];
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1\n" is trimmed to 1 and means on; "0\n", or text that is no number, gives 0 and means off.
    return file.read(8).trimmed().toInt() != 0;
}

void* ProgramDisplay()
{
#ifdef TARN_HAVE_X11
    // The interface is null when Qt runs on another platform, such as Wayland, and the LEDs are
    // then the only source.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
#endif
    return nullptr;
}

} // namespace

namespace LockKeys {

std::optional<bool> X11State(void* display, unsigned qtKey)
{
#ifdef TARN_HAVE_X11
    const SLock* lock = Find(qtKey);
    if (!display || !lock)
        return std::nullopt;
    auto* dpy = static_cast<Display*>(display);
    // True asks for an existing atom only, so an unknown name gives None and is not created on the
    // server.
    const Atom name = XInternAtom(dpy, lock->xIndicator, True);
    Bool on = False;
    if (name == None || !XkbGetNamedIndicator(dpy, name, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != False;
#else
    (void)display;
    (void)qtKey;
    return std::nullopt;
#endif
}

std::optional<bool> State(unsigned qtKey)
{
    const SLock* lock = Find(qtKey);
    if (!lock)
        return std::nullopt;
    if (void* display = ProgramDisplay())
        if (const auto state = X11State(display, qtKey))
            return state;
    return LedState(*lock);
}

} // namespace LockKeys
