// The player layer's one reset, back to how it is before start-up.
#pragma once

// The loop's handlers, the main window's event hook and tray icon, the playlist window's
// links, the save target, the controller's level and time displays, a requested exit and the
// single-instance lock go back to how they are before start-up. The lower layers keep their
// state: each has its own reset (ResetPlaylistLayer, ResetMediaLayer, ResetRuntime), and
// start-up registers all four with AtEnd. Tests call it for a fresh player.
//
// Threads: GUI thread only.
void ResetPlayerLayer();
