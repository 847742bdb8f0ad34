#pragma once
// The info window (window 1): an image-backed skinned panel owned by the main window, docked
// to its left edge, with the button 35 ("Hide info window") along its left side and the image
// link 36 to the maker's site. It shows no data of the track. Built once at start-up, hidden;
// ShowInfoWindow and HideInfoWindow slide it in and out.
//
// Threads: GUI thread only. Errors: none.

// Opens window 1 hidden with its picture, button and link. Call after the main window is built.
void BuildInfoWindow();
