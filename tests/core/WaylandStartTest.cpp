// The real player started in a Wayland session: through XWayland, or a clear refusal.
// No compositor is needed: the choice is made from the environment before Qt starts. The
// private Xvfb stands in for XWayland.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testsupport::ChildProcess;

const std::string kPlayer = std::string(VESK_BIN_DIR) + "/vesk";
// The exit status the player must give when it finds no X server; a kill by a signal gives no
// status at all and fails the comparison.
constexpr int kNoDisplayExitStatus = 1;
// A display number no test server uses.
constexpr char kSilentDisplay[] = ":9876";

// Counts newline characters, so a one-line message ending in '\n' gives 1, while "a\nb" also gives
// 1 because its last line has no newline.
int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// A Wayland session as desktops set it up, with no platform chosen by the user.
class WaylandSession : public ::testing::Test {
protected:
    // QT_QPA_PLATFORM is given no value, so the player has to make its own choice from the two
    // Wayland variables set after it.
    void SetUp() override {
        home.SetVariable("QT_QPA_PLATFORM", std::nullopt);
        home.SetVariable("WAYLAND_DISPLAY", "wayland-0");
        home.SetVariable("XDG_SESSION_TYPE", "wayland");
    }

    testsupport::TempHome home;
};

// A Wayland display that answers nothing and tells whether a client knocked.
class SilentWaylandDisplay {
public:
    // The socket is non-blocking so that Knocked returns at once instead of waiting. The zeroed
    // address keeps sun_path NUL-terminated because at most its size minus one bytes are copied; a
    // longer path is cut short. Listening stays false if socket, bind or listen fails, and the &&
    // skips bind and listen once socket has failed.
    explicit SilentWaylandDisplay(const std::string& path) {
        socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        listening_ = socket_ >= 0 &&
                     bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(socket_, kBacklog) == 0;
    }
    ~SilentWaylandDisplay() {
        if (socket_ >= 0) close(socket_);
    }
    // Copying is deleted so that two objects never close the same descriptor.
    SilentWaylandDisplay(const SilentWaylandDisplay&) = delete;
    SilentWaylandDisplay& operator=(const SilentWaylandDisplay&) = delete;

    bool Listening() const { return listening_; }
    // Takes at most one waiting connection and closes it unanswered. When none is queued, or the
    // socket was never made, accept fails and this gives false.
    bool Knocked() const {
        const int client = accept(socket_, nullptr, nullptr);
        if (client < 0) return false;
        close(client);
        return true;
    }

private:
    static constexpr int kBacklog = 4;
    int socket_ = -1;
    bool listening_ = false;
};

// Xvfb plays XWayland here, and the silent socket carries the name set in WAYLAND_DISPLAY, so any
// attempt to connect as a Wayland client stays queued on it. Knocked is asked last, after the
// window is up, so any connection made during start-up has already been made.
TEST_F(WaylandSession, ThePlayerComesUpThroughTheXServerNotAsAWaylandClient) {
    testsupport::XvfbSession display;
    ASSERT_TRUE(display.Ready());
    SilentWaylandDisplay wayland(home.Path("runtime/wayland-0"));
    ASSERT_TRUE(wayland.Listening());
    ChildProcess player({kPlayer}, {{"SDL_AUDIODRIVER", "dummy"}}, home.Path("player.log"));
    const auto window = display.FindWindow("Vesk", 20000);
    // When no window comes up, the player's own log is printed with the failure.
    ASSERT_TRUE(window) << testsupport::ReadFile(home.Path("player.log"));
    EXPECT_TRUE(display.Visible(*window));
    EXPECT_TRUE(player.Running());
    EXPECT_FALSE(wayland.Knocked());
}

TEST_F(WaylandSession, WithoutAnXServerItSaysSoOnOneLineAndEnds) {
    const struct {
        std::optional<std::string> display;
        const char* reason;
    } cases[] = {
        {std::nullopt, "DISPLAY is not set"},
        {std::string(kSilentDisplay), "no X server answers at DISPLAY=:9876"},
    };
    // Each case starts a fresh player, so the single-line check covers just that case's output.
    for (const auto& c : cases) {
        home.SetVariable("DISPLAY", c.display);
        const std::string log = home.Path("player.log");
        ChildProcess player({kPlayer}, {{"SDL_AUDIODRIVER", "dummy"}}, log);
        // On a timeout or a kill no exit status comes back, so the message shows the signal (0
        // when there is none) and the log.
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(kNoDisplayExitStatus))
            << "signal " << player.TermSignal().value_or(0) << "\n" << testsupport::ReadFile(log);
        const std::string output = testsupport::ReadFile(log);
        EXPECT_EQ(LineCount(output), 1) << output;
        EXPECT_THAT(output, StartsWith("vesk: "));
        EXPECT_THAT(output, HasSubstr("X server (XWayland)"));
        EXPECT_THAT(output, HasSubstr(c.reason));
    }
}

}  // namespace
