#pragma once
// The video window's branch of the event routing: dispatches on the current event of the loop
// pass (Event, CursorPos, the event's gadget). Its keyboard shortcuts arrive as menu commands
// and are handled with them.
//
// Threads: GUI thread only. Errors: none.

// The window handler set for window 3.
void VideoWindowHandler();
