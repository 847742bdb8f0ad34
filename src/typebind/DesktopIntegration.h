// Makes the desktop open media files with the player, in the user's own folders only.
// Run from a build folder, it writes a desktop entry naming the player's absolute path and the
// MIME types it plays (PlayableTypes.h) among those of the extensions, and the player's icon in
// the user's icon theme. Run from an installed tree whose desktop entry the desktop reads, it
// binds that entry instead (a second entry would show a second "Vesk" in the menu). Either way
// the entry comes first in the user's mimeapps.list for those types. Nothing is removed.
//
// Errors: every failure is ignored; the remaining steps are still done. Threads: one at a time.
#pragma once
#include <string>
#include <vector>

#include "typebind/MimeGlobs.h"

namespace typebind {

struct DesktopPlaces {
    std::string dataHome;                  // $XDG_DATA_HOME or ~/.local/share
    std::string configHome;                // $XDG_CONFIG_HOME or ~/.config
    std::vector<std::string> dataFolders;  // MIME database folders, dataHome first
};

DesktopPlaces UserDesktopPlaces();

struct IconImage {
    int sizePx = 0;   // width and height
    std::string png;  // the PNG file's bytes
};

// The types the MIME database gives the extensions, in order of the extensions, no repeats.
std::vector<std::string> MimeTypesForExtensions(const std::vector<GlobRule>& rules,
                                                const std::vector<std::string>& extensions);

void IntegrateWithDesktop(const DesktopPlaces& places, const std::string& playerPath,
                          const std::vector<std::string>& extensions,
                          const std::vector<IconImage>& icons);

// Whether the tree the programs in `programFolder` (with its trailing "/") were installed in
// holds a desktop entry that one of the desktop's data folders shows.
bool HasInstalledEntry(const DesktopPlaces& places, const std::string& programFolder);

// Makes the installed entry the user's choice for the types the player plays among those of
// the extensions; writes no entry and no icon of its own.
void BindInstalledEntry(const DesktopPlaces& places, const std::vector<std::string>& extensions);

}  // namespace typebind
