// The Settings Center's handler.
#include "settings/_settingsWndProc.h"

#include "core/GadgetNumbers.h"
#include "core/Hello.h"
#include "core/RuntimeVars.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/hyperlinks.h"
#include "platform/ui/Events.h"
#include "settings/_settings.h"

void SettingsWindowHandler() {
    switch (Event) {
        case ui::EventGadget:
            if (ui::EventGadgetNumber() == numbers::kSettingsSaveButton) {
                // "Save settings" only hides the window; nothing is written.
                HideSettingsWindow();
            } else if (ui::EventGadgetNumber() == numbers::kSettingsMakerLink) {
                // Opens the target stored in the same sthyperlinks row the link was built from;
                // other gadgets are ignored.
                gadgets::OpenLinkTarget(gadgets::sthyperlinks[numbers::kSettingsMakerLink].Target);
            }
            break;
        case ui::EventClose: HideSettingsWindow(); break;
        default: break;
    }
}
