// A private D-Bus session bus for a test.
// dbus-daemon listens on a socket in the test's home, and DBUS_SESSION_BUS_ADDRESS names it
// (through the home, which restores the variable), so every child the test starts uses this
// bus and no other.
#pragma once
#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempHome.h"

namespace testsupport {

class SessionBus {
public:
    explicit SessionBus(TempHome& home);
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Whether the daemon accepts connections.
    bool Ready() const { return ready_; }
    const std::string& Address() const { return address_; }

private:
    std::string address_;
    std::unique_ptr<ChildProcess> daemon_;
    bool ready_ = false;
};

}  // namespace testsupport
