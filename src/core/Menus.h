// The two popup menus (playlist and tray) and the identifiers of every menu command and shortcut.
// Both are built once at start-up with their icons and colours.
//
// Threads: GUI thread only. Errors: none; an icon that cannot be written or read leaves its
// item without one.
#pragma once
#include <string>

// One number space for menu items and keyboard shortcuts.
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
    CommandFullScreen = 16,       // Alt+Enter
    CommandLeaveFullScreen = 17,  // Esc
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

enum PopupMenuNumber : int {
    PlaylistMenu = 0,
    TrayMenu = 7,
};

// Start-up step 17: writes the icons, builds both menus, sets their colours and lets a
// right-click on the playlist open the playlist menu.
void BuildMenus();

// Appends item (id, text) to the menu being built with the icon "_" + iconName + ".ico"
// from TempFolder, which is deleted again once the item has taken it. While TempFolder is not
// private (TempFileToLoad) the item has no icon and nothing is deleted.
void AddMenuItemWithIcon(int menu, int id, const std::string& text, const std::string& iconName);
