// Keyboard shortcuts: a key sequence pressed in a window queues an EventMenu record.
// The record carries the shortcut's menu identifier.
//
// Threads: GUI thread only.
#pragma once
#include <QKeySequence>
#include <vector>

namespace ui {

void AddKeyboardShortcut(int windowNumber, const QKeySequence& keys, int menuId);

struct ShortcutRecord {
    int window;
    QKeySequence keys;
    int menuId;
};
// The shortcuts of windows that still exist, in the order they were added. Windows built on
// first use are built first, so the list holds every window's keys.
std::vector<ShortcutRecord> KeyboardShortcuts();

}  // namespace ui
