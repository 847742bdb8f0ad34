// The private session bus: dbus-daemon in the foreground, its socket in the test's home.
#include "support/SessionBus.h"

#include <sys/stat.h>

#include <chrono>

namespace testsupport {
namespace {

constexpr char kDaemon[] = "/usr/bin/dbus-daemon";
constexpr std::chrono::milliseconds kStartTimeout{10000};

// stat follows links. True only when the path is a socket.
bool IsSocket(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

SessionBus::SessionBus(TempHome& home) {
    const std::string socket = home.Path("session-bus");
    address_ = "unix:path=" + socket;
    // The address is set even when the daemon is not installed; ready_ then stays false.
    if (!PathExists(kDaemon)) return;
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kDaemon, "--session", "--nofork", "--nopidfile",
                                 "--address=" + address_},
        std::map<std::string, std::string>{}, home.Path("session-bus.log"));
    // Ready once the daemon has made its socket. Only then is the bus variable pointed at it.
    ready_ = WaitUntil([&] { return IsSocket(socket); }, kStartTimeout);
    if (ready_) home.SetVariable("DBUS_SESSION_BUS_ADDRESS", address_);
}

}  // namespace testsupport
