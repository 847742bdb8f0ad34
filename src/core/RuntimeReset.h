// The runtime layer's reset: its own state put back as before start-up.
// Apart from RuntimeVars because it also closes the settings key (saveset), which reads the
// runtime record.
#pragma once

// The record, volume, balance, the current pass's event and pointer, the opened settings key
// and the fresh private folder. Start-up registers it with AtEnd; tests call it for a fresh
// player.
void ResetRuntime();
