#include "Shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "Events.h"
#include "Windows.h"

namespace ui {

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
}

}  // namespace ui
