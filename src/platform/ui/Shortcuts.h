#pragma once
// Keyboard shortcuts: a key sequence pressed in a window queues an EventMenu record with its
// menu identifier.
//
// Threads: GUI thread only.
#include <QKeySequence>
#include <vector>

namespace ui {

void AddKeyboardShortcut(int windowNumber, const QKeySequence& keys, int menuId);

struct ShortcutRecord {
    int window;
    QKeySequence keys;
    int menuId;
};
// The shortcuts of windows that still exist, in the order they were added.
std::vector<ShortcutRecord> KeyboardShortcuts();

}  // namespace ui
