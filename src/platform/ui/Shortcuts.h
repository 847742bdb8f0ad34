#pragma once
// Keyboard shortcuts: a key sequence pressed in a window queues an EventMenu record with its
// menu identifier.
class QKeySequence;

namespace ui {

void AddKeyboardShortcut(int windowNumber, const QKeySequence& keys, int menuId);

}  // namespace ui
