/*
 * Checks how Qt key codes and modifiers turn into the virtual keys and flags that accelerator
 * tables use. VirtualKeyOf is tried both with a plain key and modifiers and with a whole key
 * event, whose native scan code can settle the digit row; 0 means that no virtual key fits.
 * AccelModifiersOf is checked apart from the keys.
 */
#include "platform/VirtualKeys.h"
#include "host/QtKeyMap.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

TEST(QtKeyMap, KeysBecomeTheVirtualKeysOfAcceleratorTables)
{
    struct SCase {
        int key;
        Qt::KeyboardModifiers mods;
        unsigned vk;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_7, Qt::AltModifier, '7'},
        {Qt::Key_F2, Qt::NoModifier, VK_F2},
        {Qt::Key_F3, Qt::ShiftModifier, VK_F3},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},  // what Qt makes of Shift+Tab
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {Qt::Key_Insert, Qt::ShiftModifier, VK_INSERT},
        {Qt::Key_Backspace, Qt::AltModifier, VK_BACK},
        // Shift on the digit row reports the symbol; the key is still the digit.
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, '1'},
        {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
        {Qt::Key_Exclam, Qt::NoModifier, 0},
        {Qt::Key_Semicolon, Qt::NoModifier, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.key, c.mods), c.vk) << "Qt key 0x" << std::hex << c.key;

    EXPECT_EQ(AccelModifiersOf(Qt::NoModifier), 0u);
    // The keypad modifier has no accelerator flag and must drop out, or keypad shortcuts would
    // match nothing.
    EXPECT_EQ(AccelModifiersOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier),
              FSHIFT | FCONTROL);
    EXPECT_EQ(AccelModifiersOf(Qt::AltModifier), FALT);

    // Another layout's digit row: the key's position decides, with Ctrl or Alt only.
    const quint32 kKeycodeOf1 = 10, kKeycodeOf0 = 19;
    // Builds an event that carries a native scan code; the two zeros are the native virtual key
    // and native modifiers.
    const auto key = [](int qtKey, Qt::KeyboardModifiers mods, quint32 code) {
        return VirtualKeyOf(QKeyEvent(QEvent::KeyPress, qtKey, mods, code, 0, 0));
    };
    EXPECT_EQ(key(Qt::Key_Ampersand, Qt::ControlModifier, kKeycodeOf1), unsigned('1'));
    EXPECT_EQ(key(Qt::Key_Agrave, Qt::AltModifier, kKeycodeOf0), unsigned('0'));
    EXPECT_EQ(key(Qt::Key_Ampersand, Qt::NoModifier, kKeycodeOf1), 0u);
    EXPECT_EQ(key(Qt::Key_Semicolon, Qt::ControlModifier, 47), 0u);
    // A letter Qt already recognises wins over the position: code 10 would otherwise give '1'.
    EXPECT_EQ(key(Qt::Key_A, Qt::ControlModifier, kKeycodeOf1), unsigned('A'));
}
