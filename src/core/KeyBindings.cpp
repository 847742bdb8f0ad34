// The key table's rows registered as keyboard shortcuts of the windows they name.
#include "KeyBindings.h"

#include <QKeySequence>

#include "platform/ui/Shortcuts.h"

void RegisterKeyBindings(int window) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.window == window) {
            ui::AddKeyboardShortcut(window, QKeySequence(binding.keys), binding.command);
        }
    }
}
