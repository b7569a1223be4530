/*
 * Translates Qt keys and modifiers into virtual key codes and accelerator flags. The overload for
 * key events tries the Qt key first, and turns to the scan code only when that gives 0 and Ctrl or
 * Alt is held.
 */
#include "host/QtKeyMap.h"

#include "platform/VirtualKeys.h"

#include <QKeyEvent>

namespace {

// What Shift does to the digit row of a US layout, which Chinese input also uses.
unsigned DigitOfShiftedKey(int key)
{
    switch (key) {
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    default: return 0;
    }
}

// The digit of a key of the digit row by its position: scan codes 0x02..0x0B on Windows,
// evdev codes plus 8 (X and Wayland keycodes) elsewhere.
unsigned DigitOfScanCode(quint32 code)
{
#ifdef Q_OS_WIN
    constexpr quint32 kFirst = 0x02;
#else
    constexpr quint32 kFirst = 10;
#endif
    // The row runs 1 to 9 and then 0, so the tenth code is a case of its own. With kFirst 10, code
    // 12 gives '1' + 2 = '3' and code 19 gives '0'.
    if (code < kFirst || code > kFirst + 9)
        return 0;
    return code == kFirst + 9 ? '0' : unsigned('1' + (code - kFirst));
}

} // namespace

unsigned VirtualKeyOf(int key, Qt::KeyboardModifiers mods)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);  // the same codes in both sets
    // Both sets number the function keys in a row, so the offset carries over: F5 is VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    default: break;
    }
    // Without Shift the character says nothing about a US digit row: AZERTY types '&' unshifted on
    // its 1 key, and the table would make that a 7.
    if (mods & Qt::ShiftModifier)
        return DigitOfShiftedKey(key);
    return 0;
}

unsigned VirtualKeyOf(const QKeyEvent& e)
{
    const unsigned vk = VirtualKeyOf(e.key(), e.modifiers());
    // Plain typing ends here, so an AZERTY '&' alone stays 0; with Ctrl held, its scan code gives
    // '1'.
    if (vk || !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return vk;
    return DigitOfScanCode(e.nativeScanCode());
}

// Qt's other modifiers, such as Meta and the keypad flag, are left out of the result.
unsigned AccelModifiersOf(Qt::KeyboardModifiers mods)
{
    unsigned r = 0;
    if (mods & Qt::ShiftModifier)
        r |= FSHIFT;
    if (mods & Qt::ControlModifier)
        r |= FCONTROL;
    if (mods & Qt::AltModifier)
        r |= FALT;
    return r;
}
