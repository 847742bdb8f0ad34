// The command line's media files: split from the arguments, added to the playlist and played.
#include "ProgramParameter.h"

#include "RuntimeVars.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/_pls.h"

std::vector<std::string> ProgramParameters(int argc, char** argv) {
    std::vector<std::string> parameters;
    // Index 0 is the program's own name and is skipped.
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
    return parameters;
}

void ProcessProgramParameters(const std::vector<std::string>& parameters) {
    // With no parameters the playlist, its window and playback stay untouched.
    if (parameters.empty()) return;
    for (const std::string& path : parameters) AddFileToPlaylist(path);
    // The rows are rebuilt so the window lists every entry added above.
    PlaylistRows().ClearRows();
    FillPlaylistRows();
    ShowPlaylistWindow();
    Playlist.First();
    // Index 0 is the list's first entry, which is the first parameter only when the list was empty
    // before.
    Runtime.CurrentIndex = 0;
    PlayCurrentEntry();
    SelectPlaylistRow(0);
}
