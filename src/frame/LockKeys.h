#pragma once

#include <optional>

// The state of the lock keys (Qt::Key_CapsLock, Key_NumLock, Key_ScrollLock) for the status
// bar. Qt does not report it: it is asked of the X server (its keyboard indicators) when the
// program runs on X, else read from the keyboard's LEDs where the system exposes them.
// Unknown where neither is there: a guess from counted key presses goes wrong as soon as a
// lock key is pressed in another window.
namespace LockKeys {

// On, off, or unknown.
std::optional<bool> State(unsigned qtKey);

// The X server's indicator for the key; display is an X11 Display*. Unknown when the
// server has no such indicator.
std::optional<bool> X11State(void* display, unsigned qtKey);

} // namespace LockKeys
