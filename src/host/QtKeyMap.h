#pragma once

// Qt keys in the language of accelerator tables: virtual keys and FSHIFT | FCONTROL | FALT.

#include <Qt>

class QKeyEvent;

// The virtual key of a Qt key, 0 when it has none. Shifted digits of the usual PC layout
// ('!' for Shift+1, ...) give their digit, as the key itself is the digit key.
unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers mods);
// The same for a key event. With Ctrl or Alt held, a key of the digit row that gives no digit
// in the user's layout (AZERTY's "&" for 1, ...) is still that digit: bookmark keys name the
// key, not the character it types.
unsigned VirtualKeyOf(const QKeyEvent& e);
unsigned AccelModifiersOf(Qt::KeyboardModifiers mods);
