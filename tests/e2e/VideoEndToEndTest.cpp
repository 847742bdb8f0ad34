// The real player under Xvfb playing a video named on its command line.
// The picture shows in the video window on screen and the sound reaches a sink the test
// chose.
#include <sys/stat.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::WaitUntil;

// The player binary under test, in the directory named by VESK_BIN_DIR; both tests start it with a
// video path as its only argument.
const std::string kPlayer = std::string(VESK_BIN_DIR) + "/vesk";
// 160 x 90, left half red, right half blue, 10 s with a tone.
const std::string kVideo = std::string(VESK_FIXTURES_DIR) + "/e2e/split-10s.avi";
// The fixture's frame size; the geometry checks below add an 8 by 19 pixel frame around it, so the
// window is 168 by 109.
constexpr int kVideoWidth = 160;
constexpr int kVideoHeight = 90;
// The Xvfb screen width the test assumes: a 168-pixel window centred on it stands at x = (1280 -
// 168) / 2 = 556.
constexpr int kScreenWidth = 1280;

// Loose thresholds accept a scaled or colour-converted red: red above 180 with green and blue
// below 80; Bluish is the same with red and blue swapped.
bool Reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; }
bool Bluish(QRgb p) { return qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80; }

// Any nonzero byte counts as sound, so an empty or all-zero file reads as silence.
bool HoldsSound(const std::string& bytes) {
    for (char byte : bytes) {
        if (byte != 0) return true;
    }
    return false;
}

// SDL's audio driver is set to dummy, so the sound can only reach the test through the GStreamer
// sink named in VESK_VIDEO_AUDIOSINK, here a filesink writing heard.raw in the temp home.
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
    // When the window never appears, the player's log is printed with the failure.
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
    // Both points lie on the picture's middle row (45 of 90), 30 pixels into the red half and 130
    // into the blue half, shifted by the 5 by 16 offset of the display area.
    const QPoint left(geometry->x + 5 + 30, geometry->y + 16 + 45);
    const QPoint right(geometry->x + 5 + 130, geometry->y + 16 + 45);
    // Screenshots are retaken until both points show their colours or 10 s pass, since the first
    // frames may not be painted yet; the last image stays in screen for the failure message.
    const bool seen = WaitUntil(
        [&] {
            if (!display.Screenshot(shot)) return false;
            screen = QImage(QString::fromStdString(shot));
            return !screen.isNull() && Reddish(screen.pixel(left)) && Bluish(screen.pixel(right));
        },
        10s);
    // On failure both sampled pixels are printed in hex, or 0 when no screenshot could be loaded.
    EXPECT_TRUE(seen) << std::hex << (screen.isNull() ? 0u : screen.pixel(left)) << " "
                      << (screen.isNull() ? 0u : screen.pixel(right));

    EXPECT_TRUE(WaitUntil([&] { return HoldsSound(testsupport::ReadFile(heard)); }, 10s))
        << "no sound reached the test's sink";
    EXPECT_TRUE(player.Running());
}

// 2.5 s of a 440 Hz tone as PCM at 11025 Hz, stored a whole second per chunk.
const std::string kChunkedVideo = std::string(VESK_FIXTURES_DIR) + "/video/pcm-second-chunks.avi";
// The chunked fixture's sample rate; the volume test looks at its first tenth of a second, 1102
// frames.
constexpr size_t kChunkedRate = 11025;

// The video's sound as the player sends it to the device, started with `volume` stored:
// 32-bit float stereo frames, at least `frames` of them.
std::vector<float> HeardAtStoredVolume(int volume, size_t frames) {
    testsupport::TempHome home;
    testsupport::XvfbSession display;
    // An empty result tells the caller that Xvfb could not start, which it turns into a skip.
    if (!display.Ready()) return {};
    // The volume is written into the settings file before the player starts, so it is the stored
    // value the player finds at start-up.
    mkdir(home.Path("config/vesk").c_str(), 0700);
    testsupport::WriteFile(home.Path("config/vesk/HKEY_CURRENT_USER.reg"),
                           "[Software\\Vesk]\n\"Volume\"=\"" + std::to_string(volume) + "\"\n");
    const std::string heard = home.Path("heard.raw");
    // The sink converts to 32-bit little-endian float, interleaved stereo, and writes unbuffered,
    // so the file grows as samples arrive and the wait below sees them.
    ChildProcess player(
        {kPlayer, kChunkedVideo},
        {{"QT_QPA_PLATFORM", "xcb"},
         {"SDL_AUDIODRIVER", "dummy"},
         {"VESK_ANIMATION_SCALE", "0.1"},
         {"VESK_VIDEO_AUDIOSINK",
          "audioconvert ! audio/x-raw,format=F32LE,layout=interleaved,channels=2 ! filesink "
          "buffer-mode=unbuffered location=" + heard}},
        home.Path("player.log"));
    // Two channels of 4 bytes per frame: 1102 frames need 8816 bytes.
    const size_t bytes = frames * 2 * sizeof(float);
    // A timeout is recorded as a failure, yet whatever was written is still returned; the caller's
    // size asserts then stop the test.
    EXPECT_TRUE(WaitUntil([&] { return testsupport::ReadFile(heard).size() >= bytes; }, 20s))
        << testsupport::ReadFile(home.Path("player.log"));
    const std::string raw = testsupport::ReadFile(heard);
    // Bytes short of a whole float at the end are dropped by the division.
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

// Mean power of the left channel (even indexes) over frames [from, to), in dB; to must exceed
// from, and every call here spans 110 frames.
double LeftRmsDb(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t frame = from; frame < to; ++frame) {
        const double left = samples[frame * 2];
        sum += left * left;
    }
    return 10.0 * std::log10(sum / static_cast<double>(to - from));
}

TEST(VideoEndToEnd, TheFirstSoundOfAVideoIsHeardAtTheStoredVolume) {
    // first = 1102 frames, about 0.1 s; tenth = 110 frames, so each window compared below spans
    // about 10 ms.
    const size_t first = kChunkedRate / 10;
    const size_t tenth = first / 10;
    const std::vector<float> full = HeardAtStoredVolume(100, first);
    if (full.empty()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_GE(full.size(), first * 2);
    // A silent reference would make every difference meaningless, so the tone at volume 100 must
    // be louder than -30 dB.
    ASSERT_GT(LeftRmsDb(full, 0, first), -30.0);
    // The volume bar v plays a video at (v - 100) / 2 dB.
    for (const auto& [volume, db] : {std::pair{50, -25.0}, std::pair{10, -45.0}}) {
        const std::vector<float> heard = HeardAtStoredVolume(volume, first);
        ASSERT_GE(heard.size(), first * 2) << volume;
        // Ten windows per volume, starting at 0, 110, ... 990; each is compared with the same
        // window of the reference, which cancels the tone's own level and leaves the gain, and
        // checking from frame 0 shows the stored gain applies from the very first samples.
        for (size_t from = 0; from + tenth <= first; from += tenth) {
            EXPECT_NEAR(LeftRmsDb(heard, from, from + tenth) - LeftRmsDb(full, from, from + tenth),
                        db, 0.5)
                << "volume " << volume << ", frames from " << from;
        }
    }
}

}  // namespace
