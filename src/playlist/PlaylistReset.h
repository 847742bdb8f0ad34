// The playlist layer's one reset, back to how it is before start-up.
#pragma once

// The entries and their rows, the selected row, the media type list, the save thread and the
// folder requester's answer go back to how they are before start-up. Start-up registers it
// with AtEnd; tests call it for a fresh player. Calls nothing above this layer.
//
// Threads: GUI thread only; a running save is written to its end first.
void ResetPlaylistLayer();
