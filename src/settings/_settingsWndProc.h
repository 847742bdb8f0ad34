#pragma once
// The Settings Center's branch of the event routing: "Save settings" and a close request hide
// the window (nothing is saved); the link opens the maker's site through the desktop.
//
// Threads: GUI thread only. Errors: none; a site the desktop cannot open is not reported.

// The window handler set for window 5.
void SettingsWindowHandler();
