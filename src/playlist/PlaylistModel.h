// The playlist: its entries, the operations that add and probe files, and rebuilding its rows.
// Entries are kept in insertion order; the playlist rows (PlaylistRows.h) are rebuilt from
// them.
//
// Threads: GUI thread only. The save writer never touches this list: it works on a snapshot
// (Threads.h). Errors: none reported; files that cannot be added are skipped silently.
//
// Entries are changed through the list (Insert, Current()): a rebuild redoes the rows from the
// first entry the list saw change. A pointer to an entry kept from earlier and written to
// later goes unseen, except for ByteLength, which no row shows.
#pragma once
#include <string>
#include <string_view>

#include "playlist/PlaylistList.h"

// The player's one playlist.
extern PlaylistList Playlist;

// Length text that marks an entry as unplayable; RefreshPlaylistView removes such entries.
inline constexpr std::string_view kUnplayableLength = "***";

// Start-up: the empty playlist and empty rows.
void CreatePlaylist();
// As before start-up: no entries, no rows, nothing remembered of the last fill or repaint.
void ResetPlaylistModel();

// 1 when an entry's Path equals `path` byte for byte. A lookup: the cursor does not move.
int IsInPlaylist(const std::string& path);

// Adds one media file when its type is known and it is not in the list yet; probes it and
// rebuilds the rows. A file that cannot be probed is not kept. An added file goes to the end
// of the list.
void AddFileToPlaylist(const std::string& path);

// Probes an audio file and fills Title, Length and Kind of the current entry.
void FillAudioEntry(const std::string& path);

// Deletes the entries marked unplayable and rebuilds the rows from the entries (the rows
// end as if emptied and filled anew; rows that did not change are kept).
void RefreshPlaylistView();

// Makes the rows one per entry, in list order (the caller normally empties them first), then
// lets pending window events be dispatched (to the windows, not to the program's handlers),
// at most 25 times a second. Leaves the cursor on the last entry.
void FillPlaylistRows();

