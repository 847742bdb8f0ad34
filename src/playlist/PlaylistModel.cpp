#include "playlist/PlaylistModel.h"

#include <vector>

#include "platform/ui/Events.h"
#include "playlist/PlaylistRows.h"
#include "shared/PathParts.h"

PlaylistList Playlist;

namespace {

int DecimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

void CreatePlaylist() {
    Playlist.Clear();
    PlaylistRows().ClearRows();
}

int IsInPlaylist(const std::string& path) {
    Playlist.Reset();
    while (Playlist.Next()) {
        if (Playlist.Current()->Path == path) return 1;
    }
    return 0;
}

std::string PlaylistRowText(int number, int count, std::string_view name,
                            std::string_view length) {
    std::string digits = std::to_string(number);
    const int width = DecimalDigits(count < 0 ? 0 : count);
    std::string row;
    row.reserve(static_cast<size_t>(width) + name.size() + length.size() + 4);
    if (static_cast<int>(digits.size()) < width) row.append(width - digits.size(), '0');
    row += digits;
    row += ' ';
    row += name;
    row += " [";
    row += length;
    row += ']';
    return row;
}

std::string PlaylistRowName(const PlaylistEntry& entry) {
    return entry.Title.empty() ? FileNamePart(entry.Path) : entry.Title;
}

void FillPlaylistRows() {
    const int count = Playlist.Count();
    std::vector<std::string> rows;
    rows.reserve(static_cast<size_t>(count));
    int n = 1;
    Playlist.Reset();
    while (Playlist.Next()) {
        const PlaylistEntry& entry = *Playlist.Current();
        rows.push_back(PlaylistRowText(n, count, PlaylistRowName(entry), entry.Length));
        ++n;
    }
    PlaylistRows().AppendRows(std::move(rows));
    // Once per rebuild rather than once per row: windows keep repainting during long adds,
    // and the cost of a rebuild stays with the rows themselves.
    ui::DispatchPendingAndDiscard();
}

void RefreshPlaylistView() {
    Playlist.Reset();
    while (Playlist.Next()) {
        if (Playlist.Current()->Length == kUnplayableLength) Playlist.Delete();
    }
    PlaylistRows().ClearRows();
    FillPlaylistRows();
}
