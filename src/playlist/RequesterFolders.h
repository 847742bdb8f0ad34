// The folder each file requester of the player opens in.
// It is the one the user last chose a file in through that same requester during this run.
// Before any choice it is "", and the requester opens in the user's music folder, or home
// (ui::DefaultRequesterFolder).
//
// Threads: GUI thread only. Errors: none.
#pragma once
#include <string>

enum class PlayerRequester { AddFiles, LoadPlaylist, SavePlaylist };

std::string RequesterFolder(PlayerRequester requester);
// Keeps the folder of `chosenFile` (a path as the requester gave it) for `requester`; a
// cancelled requester ("") or a bare name changes nothing.
void RememberRequesterFolder(PlayerRequester requester, const std::string& chosenFile);
// As before start-up: nothing remembered.
void ResetRequesterFolders();
