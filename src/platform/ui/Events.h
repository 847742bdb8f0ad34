// The player's one event queue: event codes, the event record, and taking records one by one.
// Qt events on registered windows and on their controls are turned into event records (by an
// application-wide event filter that passes every event on, except a window-system close
// request: that one only becomes a record, and the window stays until the player hides it) and
// queued; WindowEvent() lets Qt dispatch what is pending, then hands out one record.
//
// Threads: GUI thread only. Errors: none; an empty queue answers EventNone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Event codes, compared by the handlers. Fixed numbers: tests and logs name events by them.
enum EventCode : int {
    EventNone = 0,
    EventMoved = 3,
    EventResized = 5,
    EventRepaint = 15,
    EventClose = 16,
    EventMouseMove = 512,
    EventLeftDown = 513,
    EventLeftUp = 514,
    EventLeftDoubleClick = 515,
    EventRightDown = 516,
    EventWheel = 522,
    EventDropFiles = 563,
    EventGadget = 13100,
    EventMenu = 13101,
    EventTray = 13102,
};

// Tray event types carried by EventTray.
enum TrayType : int {
    TrayLeftUp = 0,
    TrayRightUp = 1,
    TrayLeftDoubleClick = 2,
    TrayRightDoubleClick = 3,
};

constexpr int kNoWindow = -1;
constexpr int kNoGadget = -1;

struct EventRecord {
    int code = EventNone;
    int window = kNoWindow;  // window number (0 main, 1 info, 2 playlist, 3 video, 5 settings)
    int gadget = kNoGadget;  // gadget number of the control, when the event came from one
    int menuId = 0;          // EventMenu: menu identifier (CommandNumbers.h)
    int trayType = -1;       // EventTray: one of TrayType
    int wheelDelta = 0;      // EventWheel: Qt angle delta, 120 per notch, positive away from user
    std::vector<std::string> droppedNames;  // EventDropFiles, or a command's file: local paths
    int64_t amount = 0;  // EventMenu: the number a command carries (a time, a volume)
};

// Lets Qt dispatch pending native events, then takes one record off the queue and makes it
// the current event. Returns its code, EventNone at once when nothing is queued.
int WindowEvent();
// The record WindowEvent() last returned (an EventNone record before the first).
const EventRecord& CurrentEvent();
int EventWindowNumber();
int EventGadgetNumber();
int EventMenuId();
int64_t EventAmount();
int EventTrayType();
int EventWheelDelta();
const std::vector<std::string>& EventDroppedFiles();

// Queues a record made by a control or service of ours (gadgets, tray, menus, shortcuts).
void PostEvent(EventRecord record);
// Lets Qt dispatch pending native events and throws away the records they made: windows
// repaint and move, but nothing reaches the handlers.
void DispatchPendingAndDiscard();
// Drops every queued record.
void ClearEventQueue();
size_t QueuedEventCount();

// A control that lets go of the pointer while the left button is still held (the skin's image
// control does once the pointer has moved beyond the drag distance) sets this property to
// true: its release is then reported for the window and control under the pointer, and for
// nothing when the pointer is outside the player's windows.
inline constexpr char kPointerReleasedProperty[] = "vesk.pointerReleased";

// Starts and stops turning Qt events into records (installed by InitPlatform).
void InstallEventFilter();
void RemoveEventFilter();

}  // namespace ui
