// The main loop and its routing table of window, tray and menu handlers.
// One event per pass, routed by window and by kind, then the playback update while something
// plays, then a wait for the window system until the next record arrives or a display is next
// due to change. There is no other clock.
#pragma once
#include <vector>

// With nothing playing and nothing queued a pass has nothing to do until input arrives: the
// loop then waits for the window system at most this long.
constexpr int kIdleWaitMs = 500;

// One pass of the loop.
void RunLoopPass();
// Passes until one of them finds Runtime.QuitRequested set.
void RunMainLoop();

// The handler of a window or of tray/menu events; each dispatches on `Event` itself.
using EventHandler = void (*)();
// Handlers are set when their windows are built; a missing handler ignores its events.
void SetWindowHandler(int window, EventHandler handler);
void SetTrayHandler(EventHandler handler);
// Whether tray events reach a handler (the way back from the tray).
bool TrayHandlerSet();
void SetMenuHandler(EventHandler handler);
// Whether a window's events, or menu events, reach a handler (the wiring check asks).
bool WindowHandlerSet(int window);
bool MenuHandlerSet();
// The window numbers the loop routes, in routing order.
std::vector<int> RoutedWindows();
// As before start-up: no handler set.
void ClearHandlers();
