// The menu handler's command table and the commands that live nowhere else.
#include "__menuWndProc.h"

#include <array>
#include <utility>

#include "Bye.h"
#include "CommandNumbers.h"
#include "DesktopCommands.h"
#include "Hello.h"
#include "RuntimeVars.h"
#include "platform/ui/Events.h"
#include "playback/PlaybackSubs.h"
#include "playback/_video.h"
#include "playlist/BFF.h"
#include "playlist/PlaylistDialogs.h"
#include "playlist/_pls.h"

namespace {

// Alt+Enter enters full screen while a video plays or is paused; Alt+Enter or Esc leaves it.
// Anything else (Esc outside full screen, either key while audio plays) does nothing.
void FullScreenKey() {
    // Both shortcut commands land here, so the event's menu identifier decides the direction. Only
    // CommandFullScreen enters, and only from windowed mode. Any other identifier, or
    // CommandFullScreen while already full screen, leaves when VideoFullScreen is 1.
    if (!VideoFullScreenAllowed()) return;
    if (ui::EventMenuId() == CommandFullScreen && Runtime.VideoFullScreen == 0) {
        EnterVideoFullScreen();
    } else if (Runtime.VideoFullScreen == 1) {
        LeaveVideoFullScreen();
    }
}

using Command = void (*)();

// CommandFor scans this table in order, so if an identifier were listed twice the first entry
// would win. The two full-screen identifiers share FullScreenKey, and the two play-pause
// identifiers share PlayPauseCommand. The size 24 must grow with each added entry, or the
// initializer no longer compiles.
constexpr std::array<std::pair<int, Command>, 24> kCommands = {{
    {CommandAddFiles, AddFilesDialog},
    {CommandDeleteFile, DeleteSelectedEntry},
    {CommandAddFolder, AddFolderDialog},
    {CommandClearPlaylist, ClearPlaylist},
    {CommandSavePlaylist, StartPlaylistSaveThread},
    {CommandOpenPlaylist, OpenPlaylistDialog},
    {CommandPlaySelected, PlaySelectedEntry},
    {CommandAbout, ShowAllWindows},
    {CommandPlayPause, PlayPauseCommand},
    {CommandRestart, RestartTrack},
    {CommandStop, StopPlayback},
    {CommandPrevious, PlayPreviousEntry},
    {CommandNext, PlayNextEntry},
    {CommandRandom, PlayRandom},
    {CommandExit, RequestExitKeepingPlayback},
    {CommandFullScreen, FullScreenKey},
    {CommandLeaveFullScreen, FullScreenKey},
    {CommandSpacePlayPause, PlayPauseCommand},
    {CommandPlay, PlayCommand},
    {CommandPause, PauseCommand},
    {CommandSeekBy, SeekByCommand},
    {CommandSeekTo, SeekToCommand},
    {CommandSetVolume, SetVolumeCommand},
    {CommandOpenAndPlay, OpenAndPlayCommand},
}};

Command CommandFor(int id) {
    for (const auto& [commandId, command] : kCommands) {
        if (commandId == id) return command;
    }
    // nullptr means "no command": MenuHandler then does nothing and MenuCommandHandled answers
    // false.
    return nullptr;
}

}  // namespace

void PlayPauseCommand() {
    // Playing or paused flips the pause state. Stopped or nothing played yet starts the current
    // entry instead.
    if (Runtime.PlayState == StatePlaying || Runtime.PlayState == StatePaused) {
        TogglePauseShowingButtons();
    } else {
        PlayCurrentEntry();
    }
}

void PlayRandom() {
    // Shuffle is forced on for this one PlayNextEntry call and the user's setting is put back
    // afterwards. std::exchange keeps the old value, whether it was 0 or 1.
    const int shuffle = std::exchange(Runtime.Shuffle, 1);
    PlayNextEntry();
    Runtime.Shuffle = shuffle;
}

void RestartTrack() {
    StopPlayback();
    PlayCurrentEntry();
}

bool MenuCommandHandled(int id) { return CommandFor(id) != nullptr; }

void MenuHandler() {
    // Only EventMenu passes are dispatched. An identifier with no table entry is ignored.
    if (Event != ui::EventMenu) return;
    if (const Command command = CommandFor(ui::EventMenuId())) command();
}
