// The real player under Xvfb: playing a file from its command line, and its buttons clicked.
// It plays into SDL's disk driver, and the main window's buttons do what they say when clicked
// at their places.
#include <QImage>
#include <gtest/gtest.h>
#include <fstream>
#include <string>

#include "platform/registry/Registry.h"
#include "HeardPlayer.h"
#include "skin/Resources.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::WaitUntil;

using e2e::kTailBytes;
using e2e::kTone;

// Places on the main window (window coordinates): the centre of each button.
constexpr QPoint kPlayButton{249 + 20, 15 + 10};
constexpr QPoint kStopButton{271 + 10, 37 + 5};
constexpr QPoint kExitButton{304 + 4, 4 + 4};

class PlayerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
    }

    void StartPlayer(const std::vector<std::string>& files) {
        player = std::make_unique<e2e::HeardPlayer>(home, files);
    }

    std::string MainWindow() {
        auto id = display.FindWindow("Vesk", 20000);
        return id.value_or("");
    }

    size_t HeardBytes() { return player->HeardBytes(); }
    bool SoundIsHeardAfter(size_t from, std::chrono::milliseconds within) {
        return player->SoundIsHeardAfter(from, within);
    }
    bool NextBytesHoldSound(size_t bytes) { return player->NextBytesHoldSound(bytes); }

    testsupport::TempHome home;
    testsupport::XvfbSession display;
    std::unique_ptr<e2e::HeardPlayer> player;
};

TEST_F(PlayerEndToEnd, PlaysPausesResumesStopsAndExits) {
    StartPlayer({kTone});
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << player->Log();
    ASSERT_TRUE(SoundIsHeardAfter(0, 15s)) << "the file's sound never reached the output";

    display.ClickInWindow(window, kPlayButton.x(), kPlayButton.y());  // "Playing..." pauses
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(NextBytesHoldSound(kTailBytes)) << "still sounding after pause";

    display.ClickInWindow(window, kPlayButton.x(), kPlayButton.y());  // "Paused" resumes
    EXPECT_TRUE(SoundIsHeardAfter(HeardBytes(), 5s)) << "no sound after resume";

    display.ClickInWindow(window, kStopButton.x(), kStopButton.y());
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(NextBytesHoldSound(kTailBytes)) << "still sounding after stop";

    display.ClickInWindow(window, kExitButton.x(), kExitButton.y());
    EXPECT_EQ(player->Process().WaitForExit(20s), std::optional<int>(0));
    auto volume = registry::ReadValue(registry::Root::CurrentUser, "Software\\Vesk", "Volume");
    ASSERT_TRUE(volume);
    // The first start settles on 50, although the 29-pixel level bar cannot show it exactly.
    EXPECT_EQ(volume->text, "50");
}

TEST_F(PlayerEndToEnd, MainWindowShowsTheSkin) {
    StartPlayer({});
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty());
    auto geometry = display.Geometry(window);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 326);
    EXPECT_EQ(geometry->height, 100);
    std::this_thread::sleep_for(500ms);
    const std::string shot = home.Path("screen.png");
    ASSERT_TRUE(display.Screenshot(shot));
    const QImage screen(QString::fromStdString(shot));
    ASSERT_FALSE(screen.isNull());
    const QImage background = skin::DecodeSkinImage(22);
    ASSERT_FALSE(background.isNull());
    // Places of the background that no control covers.
    const QPoint places[] = {{120, 50}, {150, 70}, {100, 86}, {230, 94}};
    for (const QPoint& p : places) {
        EXPECT_EQ(screen.pixel(geometry->x + p.x(), geometry->y + p.y()) & 0xffffff,
                  background.pixel(p) & 0xffffff)
            << "at " << p.x() << "," << p.y();
    }
}

// A window manager's close (Alt+F4, a title-bar button) reaches the player as a
// WM_DELETE_WINDOW message: both windows stay, sound goes on, and Exit still ends the player.
TEST_F(PlayerEndToEnd, AWindowManagerCloseLeavesTheWindowsAsTheyAre) {
    StartPlayer({kTone});
    const std::string main = MainWindow();
    ASSERT_FALSE(main.empty()) << player->Log();
    const std::string playlist = display.FindWindow("Vesk Playlist", 20000).value_or("");
    ASSERT_FALSE(playlist.empty());
    ASSERT_TRUE(SoundIsHeardAfter(0, 15s));
    for (const std::string& window : {main, playlist, main}) {
        ASSERT_TRUE(display.RequestClose(window));
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(display.Visible(main)) << "after a close request to " << window;
        EXPECT_TRUE(display.Visible(playlist)) << "after a close request to " << window;
        ASSERT_TRUE(player->Process().Running());
    }
    EXPECT_TRUE(SoundIsHeardAfter(HeardBytes(), 5s));
    display.ClickInWindow(main, kExitButton.x(), kExitButton.y());
    EXPECT_EQ(player->Process().WaitForExit(20s), std::optional<int>(0));
}

// Shared memory with the X server makes Qt wait for the server before every repaint of what it
// last sent (a round trip each time the meters move); the player sends its pictures over the
// connection instead, and so maps no segment the server shares with it.
TEST_F(PlayerEndToEnd, PaintsWithoutMemorySharedWithTheXServer) {
    StartPlayer({kTone});
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << player->Log();
    ASSERT_TRUE(SoundIsHeardAfter(0, 15s));
    std::this_thread::sleep_for(500ms);  // meters and time have been repainted meanwhile
    std::ifstream maps("/proc/" + std::to_string(player->Process().Pid()) + "/maps");
    ASSERT_TRUE(maps.is_open());
    std::string line;
    int mappings = 0;
    while (std::getline(maps, line)) {
        ++mappings;
        EXPECT_EQ(line.find("memfd:xorg"), std::string::npos) << line;
        EXPECT_EQ(line.find("SYSV"), std::string::npos) << line;
    }
    EXPECT_GT(mappings, 0);
}

}  // namespace
