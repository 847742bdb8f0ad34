// The real player under Xvfb playing a video named on its command line.
// The picture shows in the video window on screen and the sound reaches a sink the test
// chose.
#include <QImage>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::WaitUntil;

const std::string kPlayer = std::string(VESK_BIN_DIR) + "/vesk";
// 160 x 90, left half red, right half blue, 10 s with a tone.
const std::string kVideo = std::string(VESK_FIXTURES_DIR) + "/e2e/split-10s.avi";
constexpr int kVideoWidth = 160;
constexpr int kVideoHeight = 90;
constexpr int kScreenWidth = 1280;

bool Reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; }
bool Bluish(QRgb p) { return qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80; }

bool HoldsSound(const std::string& bytes) {
    for (char byte : bytes) {
        if (byte != 0) return true;
    }
    return false;
}

TEST(VideoEndToEnd, ThePictureShowsInTheVideoWindowAndTheSoundIsHeard) {
    testsupport::TempHome home;
    testsupport::XvfbSession display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
    const std::string heard = home.Path("heard.raw");
    ChildProcess player({kPlayer, kVideo},
                        {{"QT_QPA_PLATFORM", "xcb"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"VESK_ANIMATION_SCALE", "0.1"},
                         {"VESK_VIDEO_AUDIOSINK", "filesink location=" + heard}},
                        home.Path("player.log"));
    const auto window = display.FindWindow("Vesk Video Output", 20000);
    ASSERT_TRUE(window) << testsupport::ReadFile(home.Path("player.log"));
    const auto geometry = display.Geometry(*window);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, kVideoWidth + 8);
    EXPECT_EQ(geometry->height, kVideoHeight + 19);
    EXPECT_EQ(geometry->x, (kScreenWidth - (kVideoWidth + 8)) / 2);
    EXPECT_EQ(geometry->y, 0);

    // The display starts 5 pixels in and 16 down; the picture fills it.
    const std::string shot = home.Path("screen.png");
    QImage screen;
    const QPoint left(geometry->x + 5 + 30, geometry->y + 16 + 45);
    const QPoint right(geometry->x + 5 + 130, geometry->y + 16 + 45);
    const bool seen = WaitUntil(
        [&] {
            if (!display.Screenshot(shot)) return false;
            screen = QImage(QString::fromStdString(shot));
            return !screen.isNull() && Reddish(screen.pixel(left)) && Bluish(screen.pixel(right));
        },
        10s);
    EXPECT_TRUE(seen) << std::hex << (screen.isNull() ? 0u : screen.pixel(left)) << " "
                      << (screen.isNull() ? 0u : screen.pixel(right));

    EXPECT_TRUE(WaitUntil([&] { return HoldsSound(testsupport::ReadFile(heard)); }, 10s))
        << "no sound reached the test's sink";
    EXPECT_TRUE(player.Running());
}

}  // namespace
