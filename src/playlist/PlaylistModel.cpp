// The playlist's entries, the rows rebuilt from them, and the paced repaints while adding.
#include "playlist/PlaylistModel.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

#include "platform/ui/Events.h"
#include "playlist/PlaylistRows.h"
#include "shared/PathParts.h"

PlaylistList Playlist;

namespace {

// While files are added the rows are rebuilt after each one; the windows are given their
// pending events at most 25 times a second. A repaint of the list costs far more than a
// rebuild, and a thousand added files a second need no thousand repaints.
constexpr std::chrono::milliseconds kRowsDispatchInterval{40};

// What the fills keep from one to the next; ResetPlaylistModel puts it back.
struct FillState {
    std::chrono::steady_clock::time_point lastDispatch{};
    // Index of the first entry marked unplayable that the last fill showed as a row
    // (FillPlaylistRows keeps such entries; RefreshPlaylistView drops them); INT_MAX when it
    // showed none.
    int unplayableShownFrom = INT_MAX;
};
FillState fill;

void DispatchWindowEventsPaced() {
    const auto now = std::chrono::steady_clock::now();
    if (now - fill.lastDispatch < kRowsDispatchInterval) return;
    fill.lastDispatch = now;
    ui::DispatchPendingAndDiscard();
}

}  // namespace

void CreatePlaylist() {
    Playlist.Clear();
    PlaylistRows().ClearRows();
}

int IsInPlaylist(const std::string& path) { return Playlist.Contains(path) ? 1 : 0; }

namespace {

// Names one entry's row during a fill.
void SetEntryRow(PlaylistRowsModel& rows, int row, const PlaylistEntry& entry) {
    if (entry.Title.empty()) {
        rows.SetRow(row, FileNamePart(entry.Path), entry.Length);
    } else {
        rows.SetRow(row, entry.Title, entry.Length);
    }
}

// Names the rows of the entries from index `first` on (the rows before it are kept) and
// drops the entries marked unplayable on the way when `dropUnplayable`. Leaves the cursor on
// the last entry and the list marked unchanged.
void FillRowsFrom(int first, bool dropUnplayable) {
    PlaylistRowsModel& rows = PlaylistRows();
    if (first > 0 && !Playlist.Select(first - 1)) first = 0;
    if (first == 0) Playlist.Reset();
    rows.BeginFill(first);
    int row = first;
    if (first <= fill.unplayableShownFrom) fill.unplayableShownFrom = INT_MAX;
    while (Playlist.Next()) {
        const PlaylistEntry& entry = *std::as_const(Playlist).Current();
        if (entry.Length == kUnplayableLength) {
            if (dropUnplayable) {
                Playlist.Delete();
                continue;
            }
            fill.unplayableShownFrom = std::min(fill.unplayableShownFrom, row);
        }
        SetEntryRow(rows, row++, entry);
    }
    rows.EndFill();
    Playlist.MarkUnchanged();
    DispatchWindowEventsPaced();
}

}  // namespace

void FillPlaylistRows() { FillRowsFrom(0, false); }

void RefreshPlaylistView() {
    // Entries before the first change are as the rows show them and none is marked
    // unplayable, so the walk starts there; for the usual single added file it touches only
    // that file. The rows end as if emptied and filled anew.
    const int first = std::min({Playlist.FirstChangedIndex(), PlaylistRows().SyncedRowCount(),
                                fill.unplayableShownFrom, Playlist.Count()});
    FillRowsFrom(first, true);
}

void ResetPlaylistModel() {
    CreatePlaylist();
    fill = {};
}
