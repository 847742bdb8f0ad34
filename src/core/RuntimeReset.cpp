// The runtime layer's reset, over the record, the settings key and the private folder.
#include "RuntimeReset.h"

#include "PrivateFolder.h"
#include "RuntimeVars.h"
#include "saveset.h"

void ResetRuntime() {
    Runtime = RuntimeRecord{};
    Volume = kVolumeAtStart;
    Balance = 0;
    Event = 0;
    EventWindow = 0;
    CursorPos = QPoint();
    CloseSettings();
    ForgetFreshPrivateFolder();
}
