#pragma once

// Key codes of the platform's virtual-key set, the language of accelerator tables. The Qt
// layer maps its keys onto these; the core never sees a toolkit key.
enum : unsigned {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
    VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_APPS = 0x5D,
    VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75,
    VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F11 = 0x7A, VK_F12 = 0x7B,
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02,
};
// Letters and digits are their upper-case ASCII codes ('A', '0').

// Modifier bits of an accelerator entry and of a key press.
enum : unsigned { FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
