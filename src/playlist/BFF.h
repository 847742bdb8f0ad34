#pragma once
// Adding whole folders: a depth-first walk that hands every file to AddFileToPlaylist, which
// does all filtering by media type.
//
// Paths use "/" as separator: a name is joined to its folder with one "/" (none is added when
// the folder already ends with one) and doubled separators are collapsed, except a leading
// "//". Entries come in the order the directory lists them; a subfolder is walked at once,
// before the entries that follow it. Each real folder (device and inode) is entered at most
// once per walk: reached again through a symbolic link it is passed over, so a link loop
// ends and many links into one folder cost one visit.
//
// Threads: GUI thread (ScanFolder); WalkFolder itself shares no state. Errors: none; an
// unreadable folder is skipped silently.
#include <functional>
#include <string>
#include <string_view>

// Adds the media files of `path`, and of its subfolders when `recurse` is 1.
void ScanFolder(const std::string& path, int recurse);

// The walk of ScanFolder: calls `onFile` with the full path of every entry that is not a
// folder.
void WalkFolder(const std::string& path, int recurse,
                const std::function<void(const std::string&)>& onFile);

// `folder` + "/" + `name`, with doubled separators collapsed after the first two characters.
std::string JoinScanPath(std::string_view folder, std::string_view name);
