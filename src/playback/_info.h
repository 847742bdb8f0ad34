// The info window (window 1): an image-backed panel docked to the main window's left edge.
// It is a skinned panel owned by the main window, with the button 35 ("Hide info window")
// along its left side and the image link 36 to the maker's site. It shows no data of the
// track. Built once at start-up, hidden; ShowInfoWindow and HideInfoWindow slide it in and
// out.
//
// Threads: GUI thread only. Errors: none.
#pragma once

// Opens window 1 hidden with its picture, button and link. Call after the main window is built.
void BuildInfoWindow();
