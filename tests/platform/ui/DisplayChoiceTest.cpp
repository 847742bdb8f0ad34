// The display platform chosen before Qt starts, from the session's variables and the X server.
#include "platform/ui/DisplayChoice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/MessageBox.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace ui {
namespace {

using ::testing::HasSubstr;

// Only a Wayland session without a chosen platform changes anything. It gets UseXcb when an X
// server answers and NoXServer when none does; every other row stays AsIs.
TEST(ChooseDisplay, RunsWaylandSessionsThroughTheirXServerUnlessThePlatformIsChosen) {
    const struct {
        bool wayland;
        bool chosen;
        bool xReachable;
        DisplayChoice expected;
    } cases[] = {
        {true, false, true, DisplayChoice::UseXcb},
        {true, false, false, DisplayChoice::NoXServer},
        {true, true, true, DisplayChoice::AsIs},
        {true, true, false, DisplayChoice::AsIs},
        {false, false, true, DisplayChoice::AsIs},
        {false, false, false, DisplayChoice::AsIs},
        {false, true, false, DisplayChoice::AsIs},
    };
    for (const auto& c : cases) {
        DisplayEnvironment environment;
        environment.waylandSession = c.wayland;
        environment.platformChosen = c.chosen;
        environment.xServerReachable = c.xReachable;
        // The three flags stream as digits, so a failing row is named like "101".
        EXPECT_EQ(ChooseDisplay(environment), c.expected)
            << c.wayland << c.chosen << c.xReachable;
    }
}

class DisplayEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These variables are unset so that each test starts from a session with none of them and
        // sets only what it means to test.
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"}) {
            home.SetVariable(name, std::nullopt);
        }
    }
    testsupport::TempHome home;
};

TEST_F(DisplayEnvironmentTest, AWaylandSessionIsKnownByItsDisplayOrItsSessionType) {
    // With DISPLAY unset as well, nothing marks a Wayland session.
    home.SetVariable("DISPLAY", std::nullopt);
    EXPECT_FALSE(ReadDisplayEnvironment().waylandSession);
    home.SetVariable("WAYLAND_DISPLAY", "wayland-1");
    EXPECT_TRUE(ReadDisplayEnvironment().waylandSession);
    home.SetVariable("WAYLAND_DISPLAY", std::nullopt);
    // A session type of "x11" alone is not read as Wayland.
    home.SetVariable("XDG_SESSION_TYPE", "x11");
    EXPECT_FALSE(ReadDisplayEnvironment().waylandSession);
    home.SetVariable("XDG_SESSION_TYPE", "wayland");
    EXPECT_TRUE(ReadDisplayEnvironment().waylandSession);
    // A set QT_QPA_PLATFORM counts as a chosen platform. XDG_SESSION_TYPE is still "wayland" at
    // this point.
    home.SetVariable("QT_QPA_PLATFORM", "wayland");
    EXPECT_TRUE(ReadDisplayEnvironment().platformChosen);
}

TEST_F(DisplayEnvironmentTest, AsksTheXServerOnlyInAWaylandSession) {
    testsupport::XvfbSession server;
    ASSERT_TRUE(server.Ready());
    // A server is running, yet outside a Wayland session it is not asked, so reachability stays
    // false.
    EXPECT_FALSE(ReadDisplayEnvironment().xServerReachable);
    home.SetVariable("WAYLAND_DISPLAY", "wayland-1");
    const DisplayEnvironment environment = ReadDisplayEnvironment();
    // The display read is the one the Xvfb session answers on.
    EXPECT_EQ(environment.xDisplay, server.Display());
    EXPECT_TRUE(environment.xServerReachable);
}

TEST_F(DisplayEnvironmentTest, AWaylandSessionWithAnXServerGetsTheX11Platform) {
    testsupport::XvfbSession server;
    ASSERT_TRUE(server.Ready());
    home.SetVariable("WAYLAND_DISPLAY", "wayland-1");
    EXPECT_TRUE(ApplyDisplayChoice());
    // Asserted first, because EXPECT_STREQ on a null from getenv would not tell what went wrong.
    ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
}

TEST_F(DisplayEnvironmentTest, AChosenPlatformIsLeftAsItIs) {
    testsupport::XvfbSession server;
    ASSERT_TRUE(server.Ready());
    home.SetVariable("WAYLAND_DISPLAY", "wayland-1");
    // Even with a reachable X server, an explicit "wayland" choice stays.
    home.SetVariable("QT_QPA_PLATFORM", "wayland");
    EXPECT_TRUE(ApplyDisplayChoice());
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "wayland");
}

// No compositor answers here either: the box is not tried on a screen nobody sees, and the
// one line on stderr is all that is said.
TEST_F(DisplayEnvironmentTest, WithoutAnXServerTheChoiceFailsWithOneLineAndNoBoxAnywhere) {
    // A Wayland display name with DISPLAY unset gives the NoXServer case.
    home.SetVariable("WAYLAND_DISPLAY", "wayland-none");
    home.SetVariable("DISPLAY", std::nullopt);
    std::vector<MessageBoxRecord> boxes;
    // The seam records any box that is tried and answers at once, so the test does not wait on a
    // box.
    SetMessageBoxSeam([&](const MessageBoxRecord& box) {
        boxes.push_back(box);
        return AnswerOk;
    });
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ApplyDisplayChoice());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The seam is cleared before the checks so that no later test calls this lambda, which holds a
    // reference to this test's local vector.
    SetMessageBoxSeam({});
    // The whole of stderr must be the "vesk: " prefix, the text for this same environment, and one
    // newline.
    EXPECT_EQ(said, "vesk: " + NoXServerText(ReadDisplayEnvironment()) + "\n");
    EXPECT_TRUE(boxes.empty());
    // When the choice fails, the platform variable is left unset.
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
}

TEST(XServerReachable, OnlyWhereAServerAnswers) {
    testsupport::XvfbSession server;
    ASSERT_TRUE(server.Ready());
    EXPECT_TRUE(XServerReachable(server.Display()));
    // An empty name, a display number with no server, and a malformed name are all unreachable.
    EXPECT_FALSE(XServerReachable(""));
    EXPECT_FALSE(XServerReachable(":9876"));
    EXPECT_FALSE(XServerReachable("not a display"));
}

TEST(NoXServerText, SaysWhatIsMissingOnOneLine) {
    DisplayEnvironment unset;
    unset.waylandSession = true;
    // The two environments differ only in xDisplay, so each reason comes from that field alone.
    DisplayEnvironment silent = unset;
    silent.xDisplay = ":9876";
    for (const auto& [environment, reason] :
         {std::pair{unset, "DISPLAY is not set"},
          std::pair{silent, "no X server answers at DISPLAY=:9876"}}) {
        const std::string text = NoXServerText(environment);
        EXPECT_THAT(text, HasSubstr("X server (XWayland)"));
        EXPECT_THAT(text, HasSubstr(reason));
        // No newline may appear anywhere in the text, since the message is meant to be one line on
        // stderr.
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace ui
