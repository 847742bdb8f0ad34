// Folders only this user can reach: where the player writes its data files and keeps its lock.
// Another user who could enter such a folder could plant files the player shows, or hold its
// lock.
//
// Errors: none thrown; a folder that fails the checks is not used. Threads: GUI thread.
#pragma once
#include <optional>
#include <string>

// A real directory (not a symbolic link) owned by this user that nobody else can enter, list
// or write.
bool IsPrivateFolder(const std::string& folder);
// Creates `folder` (one level, mode 0700) when missing; true when it then is private.
bool EnsurePrivateFolder(const std::string& folder);
// The folder this user's processes share, with a trailing "/": $XDG_RUNTIME_DIR, else
// $TMPDIR (or /tmp) + "/vesk-<uid>", the first that is private; nullopt when neither is.
std::optional<std::string> SharedPrivateFolder();
// SharedPrivateFolder(), else a fresh private folder made for this process, with a trailing
// "/". "" when not even that can be made: a folder that failed the checks is never handed out.
std::string UserTempFolder();
// Forgets this process's fresh folder (the folder stays on disk): the next UserTempFolder
// that needs one makes another.
void ForgetFreshPrivateFolder();
