// Starting Xvfb on a free display, and clicks, keys and window lookups through xdotool.
#include "support/XvfbSession.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "support/TempHome.h"

namespace testsupport {
namespace {

constexpr std::chrono::seconds kServerStartTimeout{10};
constexpr int kKeyGapMs = 150;
// Display numbers tried, away from the low ones a desktop or another tool would take.
constexpr int kFirstDisplay = 100;
constexpr int kDisplaySpan = 900;
constexpr int kStartAttempts = 12;

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

Connection Connect(const std::string& display) {
    Connection connection(xcb_connect(display.c_str(), nullptr));
    if (connection && xcb_connection_has_error(connection.get())) connection.reset();
    return connection;
}

bool DisplayLooksTaken(int number) {
    const std::string n = std::to_string(number);
    return PathExists("/tmp/.X" + n + "-lock") || PathExists("/tmp/.X11-unix/X" + n);
}

}  // namespace

XvfbSession::XvfbSession() {
    // Each process starts from a number of its own, so tests side by side rarely meet; when
    // they do, Xvfb's lock file settles it and the loser tries the next number.
    const int offset = static_cast<int>(getpid() % kDisplaySpan);
    for (int attempt = 0; attempt < kStartAttempts && !ready_; ++attempt) {
        ready_ = StartServer(kFirstDisplay + (offset + attempt) % kDisplaySpan);
    }
    if (!ready_) return;
    const char* old = std::getenv("DISPLAY");
    if (old) savedDisplay_ = old;
    setenv("DISPLAY", display_.c_str(), 1);
}

bool XvfbSession::StartServer(int number) {
    if (DisplayLooksTaken(number)) return false;
    // A numbered display goes through the lock file, which -displayfd skips: without it a new
    // server could bind a number whose old server is still going away and would then remove
    // the new one's socket on its way out. Without -noreset the server starts over each time
    // its last client leaves (every xdotool call), and a program connecting meanwhile fails.
    const std::string display = ":" + std::to_string(number);
    auto server = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    bool accepted = false;
    WaitUntil(
        [&] {
            accepted = server->Running() && Connect(display) != nullptr;
            return accepted || !server->Running();
        },
        kServerStartTimeout);
    // A server that lost the lock ends at once; still running means the clients reached ours.
    if (!accepted || !server->Running()) return false;
    server_ = std::move(server);
    display_ = display;
    return true;
}

XvfbSession::~XvfbSession() {
    // A polite stop lets the server remove its lock file and socket.
    if (server_) {
        server_->Kill(SIGTERM);
        server_->WaitForExit(std::chrono::seconds(5));
    }
    if (savedDisplay_) {
        setenv("DISPLAY", savedDisplay_->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

std::optional<std::string> XvfbSession::FindWindow(const std::string& title, int timeoutMs) const {
    std::string id;
    WaitUntil(
        [&] {
            std::istringstream found(RunAndCapture(
                {"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}));
            return static_cast<bool>(found >> id);
        },
        std::chrono::milliseconds(timeoutMs));
    if (id.empty()) return std::nullopt;
    return id;
}

std::optional<WindowGeometry> XvfbSession::Geometry(const std::string& windowId) const {
    std::istringstream lines(
        RunAndCapture({"/usr/bin/xdotool", "getwindowgeometry", "--shell", windowId}));
    WindowGeometry geometry;
    int fields = 0;
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X") geometry.x = value, ++fields;
        if (name == "Y") geometry.y = value, ++fields;
        if (name == "WIDTH") geometry.width = value, ++fields;
        if (name == "HEIGHT") geometry.height = value, ++fields;
    }
    if (fields != 4) return std::nullopt;
    return geometry;
}

void XvfbSession::ClickInWindow(const std::string& windowId, int x, int y) const {
    RunAndCapture({"/usr/bin/xdotool", "mousemove", "--sync", "--window", windowId,
                   std::to_string(x), std::to_string(y), "click", "1"});
}

void XvfbSession::ClickAt(int x, int y, int button) const {
    RunAndCapture({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y),
                   "click", std::to_string(button)});
}

void XvfbSession::MovePointer(int x, int y) const {
    RunAndCapture(
        {"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void XvfbSession::PressKeys(const std::string& windowId, const std::vector<std::string>& keys) const {
    RunAndCapture({"/usr/bin/xdotool", "windowfocus", "--sync", windowId});
    PressKeys(keys);
}

void XvfbSession::PressKeys(const std::vector<std::string>& keys) const {
    for (const std::string& key : keys) {
        RunAndCapture({"/usr/bin/xdotool", "key", key});
        // A key at a time, as a person types: each is handled before the next arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(kKeyGapMs));
    }
}

namespace {

std::optional<xcb_atom_t> Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return std::nullopt;
    return reply->atom;
}

}  // namespace

bool XvfbSession::RequestClose(const std::string& windowId) const {
    Connection connection = Connect(display_);
    if (!connection) return false;
    const auto protocols = Atom(connection.get(), "WM_PROTOCOLS");
    const auto deleteWindow = Atom(connection.get(), "WM_DELETE_WINDOW");
    if (!protocols || !deleteWindow) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(std::stoul(windowId));
    message.type = *protocols;
    message.data.data32[0] = *deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the event goes to the client that made the window, as from a manager.
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(connection.get(), 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&message));
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection.get(), sent), &std::free);
    return !error;
}

bool XvfbSession::Visible(const std::string& windowId) const {
    Connection connection = Connect(display_);
    if (!connection) return false;
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(
        connection.get(), static_cast<xcb_window_t>(std::stoul(windowId)));
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection.get(), cookie, nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XvfbSession::SetResources(const std::string& resources) const {
    Connection connection = Connect(display_);
    if (!connection) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    if (!screen) return false;
    // Checked: a request still queued when the connection closes may never be carried out.
    const xcb_void_cookie_t changed = xcb_change_property_checked(
        connection.get(), XCB_PROP_MODE_REPLACE, screen->root, XCB_ATOM_RESOURCE_MANAGER,
        XCB_ATOM_STRING, 8, static_cast<uint32_t>(resources.size()), resources.data());
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection.get(), changed), &std::free);
    return !error;
}

bool XvfbSession::Screenshot(const std::string& pngPath) const {
    RunAndCapture({"/usr/bin/import", "-display", display_, "-window", "root", pngPath});
    return PathExists(pngPath);
}

}  // namespace testsupport
