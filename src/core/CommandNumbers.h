// The identifiers of the player's commands, given by menu items, keys and the media controls.
#pragma once
// One number space: an EventMenu record carries one (platform/ui/Events.h) and the menu handler
// (core/__menuWndProc) runs its command. Which key gives which command is core/KeyBindings.
//
// No includes: every layer may include this file.

enum MenuCommand : int {
    CommandAddFiles = 1,
    CommandDeleteFile = 2,
    CommandAddFolder = 3,
    CommandClearPlaylist = 4,
    CommandSavePlaylist = 5,
    CommandOpenPlaylist = 6,
    CommandAbout = 8,
    CommandPlayPause = 9,
    CommandRestart = 10,
    CommandStop = 11,
    CommandPrevious = 12,
    CommandNext = 13,
    CommandRandom = 14,
    CommandExit = 15,
    CommandFullScreen = 16,       // Alt+Enter: into full screen, or back out of it
    CommandLeaveFullScreen = 17,  // Esc: only back out of full screen
    CommandPlaySelected = 18,     // Enter in the playlist window
    CommandSpacePlayPause = 19,   // Space
    // Given by the desktop's media controls alone; no item or key carries them.
    CommandPlay = 20,         // plays, or resumes a pause; nothing while playing
    CommandPause = 21,        // pauses; nothing unless playing
    CommandSeekBy = 22,       // the record's amount: microseconds on (negative: back)
    CommandSeekTo = 23,       // the record's amount: microseconds from the track's start
    CommandSetVolume = 24,    // the record's amount: the volume bar's value, 0..100
    CommandOpenAndPlay = 25,  // the record's first file: added to the playlist and played
};
