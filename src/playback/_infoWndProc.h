#pragma once
// The info window's branch of the event routing: a release over button 35 hides the window;
// everything else is left alone (the link opens its address by itself).
//
// Threads: GUI thread only. Errors: none.

// The window handler set for window 1.
void InfoWindowHandler();
