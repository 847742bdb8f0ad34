// Where the programs find each other: beside the running executable, or in an installed tree.
// A build folder keeps every program and companion file in one folder (bin/). An installed
// tree keeps the programs in its bin folder and the player's companions (the error dialog
// program, the video module, the line file) in a private folder of its own, found relative to
// the executable, so any prefix works and DESTDIR trees run where they lie. The desktop entry
// lies in the tree's data folder, found the same way.
//
// Errors: none; a file found nowhere gets the path beside the executable, which its user then
// fails to open as before. Threads: any. Not for signal handlers (allocates).
#pragma once
#include <string>

namespace install {

// The running executable's absolute path, its symbolic links resolved ("" if unknown).
std::string RunningExecutablePath();
// Its folder, with the trailing "/".
std::string RunningExecutableFolder();

// The companion folder of an installed tree relative to its bin folder ("../lib/x86_64-linux-gnu/vesk/").
std::string CompanionFolderFromBin();
// The data folder of an installed tree relative to its bin folder ("../share/").
std::string DataFolderFromBin();

// The companion `fileName` of a program in `executableFolder` (with its trailing "/"): the
// file beside it when there is one, else the one in the installed companion folder when there
// is one, else the path beside it.
std::string FindCompanion(const std::string& executableFolder, const std::string& fileName);

// FindCompanion for the running executable.
std::string CompanionPath(const std::string& fileName);

}  // namespace install
