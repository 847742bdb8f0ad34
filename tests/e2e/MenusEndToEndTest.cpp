// The menus, the tray and the keyboard commands of the real player under Xvfb.
// It has a real XEmbed tray (trayer) and a real pointer and keyboard (xdotool); sound goes
// through SDL's disk driver, so what is heard tells what the player did.
#include <gtest/gtest.h>

#include <thread>

#include "HeardPlayer.h"
#include "platform/registry/Registry.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::WaitUntil;

using e2e::kTone;
constexpr char kTrayer[] = "/usr/bin/trayer";

// Rows of the playlist's list, in window coordinates: the list starts at (3, 14).
constexpr int kRowX = 40;
constexpr int kFirstRowY = 20;
// The tray stands at the screen's top-left corner; its one icon in the middle of it.
constexpr int kTrayHeightPx = 24;
// The main window's "Hide to system tray" button, in window coordinates.
constexpr int kHideToTrayX = 297;
constexpr int kHideToTrayY = 8;

class MenusEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
    }

    void StartTray() {
        ASSERT_TRUE(testsupport::PathExists(kTrayer)) << "trayer is not installed";
        tray = std::make_unique<ChildProcess>(
            std::vector<std::string>{kTrayer, "--edge", "top", "--align", "left", "--widthtype",
                                     "pixel", "--width", "48", "--heighttype", "pixel", "--height",
                                     std::to_string(kTrayHeightPx), "--SetDockType", "false"},
            std::map<std::string, std::string>{}, home.Path("trayer.log"));
        ASSERT_TRUE(display.FindWindow("panel", 10000)) << testsupport::ReadFile(home.Path("trayer.log"));
    }

    void StartPlayer(const std::vector<std::string>& files, const char* animationScale = "0.1") {
        player = std::make_unique<e2e::HeardPlayer>(
            home, files, std::map<std::string, std::string>{{"VESK_ANIMATION_SCALE", animationScale}});
        mainWindow = display.FindWindow("Vesk", 20000).value_or("");
        ASSERT_FALSE(mainWindow.empty()) << player->Log();
        ASSERT_TRUE(player->SoundIsHeardAfter(0, 15s)) << "nothing was heard";
    }

    // Lets what was asked take effect, then tells whether the next bytes written hold sound.
    bool Sounding() {
        std::this_thread::sleep_for(400ms);
        return player->NextBytesHoldSound(e2e::kTailBytes);
    }

    void ClickRow(const std::string& window, int row) {
        display.ClickInWindow(window, kRowX, kFirstRowY + row * rowHeightPx);
    }

    testsupport::TempHome home;
    testsupport::XvfbSession display;
    std::string mainWindow;
    std::unique_ptr<ChildProcess> tray;
    std::unique_ptr<e2e::HeardPlayer> player;
    int rowHeightPx = 13;
};

TEST_F(MenusEndToEnd, TrayMenuStopsThePlayback) {
    StartTray();
    StartPlayer({kTone});
    ASSERT_TRUE(Sounding());
    // Right-click the icon, then "Stop": the fourth item (About, Play / Pause, Restart, Stop).
    display.ClickAt(kTrayHeightPx / 2, kTrayHeightPx / 2, 3);
    std::this_thread::sleep_for(500ms);
    display.PressKeys({"Down", "Down", "Down", "Down", "Return"});
    EXPECT_FALSE(Sounding()) << "still sounding after the tray menu's Stop";
    std::this_thread::sleep_for(200ms);
    // "Play / Pause" from the stopped state plays again.
    display.ClickAt(kTrayHeightPx / 2, kTrayHeightPx / 2, 3);
    std::this_thread::sleep_for(500ms);
    display.PressKeys({"Down", "Down", "Return"});
    EXPECT_TRUE(Sounding()) << "Play / Pause did not play";
}

TEST_F(MenusEndToEnd, TrayExitSavesTheSettingsAndTheMusicPlaysToTheEnd) {
    StartTray();
    // The farewell at its real length: the music must be heard through it.
    StartPlayer({kTone}, "1");
    display.ClickAt(kTrayHeightPx / 2, kTrayHeightPx / 2, 3);
    std::this_thread::sleep_for(500ms);
    display.PressKeys({"Up", "Return"});  // "Exit", the last item
    EXPECT_TRUE(Sounding()) << "the tray's Exit must not stop the music first";
    EXPECT_TRUE(player->Process().Running());
    EXPECT_EQ(player->Process().WaitForExit(20s), std::optional<int>(0));
    const auto volume = registry::ReadValue(registry::Root::CurrentUser, "Software\\Vesk", "Volume");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->text, "50");
}

// The usual order at login: the player is autostarted before the desktop's panel, and a panel
// may restart later. Each time, "Hide to system tray" must leave the icon as the way back.
TEST_F(MenusEndToEnd, HideToTrayWithATrayThatCameAfterThePlayerAndRestarted) {
    StartPlayer({kTone});
    const std::string playlist = display.FindWindow("Vesk Playlist", 10000).value_or("");
    ASSERT_FALSE(playlist.empty());
    const auto hideToTray = [&] {
        display.ClickInWindow(mainWindow, kHideToTrayX, kHideToTrayY);
        std::this_thread::sleep_for(500ms);
        display.MovePointer(kTrayHeightPx * 4, kTrayHeightPx * 4);
    };
    const auto clickTheIcon = [&] {
        display.ClickAt(kTrayHeightPx / 2, kTrayHeightPx / 2, 1);
        return WaitUntil([&] { return display.Visible(mainWindow); }, 5s);
    };
    // No tray yet: the button leaves the windows on the screen.
    hideToTray();
    EXPECT_TRUE(display.Visible(mainWindow)) << "hidden with no tray to come back from";

    for (int trayStart = 0; trayStart < 2; ++trayStart) {
        StartTray();
        std::this_thread::sleep_for(1s);  // the icon docks
        hideToTray();
        EXPECT_FALSE(display.Visible(mainWindow)) << "tray start " << trayStart;
        EXPECT_FALSE(display.Visible(playlist)) << "tray start " << trayStart;
        EXPECT_TRUE(Sounding()) << "the music plays on in the tray";
        ASSERT_TRUE(clickTheIcon()) << "the icon did not bring the windows back, tray start "
                                    << trayStart;
        EXPECT_TRUE(WaitUntil([&] { return display.Visible(playlist); }, 5s));
        tray.reset();  // the panel goes, and comes again
        ASSERT_TRUE(WaitUntil([&] { return !display.FindWindow("panel", 0); }, 5s));
    }
}

TEST_F(MenusEndToEnd, ClearFromThePlaylistMenuAfterTheQuestion) {
    StartPlayer({kTone});
    const std::string playlist = display.FindWindow("Vesk Playlist", 10000).value_or("");
    ASSERT_FALSE(playlist.empty());
    // Right-click in the list, then "Clear PlayList": Add files, Delete file, Add folder, Clear.
    const auto where = display.Geometry(playlist);
    ASSERT_TRUE(where);
    display.ClickAt(where->x + kRowX, where->y + kFirstRowY, 3);
    std::this_thread::sleep_for(500ms);
    display.PressKeys({"Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(display.FindWindow("Vesk", 5000));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Sounding()) << "the question must come before anything is stopped";
    display.PressKeys({"Return"});  // "Yes" is the question's default answer
    EXPECT_FALSE(Sounding()) << "clearing must stop the playback";
}

TEST_F(MenusEndToEnd, DeleteAndEnterInThePlaylistSpaceInTheMainWindow) {
    const std::string second = home.Path("second.ogg");
    testsupport::WriteFile(second, testsupport::ReadFile(kTone));
    StartPlayer({kTone, second});
    const std::string playlist = display.FindWindow("Vesk Playlist", 10000).value_or("");
    ASSERT_FALSE(playlist.empty());

    ClickRow(playlist, 0);  // the playing entry
    display.PressKeys(playlist, {"Delete"});
    EXPECT_FALSE(Sounding()) << "deleting the playing entry must stop it";

    ClickRow(playlist, 0);  // the second file, now the first row
    display.PressKeys(playlist, {"Return"});
    EXPECT_TRUE(Sounding()) << "Enter must play the selected entry";

    display.PressKeys(mainWindow, {"space"});
    EXPECT_FALSE(Sounding()) << "Space must pause";
    display.PressKeys(mainWindow, {"space"});
    EXPECT_TRUE(Sounding()) << "Space must resume";
}

}  // namespace
