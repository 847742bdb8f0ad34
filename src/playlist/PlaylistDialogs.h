// The playlist file commands with their requesters: saving and opening playlist files.
// The save requester and the replace question do not block the player; the file is written on
// the save thread.
//
// Threads: GUI thread only. Errors: a failed save, or entries a save had to leave out, are
// told to the user in a message box once the save thread has finished.
#pragma once
#include <string>

#include "playlist/PlsFile.h"

// Command 5: asks for a file (closing a save requester still open, whose save then writes
// nothing), asks before replacing an existing file, then saves on the save thread.
void StartPlaylistSaveThread();
// Command 6: asks for a PLS or M3U file, asks whether to clear the playlist, then replaces the
// playlist with the file's entries and plays the first one. When nothing plays, the title strip
// says no track is loaded; a list left empty (its entries all internet addresses, missing or
// unplayable files) is told with NothingToPlayText.
void OpenPlaylistDialog();
// Tells the user what went wrong with a save that has finished since the last call; nothing
// when none has or it went well. The loop calls it every pass.
void ReportFinishedPlaylistSave();
// As before start-up: no save target remembered.
void ResetPlaylistDialogs();

// What the user is told when the playlist file `file` gave nothing to play.
std::string NothingToPlayText(const std::string& file);
// What the user is told about a finished save of `file`; "" when there is nothing to tell.
std::string SaveOutcomeText(const std::string& file, const PlsSaveResult& result);
