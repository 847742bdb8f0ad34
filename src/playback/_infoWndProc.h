// The info window's branch of the event routing: a release over button 35 hides the window.
// Everything else is left alone (the link opens its address by itself).
//
// Threads: GUI thread only. Errors: none.
#pragma once

// The window handler set for window 1.
void InfoWindowHandler();
