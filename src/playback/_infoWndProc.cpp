// The info window's handler.
#include "playback/_infoWndProc.h"

#include "core/GadgetNumbers.h"
#include "core/Hello.h"
#include "core/RuntimeVars.h"
#include "platform/ui/Events.h"
#include "playback/_info.h"

void InfoWindowHandler() {
    // Only a left-button release reported for button 35 hides the window; other events are
    // ignored.
    if (Event == ui::EventLeftUp && ui::EventGadgetNumber() == numbers::kInfoHideButton) {
        HideInfoWindow();
    }
}
