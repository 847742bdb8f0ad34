// The commands of the desktop's media controls, on the controller's operations.
#include "DesktopCommands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "RuntimeVars.h"
#include "core/GadgetNumbers.h"
#include "gadgets/trackbars.h"
#include "platform/ui/Events.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/PlaylistSelection.h"

namespace {

// The entry's place in the list, or -1. A walk: the duplicate test no longer leaves the cursor
// on the entry it found.
int PlaylistIndexOf(const std::string& path) {
    // An absent path returns -1 before any walk. Otherwise the first entry with an exactly equal
    // path wins, so among duplicates the earliest index is given.
    if (!IsInPlaylist(path)) return -1;
    int index = 0;
    for (const PlaylistEntry& entry : Playlist) {
        if (entry.Path == path) return index;
        ++index;
    }
    return -1;
}

// Event amounts come in microseconds, while playback positions and lengths are in milliseconds.
constexpr int64_t kUsPerMs = 1000;
constexpr int kVolumeMin = 0;
constexpr int kVolumeMax = 100;

bool PlayingOrPaused() {
    return Runtime.PlayState == StatePlaying || Runtime.PlayState == StatePaused;
}

// Whole milliseconds of `us` microseconds (toward zero).
int64_t UsToMs(int64_t us) { return us / kUsPerMs; }

}  // namespace

void PlayCommand() {
    // While paused, the toggle the buttons use resumes playback; while stopped, the current entry
    // starts; while playing, nothing happens.
    if (Runtime.PlayState == StatePaused) {
        TogglePauseShowingButtons();
    } else if (Runtime.PlayState != StatePlaying) {
        PlayCurrentEntry();
    }
}

void PauseCommand() {
    if (Runtime.PlayState == StatePlaying) TogglePauseShowingButtons();
}

void SeekByCommand() {
    if (!PlayingOrPaused()) return;
    // E.g. at 10000 ms, an amount of -15000000 us gives -5000, which seeks to 0; on a 20000 ms
    // track, +30000000 us gives 40000 and moves to the next entry.
    const int64_t target = PlaybackPositionMs() + UsToMs(ui::EventAmount());
    const int64_t length = PlaybackLengthMs();
    // A length of 0 or less never moves on to the next entry; the target is then only kept from
    // going below 0.
    if (length > 0 && target >= length) {
        PlayNextEntry();
    } else {
        SeekToMs(std::max<int64_t>(target, 0));
    }
}

void SeekToCommand() {
    if (!PlayingOrPaused()) return;
    const int64_t us = ui::EventAmount();
    // Truncation makes 999 us count as 0 ms; a target equal to the length is still accepted.
    if (us < 0 || UsToMs(us) > PlaybackLengthMs()) return;
    SeekToMs(UsToMs(us));
}

void SetVolumeCommand() {
    // E.g. 150 becomes 100 and -5 becomes 0 before the value reaches the bar.
    const auto volume =
        static_cast<int>(std::clamp<int64_t>(ui::EventAmount(), kVolumeMin, kVolumeMax));
    gadgets::LevelSetValue(numbers::kVolumeBar, volume);
    ApplyVolumeBalance();
    ApplyMute();
}

void OpenAndPlayCommand() {
    const auto& files = ui::EventDroppedFiles();
    if (files.empty()) return;
    const std::string path = files.front();
    AddFileToPlaylist(path);
    PlaylistRows().ClearRows();
    FillPlaylistRows();
    // A file that could not be added and is not listed yields -1, and nothing plays.
    const int index = PlaylistIndexOf(path);
    if (index < 0) return;
    Playlist.Select(index);
    Runtime.CurrentIndex = index;
    PlayCurrentEntry();
    SelectPlaylistRow(Runtime.CurrentIndex);
}
