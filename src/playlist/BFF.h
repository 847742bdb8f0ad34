// Adding whole folders: a depth-first walk that hands every file to AddFileToPlaylist.
// AddFileToPlaylist does all filtering by media type.
//
// Paths use "/" as separator: a name is joined to its folder with one "/" (none is added when
// the folder already ends with one) and doubled separators are collapsed, except a leading
// "//". Each folder's entries come in name order (NameOrder.h: case ignored, numbers by
// value), files and subfolders alike; a subfolder is walked at once, before the entries that
// follow it. Each real folder (device and inode) is entered at most once per walk: reached
// again through a symbolic link it is passed over, so a link loop ends and many links into
// one folder cost one visit.
//
// The folder is chosen in Qt's folder requester with a "Recurse subdirectories" check box; the
// scan is recursive exactly when the box is ticked as the requester closes, whether it was
// ticked with the pointer or the keyboard.
#pragma once
#include <functional>
#include <string>
#include <string_view>

// Whether the folder requester's check box was ticked (0 or 1); 0 at the start of each
// AddFolderDialog.
extern int RecurseFlag;

// Command 3: asks for a folder (preselecting the one chosen last time, stored as "BFF_Path"),
// stores the choice and scans it. Cancelling changes nothing.
void AddFolderDialog();
// The folder requester's answer: the decimal RecurseFlag followed by the chosen folder with a
// trailing "/"; only the digit when cancelled.
std::string BrowseForFolder(int flags, const std::string& title, const std::string& initial);

// Adds the media files of `path`, and of its subfolders when `recurse` is 1.
void ScanFolder(const std::string& path, int recurse);

// The walk of ScanFolder: calls `onFile` with the full path of every entry that is not a
// folder.
void WalkFolder(const std::string& path, int recurse,
                const std::function<void(const std::string&)>& onFile);

// `folder` + "/" + `name`, with doubled separators collapsed after the first two characters.
std::string JoinScanPath(std::string_view folder, std::string_view name);
