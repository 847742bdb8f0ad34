// Keyboard shortcuts on QShortcut, each posting its menu identifier, and the list of them.
#include "Shortcuts.h"

#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include "Events.h"
#include "Windows.h"

namespace ui {
namespace {

struct Added {
    ShortcutRecord record;
    QPointer<QShortcut> shortcut;  // gone with its window
};

std::vector<Added>& AddedShortcuts() {
    static std::vector<Added> added;
    return added;
}

}  // namespace

void AddKeyboardShortcut(int windowNumber, const QKeySequence& keys, int menuId) {
    QWidget* window = WindowByNumber(windowNumber);
    if (!window) return;
    // The window owns the shortcut object and destroys it with itself.
    auto* shortcut = new QShortcut(keys, window);
    QObject::connect(shortcut, &QShortcut::activated, [windowNumber, menuId] {
        EventRecord record;
        record.code = EventMenu;
        record.window = windowNumber;
        record.menuId = menuId;
        PostEvent(std::move(record));
    });
    std::erase_if(AddedShortcuts(), [](const Added& added) { return added.shortcut.isNull(); });
    AddedShortcuts().push_back({{windowNumber, keys, menuId}, shortcut});
}

std::vector<ShortcutRecord> KeyboardShortcuts() {
    BuildPendingWindows();
    std::vector<ShortcutRecord> records;
    for (const Added& added : AddedShortcuts()) {
        if (!added.shortcut.isNull()) records.push_back(added.record);
    }
    return records;
}

}  // namespace ui
