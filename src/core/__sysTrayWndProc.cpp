// The tray icon's handler: the tray menu on a right click, the hidden windows back on a left one.
#include "__sysTrayWndProc.h"

#include "Hello.h"
#include "Menus.h"
#include "RuntimeVars.h"
#include "platform/ui/Events.h"
#include "platform/ui/PopupMenus.h"

void TrayHandler() {
    if (Event != ui::EventTray) return;
    switch (ui::EventTrayType()) {
        case ui::TrayRightUp: ui::ShowPopupMenu(TrayMenu, CursorPos); break;
        case ui::TrayLeftUp: RestoreFromTray(); break;
        default: break;
    }
}
