// The two popup menus (playlist and tray) and the items that give their commands.
// Both are built once at start-up with their icons and colours.
//
// Threads: GUI thread only. Errors: none; an icon that cannot be written or read leaves its
// item without one.
#pragma once
#include <string>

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
