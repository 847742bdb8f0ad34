// The main loop's passes: routing each event to its handler, the playback update and the wait.
#include "RuntimeLoop.h"

#include <array>

#include "MprisService.h"
#include "RuntimeVars.h"
#include "core/GadgetNumbers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistDialogs.h"

namespace {

struct Routes {
    // Routing order of the window handlers: first match only.
    std::array<std::pair<int, EventHandler>, 5> windows{{
        {numbers::kMainWindow, nullptr},
        {numbers::kInfoWindow, nullptr},
        {numbers::kPlaylistWindow, nullptr},
        {numbers::kSettingsWindow, nullptr},
        {numbers::kVideoWindow, nullptr},
    }};
    EventHandler tray = nullptr;
    EventHandler menu = nullptr;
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

// The pass's wait. Records still queued are handled at once, one a pass. Otherwise the pass
// waits for the window system, which ends the wait as soon as input arrives: while something
// plays at most until one of the playback displays is due to change, else at most
// kIdleWaitMs. Animations run on the window system's timers, so their frames end it too.
void WaitAfterPass(int playbackDueMs) {
    if (ui::QueuedEventCount() > 0) return;
    ui::WaitForEvents(SomethingPlays() ? playbackDueMs : kIdleWaitMs);
}

}  // namespace

void SetWindowHandler(int window, EventHandler handler) {
    for (auto& route : Table().windows) {
        if (route.first == window) route.second = handler;
    }
}

void SetTrayHandler(EventHandler handler) { Table().tray = handler; }
bool TrayHandlerSet() { return Table().tray != nullptr; }
void SetMenuHandler(EventHandler handler) { Table().menu = handler; }
bool MenuHandlerSet() { return Table().menu != nullptr; }

void ClearHandlers() { Table() = Routes{}; }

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
    const int playbackDueMs = SomethingPlays() ? PlaybackTick() : kIdleWaitMs;
    PublishMediaControlChanges();
    WaitAfterPass(playbackDueMs);
}

void RunMainLoop() {
    do {
        RunLoopPass();
    } while (Runtime.QuitRequested != 1);
}
