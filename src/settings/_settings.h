// The Settings Center (window 5): the About page and the maker's link; it holds no settings.
// A captioned window owned by the main window with the program's icon, the "Save settings"
// button 51, the category tree 52 with its one item "    About", the text link 53 to the
// maker's site and the tab control 54 whose tab "About" (55) holds frame 56 and the About
// picture 57. Nothing in it is saved. Built once at start-up, hidden; ShowSettingsWindow shows
// it at once and HideSettingsWindow fades it out.
//
// Threads: GUI thread only. Errors: none.
#pragma once

// The one category of the tree, as it is shown.
inline constexpr char kSettingsAboutItem[] = "    About";

// Opens window 5 hidden with its controls. Call after the main window is built.
void BuildSettingsWindow();
