// Save files left behind by a save that never finished.
// A playlist save writes a hidden ".vesk-save.XXXXXX" beside its
// target and renames it into place (PlsFile.h); a save that never got there (the process
// killed mid-write, the power lost) leaves that file for good. Before a save writes into a
// folder it removes such files that are stale: regular files with the exact name form, owned
// by the saving user, last written before this process started. A save running now, in this
// or another process, writes its file after that; another user's files are not ours to judge.
//
// Threads: any (the save thread calls it). Errors: none reported; a file that cannot be
// removed stays.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

// The fixed part of a save file's name; mkostemp fills the six characters after it.
inline constexpr std::string_view kSaveFilePrefix = ".vesk-save.";
inline constexpr char kSaveFilePattern[] = ".vesk-save.XXXXXX";

// Whether `name` has the form of a save file: the prefix and six letters or digits.
bool IsSaveFileName(std::string_view name);

// Whether a save file's `info` (from lstat) makes it stale for `user` and a process that
// started at `started`.
bool IsStaleSaveFile(const struct stat& info, uid_t user, timespec started);

// Removes the stale save files of `user` in `folder` ("" is the current folder).
void RemoveStaleSaveFiles(const std::string& folder, uid_t user, timespec started);

// When this process started (taken as the program is loaded).
timespec ProcessStartTime();
