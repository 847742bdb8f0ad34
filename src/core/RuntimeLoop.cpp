#include "RuntimeLoop.h"

#include <algorithm>
#include <array>
#include <utility>

#include "RuntimeVars.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistDialogs.h"

namespace {

struct Routes {
    // Routing order of the window handlers: first match only.
    std::array<std::pair<int, EventHandler>, 5> windows{{
        {WindowMain, nullptr},
        {WindowInfo, nullptr},
        {WindowPlaylist, nullptr},
        {WindowSettings, nullptr},
        {WindowVideo, nullptr},
    }};
    EventHandler tray = nullptr;
    EventHandler menu = nullptr;
    int extraPauseMs = 0;
};

Routes& Table() {
    static Routes routes;
    return routes;
}

void RouteByWindow() {
    for (const auto& [window, handler] : Table().windows) {
        if (window != EventWindow) continue;
        if (handler) handler();
        return;
    }
}

void RouteByEvent() {
    if (Event == ui::EventTray && Table().tray) Table().tray();
    if (Event == ui::EventMenu && Table().menu) Table().menu();
}

// Asking the window system for the pointer is a round trip: only records whose handlers may
// read it pay for one. Repaints come with every animation frame while playing.
bool ReadsPointer(int event) { return event != ui::EventNone && event != ui::EventRepaint; }

bool SomethingPlays() {
    return Runtime.PlayState == StatePlaying && (Runtime.Channel != 0 || PlaybackHasVideo());
}

// The pass's sleep. While idle it ends as soon as the window system has something, so input
// is handled no later than after the usual 10 ms, and an idle player costs next to nothing.
void PauseAfterPass() {
    const int extraPauseMs = std::exchange(Table().extraPauseMs, 0);
    if (SomethingPlays() || ui::QueuedEventCount() > 0) {
        ui::Delay(kLoopPauseMs + extraPauseMs);
    } else {
        ui::WaitForEvents(kIdleWaitMs);
    }
}

}  // namespace

void SetWindowHandler(int window, EventHandler handler) {
    for (auto& route : Table().windows) {
        if (route.first == window) route.second = handler;
    }
}

void LengthenPassPause(int milliseconds) {
    // At most once per pass, however often a tick runs before the pause.
    Table().extraPauseMs = std::max(Table().extraPauseMs, milliseconds);
}

void SetTrayHandler(EventHandler handler) { Table().tray = handler; }
bool TrayHandlerSet() { return Table().tray != nullptr; }
void SetMenuHandler(EventHandler handler) { Table().menu = handler; }
bool MenuHandlerSet() { return Table().menu != nullptr; }

bool WindowHandlerSet(int window) {
    for (const auto& [number, handler] : Table().windows) {
        if (number == window) return handler != nullptr;
    }
    return false;
}

std::vector<int> RoutedWindows() {
    std::vector<int> windows;
    for (const auto& route : Table().windows) windows.push_back(route.first);
    return windows;
}

void RunLoopPass() {
    Event = ui::WindowEvent();
    EventWindow = ui::EventWindowNumber();
    if (ReadsPointer(Event)) CursorPos = ui::CursorPosition();
    Runtime.LastEvent = Event;
    RouteByWindow();
    RouteByEvent();
    ReportFinishedPlaylistSave();
    if (SomethingPlays()) PlaybackTick();
    PauseAfterPass();
}

void RunMainLoop() {
    do {
        RunLoopPass();
    } while (Runtime.QuitRequested != 1);
}
