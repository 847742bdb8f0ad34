// Which key gives which command in which window: the one table of the player's keys.
#pragma once
// A binding answers while its window is the active one; its command arrives as an EventMenu
// record with that window's number and is run by the menu handler like a menu item.
// Adding a key is one row here; each window registers its own rows when it is built.
//
// Threads: GUI thread only. Errors: none; rows of a window that was not built are skipped.
#include <QKeyCombination>

#include "core/CommandNumbers.h"
#include "core/GadgetNumbers.h"

struct KeyBinding {
    int window;
    QKeyCombination keys;
    int command;
};

// The return key and the keypad's enter key are one key to the playlist and the video window;
// the main window answers Alt with the return key only.
inline constexpr KeyBinding kKeyBindings[] = {
    {numbers::kMainWindow, Qt::ALT | Qt::Key_Return, CommandFullScreen},
    {numbers::kMainWindow, QKeyCombination(Qt::Key_Escape), CommandLeaveFullScreen},
    {numbers::kMainWindow, QKeyCombination(Qt::Key_Space), CommandSpacePlayPause},
    {numbers::kMainWindow, QKeyCombination(Qt::Key_Delete), CommandDeleteFile},
    {numbers::kPlaylistWindow, QKeyCombination(Qt::Key_Delete), CommandDeleteFile},
    {numbers::kPlaylistWindow, QKeyCombination(Qt::Key_Return), CommandPlaySelected},
    {numbers::kPlaylistWindow, QKeyCombination(Qt::Key_Enter), CommandPlaySelected},
    {numbers::kVideoWindow, Qt::ALT | Qt::Key_Return, CommandFullScreen},
    {numbers::kVideoWindow, Qt::ALT | Qt::Key_Enter, CommandFullScreen},
    {numbers::kVideoWindow, QKeyCombination(Qt::Key_Escape), CommandLeaveFullScreen},
    {numbers::kVideoWindow, QKeyCombination(Qt::Key_Space), CommandSpacePlayPause},
};

// Registers the keys of `window` (a window number) on that window, in table order.
void RegisterKeyBindings(int window);
