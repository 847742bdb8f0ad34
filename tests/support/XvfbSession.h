// A private X display for end-to-end tests: Xvfb, DISPLAY, and xdotool's clicks and lookups.
// Xvfb runs on a free display number, DISPLAY is set for the life of the object, and pointer
// clicks and window lookups go through xdotool.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XvfbSession {
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Display() const { return display_; }
    // The first visible window whose title is `title`, waiting up to `timeoutMs` for it.
    std::optional<std::string> FindWindow(const std::string& title, int timeoutMs) const;
    std::optional<WindowGeometry> Geometry(const std::string& windowId) const;
    // Left click at a position inside a window (window coordinates).
    void ClickInWindow(const std::string& windowId, int x, int y) const;
    // Moves the pointer to a screen position and clicks `button` there (1 left, 3 right).
    void ClickAt(int x, int y, int button) const;
    // Moves the pointer to a screen position. A click moves it and waits until it has moved: a
    // second click at the same place would wait in vain unless the pointer left in between.
    void MovePointer(int x, int y) const;
    // Gives a window the keyboard focus, then presses each key (xdotool's names: "space",
    // "Delete", "Return", "Down") in turn.
    void PressKeys(const std::string& windowId, const std::vector<std::string>& keys) const;
    // Presses keys wherever the keyboard focus is (an open menu or dialog holds it).
    void PressKeys(const std::vector<std::string>& keys) const;
    // What a window manager sends for Alt+F4 or a title-bar close: a WM_DELETE_WINDOW client
    // message to the window's owner. False when it could not be sent.
    bool RequestClose(const std::string& windowId) const;
    // Whether the window is mapped (shown) right now.
    bool Visible(const std::string& windowId) const;
    // Screenshot of the whole screen as PNG.
    bool Screenshot(const std::string& pngPath) const;
    // Replaces the X resources that clients read when they start, as xrdb does
    // ("Xft.dpi:\t192\n"). False when the server did not take them.
    bool SetResources(const std::string& resources) const;

private:
    // Starts Xvfb on `number`; true once it accepts clients.
    bool StartServer(int number);

    std::string display_;
    std::unique_ptr<ChildProcess> server_;
    std::optional<std::string> savedDisplay_;
    bool ready_ = false;
};

}  // namespace testsupport
