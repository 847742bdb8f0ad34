// File chores of the desktop set-up: folders, whole-file replacement, quiet helper programs.
// Folders are made on demand, files replaced whole and atomically, helper programs run
// quietly.
//
// Errors: results say whether it worked; nothing throws. Threads: any.
#pragma once
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace typebind {

// Creates `path` and its missing parents (new folders get mode 0700).
bool MakeFolders(const std::string& path);

// The file's bytes; "" when it does not exist; nullopt when it exists but cannot be read.
std::optional<std::string> ReadFileIfPresent(const std::string& path);

// Writes a temporary file beside the target and renames it over the target, so that readers
// see the old or the new file, never a part. A symbolic link is followed: its target is
// replaced and the link stays. An existing file keeps its mode; a new one gets `newFileMode`.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t newFileMode);

// Runs a program found on PATH with its output dropped and waits for it. False when it could
// not be started or did not end with status 0.
bool RunQuietly(const std::vector<std::string>& argv);

}  // namespace typebind
