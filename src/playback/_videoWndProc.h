// The video window's branch of the event routing: dispatches on the loop pass's current event.
// It reads Event, CursorPos and the event's gadget. Its keyboard shortcuts arrive as menu
// commands and are handled with them.
//
// Threads: GUI thread only. Errors: none.
#pragma once

// The window handler set for window 3.
void VideoWindowHandler();
