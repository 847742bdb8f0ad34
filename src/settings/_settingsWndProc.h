// The Settings Center's branch of the event routing: "Save settings" and closing hide it.
// Nothing is saved; the link opens the maker's site through the desktop.
//
// Threads: GUI thread only. Errors: none; a site the desktop cannot open is not reported.
#pragma once

// The window handler set for window 5.
void SettingsWindowHandler();
