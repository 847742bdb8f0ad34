// The playlist window's branch of the event routing, and its rules free of windows.
// It dispatches on the loop pass's current event (Event, CursorPos, the event's gadget and
// dropped names). Rules are tried in a fixed order and the first that matches handles the
// event, except that the scroll slider rule (first) and the two list rules (last) are tried
// for every event.
//
// Threads: GUI thread only. Errors: none.
#pragma once

// The window handler set for window 2.
void PlaylistWindowHandler();

// --- Rules free of windows (x, y relative to the window; width, height the window's) -------------
// The title bar: a left press at y <= kPlaylistTitleBarPx moves the window, lower resizes it.
constexpr int kPlaylistTitleBarPx = 15;
// Width of the pointer zones along the right and bottom edges.
constexpr int kPlaylistEdgePx = 5;

enum class PlaylistGesture { Move, Resize };
PlaylistGesture PlaylistGestureAt(int y);

enum class PlaylistPointer { Arrow, NorthSouth, EastWest, NorthWestSouthEast };
// The pointer shape a mouse move at x, y shows.
PlaylistPointer PlaylistPointerAt(int x, int y, int width, int height);
