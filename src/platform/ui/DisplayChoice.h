// Which display platform the player's windows use, decided from the environment before Qt starts.
// The skinned windows place and dock themselves at exact screen positions, which a Wayland
// client may not do. In a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE
// "wayland") the player therefore runs on X through XWayland, unless the user chose a platform
// (QT_QPA_PLATFORM set). With no X server to reach there, it says so and does not start:
// never half-working windows.
//
// Errors: reported by the choice itself. Threads: the main thread, before the application
// object exists.
#pragma once
#include <string>

namespace ui {

enum class DisplayChoice {
    AsIs,       // an X session, no display at all, or the user's own platform: Qt decides
    UseXcb,     // a Wayland session with an X server: QT_QPA_PLATFORM becomes "xcb"
    NoXServer,  // a Wayland session and no X server to reach
};

struct DisplayEnvironment {
    bool waylandSession = false;
    bool platformChosen = false;
    std::string xDisplay;           // DISPLAY, "" when unset
    bool xServerReachable = false;  // an X server accepted a connection to xDisplay
};

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

// The process's environment; the X server is asked only when the choice depends on it.
DisplayEnvironment ReadDisplayEnvironment();

// Whether an X server accepts a connection to `display` (the form DISPLAY takes).
bool XServerReachable(const std::string& display);

// The one line that says why the player does not start (without the line break).
std::string NoXServerText(const DisplayEnvironment& environment);

// Reads the environment and applies the choice: for UseXcb sets QT_QPA_PLATFORM for this
// process and the programs it starts. For NoXServer writes the reason to stderr, shows it in a
// message box on the Wayland display when Qt can open one there, and returns false.
bool ApplyDisplayChoice();

}  // namespace ui
