// The info, video and Settings Center windows, built the first time anything asks for them.
// Asked for by number or through one of their controls, each comes as start-up built it;
// hiding a window or changing the stay-on-top mode builds nothing.
#include <gtest/gtest.h>

#include <QWidget>
#include <array>

#include "PlayerTestSupport.h"
#include "core/GadgetNumbers.h"
#include "core/Hello.h"
#include "core/LateWindows.h"
#include "core/RuntimeVars.h"
#include "gadgets/SkinGadgets.h"
#include "platform/ui/Windows.h"
#include "playback/_video.h"

namespace {

constexpr std::array<int, 3> kLateWindows = {numbers::kInfoWindow, numbers::kVideoWindow,
                                             numbers::kSettingsWindow};
// Gadget numbers run from 0 to 59, one number space for the controls of every window.
constexpr int kGadgetNumbers = 60;

int BuiltLateWindows() {
    int built = 0;
    for (int window : kLateWindows) built += ui::BuiltWindowByNumber(window) != nullptr;
    return built;
}

class LateWindows : public ::testing::Test {
protected:
    testsupport::TempHome home;
};

TEST_F(LateWindows, NoneIsBuiltAtStartAndEachIsBuiltHiddenOnceWhenAskedFor) {
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    EXPECT_EQ(BuiltLateWindows(), 0);
    int built = 0;
    for (int window : kLateWindows) {
        QWidget* late = ui::WindowByNumber(window);
        ASSERT_NE(late, nullptr) << window;
        EXPECT_EQ(BuiltLateWindows(), ++built) << window;
        EXPECT_FALSE(late->isVisible()) << window;
        EXPECT_EQ(late->parentWidget(), player.Window(numbers::kMainWindow)) << window;
        EXPECT_EQ(ui::WindowByNumber(window), late) << window;
    }
}

TEST_F(LateWindows, AskingForAControlBuildsTheWindowThatHoldsItAlone) {
    const struct {
        int gadget;
        int window;
    } cases[] = {{numbers::kInfoMakerLink, numbers::kInfoWindow},
                 {numbers::kVideoDisplay, numbers::kVideoWindow},
                 {numbers::kSettingsTree, numbers::kSettingsWindow}};
    for (const auto& c : cases) {
        PlayerFixture player;
        QWidget* control = gadgets::GadgetWidget(c.gadget);
        ASSERT_NE(control, nullptr) << c.gadget;
        EXPECT_EQ(control->window(), ui::BuiltWindowByNumber(c.window)) << c.gadget;
        EXPECT_EQ(BuiltLateWindows(), 1) << c.gadget;
    }
}

// The table of which numbers belong to which late window agrees with the windows as built.
TEST_F(LateWindows, EachControlNumberNamesTheLateWindowThatHoldsIt) {
    PlayerFixture player;
    for (int window : kLateWindows) ASSERT_NE(ui::WindowByNumber(window), nullptr);
    int lateControls = 0;
    for (int gadget = 0; gadget < kGadgetNumbers; ++gadget) {
        const QWidget* control = gadgets::GadgetWidget(gadget);
        if (!control) continue;
        const int holder = ui::WindowNumberOf(control);
        const bool late = holder == numbers::kInfoWindow || holder == numbers::kVideoWindow ||
                          holder == numbers::kSettingsWindow;
        EXPECT_EQ(LateWindowOfGadget(gadget), late ? holder : -1) << gadget;
        lateControls += late;
    }
    // Info: button and link; video: button, display, title; Settings Center: seven controls.
    EXPECT_EQ(lateControls, 12);
}

TEST_F(LateWindows, HidingThemAndChangingTheStayOnTopModeBuildNothing) {
    PlayerFixture player;
    HideInfoWindow();
    HideSettingsWindow();
    HideVideoWindow();
    StayOnTopOn();
    StayOnTopOff();
    StayOnTopOn();
    DockInfoWindow();
    EXPECT_EQ(BuiltLateWindows(), 0);
    EXPECT_TRUE(player.Shown(numbers::kShowInfoButton));
    EXPECT_FALSE(player.Shown(numbers::kHideInfoButton));
}

// Built after the mode was turned on, the info window is on top as the others are; the
// Settings Center opens from its button.
TEST_F(LateWindows, OpenedByTheirButtonsAfterStayOnTopWasTurnedOn) {
    PlayerFixture player;
    StayOnTopOn();
    player.Click(numbers::kShowInfoButton);
    QWidget* info = ui::BuiltWindowByNumber(numbers::kInfoWindow);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QWidget* main = player.Window(numbers::kMainWindow);
    EXPECT_EQ(info->x() + info->width(), main->x());
    EXPECT_EQ(info->y(), main->y());
    EXPECT_EQ(ui::BuiltWindowByNumber(numbers::kSettingsWindow), nullptr);
    player.Click(numbers::kSetupButton);
    QWidget* settings = ui::BuiltWindowByNumber(numbers::kSettingsWindow);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(LateWindows, PlayingAndStoppingASoundFileBuildsNoVideoWindow) {
    PlayerFixture player({AudioFixture("cbr-noinfo.mp3")});
    player.Click(numbers::kPlayButton);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    player.Click(numbers::kStopButton);
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_EQ(ui::BuiltWindowByNumber(numbers::kVideoWindow), nullptr);
}

// Once the player has ended nothing builds a window on a platform that is gone.
TEST_F(LateWindows, TheEndForgetsTheWindowsNotBuilt) {
    {
        PlayerFixture player;
        ASSERT_TRUE(player.started);
    }
    for (int window : kLateWindows) EXPECT_EQ(ui::WindowByNumber(window), nullptr) << window;
    EXPECT_EQ(gadgets::GadgetWidget(numbers::kSettingsTree), nullptr);
}

}  // namespace
