#pragma once

// The state of the lock keys (Qt::Key_CapsLock, Key_NumLock, Key_ScrollLock) for the status
// bar. Qt does not report it, so the keyboard's LEDs are read where the system exposes them;
// elsewhere the state is followed from the presses seen since start.
namespace LockKeys {

bool IsOn(unsigned qtKey);
void NoteKeyPress(int qtKey);

} // namespace LockKeys
