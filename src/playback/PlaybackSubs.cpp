#include "PlaybackSubs.h"

// The controller's behaviour arrives with the main window; until then nothing can be started,
// so there is nothing to update, stop or report.
void PlaybackTick() {}

void StopPlayback() {}

bool PlaybackHasVideo() { return false; }
