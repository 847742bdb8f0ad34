// Makes the desktop open media files with the player, in the user's own folders only.
// Written are a desktop entry naming the player's absolute path and the MIME types it plays
// (PlayableTypes.h) among those of the extensions, the player's icon in the user's icon theme,
// and the player first in the user's mimeapps.list for those types. Nothing is removed.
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

}  // namespace typebind
