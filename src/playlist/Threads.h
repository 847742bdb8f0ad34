// The playlist save thread, writing a snapshot of the playlist as PLS.
// The GUI thread takes a snapshot of the playlist (so the list and its cursor are never
// touched from another thread) and a worker thread writes it as PLS (PlsFile.h): to a
// temporary file in the target's folder, renamed over the target when complete. Starting a
// save while one is still writing abandons the older one, which then writes nothing; the
// shut-down abandons a running save the same way.
//
// Threads: the functions below are called on the GUI thread. Errors: a failed write changes
// nothing; its outcome is kept for TakeFinishedPlaylistSave, and the GUI thread is woken to
// take it.
#pragma once
#include <optional>
#include <string>

#include "playlist/PlsFile.h"

// Copies Path, Title and Length of every entry, in list order; the cursor does not move.
PlaylistSnapshot TakePlaylistSnapshot();

// Saves the playlist as it is now to `file` on the save thread.
void StartPlaylistSave(const std::string& file);

// Blocks until the running save has finished.
void WaitForPlaylistSave();

// Stops the running save (its target stays unchanged) and waits for its thread.
void AbandonPlaylistSave();

// The outcome of the last save that ran to its end, once; nullopt while none is new.
std::optional<PlsSaveResult> TakeFinishedPlaylistSave();

// As before start-up: a running save waited for to its end, and an outcome not yet taken
// dropped.
void ResetSaveThread();
