// The Settings Center's handler.
#include "settings/_settingsWndProc.h"

#include "core/Hello.h"
#include "core/RuntimeVars.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/hyperlinks.h"
#include "platform/ui/Events.h"
#include "settings/_settings.h"

void SettingsWindowHandler() {
    switch (Event) {
        case ui::EventGadget:
            if (ui::EventGadgetNumber() == GadgetSettingsSave) {
                HideSettingsWindow();
            } else if (ui::EventGadgetNumber() == GadgetSettingsLink) {
                gadgets::OpenLinkTarget(gadgets::sthyperlinks[GadgetSettingsLink].Target);
            }
            break;
        case ui::EventClose: HideSettingsWindow(); break;
        default: break;
    }
}
