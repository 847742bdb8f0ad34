#include "support/XvfbSession.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/TempHome.h"

namespace testsupport {
namespace {

constexpr int kFirstDisplay = 91;
constexpr int kLastDisplay = 199;
constexpr std::chrono::seconds kServerStartTimeout{10};

std::string SocketOf(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }
std::string LockOf(int display) { return "/tmp/.X" + std::to_string(display) + "-lock"; }

}  // namespace

XvfbSession::XvfbSession() {
    for (int number = kFirstDisplay; number <= kLastDisplay && !ready_; ++number) {
        if (PathExists(SocketOf(number)) || PathExists(LockOf(number))) continue;
        display_ = ":" + std::to_string(number);
        server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "/usr/bin/Xvfb", display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        ready_ = WaitUntil([&] { return PathExists(SocketOf(number)) || !server_->Running(); },
                           kServerStartTimeout) &&
                 server_->Running();
        if (!ready_) server_.reset();
    }
    if (!ready_) return;
    const char* old = std::getenv("DISPLAY");
    if (old) savedDisplay_ = old;
    setenv("DISPLAY", display_.c_str(), 1);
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

bool XvfbSession::Screenshot(const std::string& pngPath) const {
    RunAndCapture({"/usr/bin/import", "-display", display_, "-window", "root", pngPath});
    return PathExists(pngPath);
}

}  // namespace testsupport
