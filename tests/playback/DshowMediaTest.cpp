// The player's video calls on the real engine: probing, refusals, picture, end, levels, errors.
#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "VideoTestSupport.h"
#include "core/RuntimeVars.h"
#include "platform/ui/MessageBox.h"
#include "platform/video/FrameView.h"
#include "support/PipeWatch.h"
#include "playback/DshowMedia.h"

namespace {

using videotest::Fixture;
using videotest::Near;
using videotest::WaitFor;

// Pure red and blue, so the two halves of the test picture can be told apart in a grab.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
// The display's own fill, so any grabbed pixel of this colour lies outside the placed picture.
constexpr QRgb kOwnerColour = qRgb(0, 200, 0);
// Upper bound, in milliseconds, for each wait on playback.
constexpr int kPlayTimeoutMs = 8000;

// The video window's display control, painted in one colour.
class DisplayControl : public QWidget {
public:
    DisplayControl(int width, int height) { resize(width, height); }

protected:
    // Fills the whole control on every paint, so a grab shows exactly which pixels the video
    // picture does not cover.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kOwnerColour)); }
};

class DshowMediaTest : public ::testing::Test {
protected:
    void SetUp() override { videotest::EnsureApplication(); }
    // Tests that keep their video in the global CurrentVideo can leave it open when they fail;
    // closing it here keeps one test's video out of the next.
    void TearDown() override { CloseVideo(CurrentVideo); }
};

TEST(FormatVideoTime, HoursMinutesSeconds) {
    struct Case { int64_t ms; const char* text; };
    // Worked: 3725000 ms is 3725 s, that is 1 h 2 min 5 s, so "1:02:05". Ten and twelve hours keep
    // only one hour character, 60 hours wraps every field to zero, and a negative time is not
    // clamped but shows as "-5" seconds.
    const Case cases[] = {
        {0, "0:00:00"},          {999, "0:00:00"},        {59999, "0:00:59"},
        {60000, "0:01:00"},      {3600000, "1:00:00"},    {3725000, "1:02:05"},
        {35999999, "9:59:59"},   {36000000, "1:00:00"},   // ten hours show their first digit
        {45296000, "1:34:56"},   {216000000, "0:00:00"},  // 60 hours: every field wrapped
        {-5000, "0:00:-5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatVideoTime(c.ms), c.text) << c.ms;
}

// A null pointer must be accepted by every call: the setters do nothing and each getter returns 0.
TEST(NoVideo, EveryOperationDoesNothing) {
    VideoMediaPtr none;
    RunVideo(none.get());
    PauseVideo(none.get());
    StopVideo(none.get());
    SeekVideo(none.get(), 1000);
    SetVideoWidth(none.get(), 10);
    SetVideoHeight(none.get(), 10);
    PlaceVideo(none.get(), 1, 2, 3, 4);
    SetVideoVolume(none.get(), -10);
    SetVideoBalance(none.get(), 10);
    CloseVideo(none);
    EXPECT_EQ(IsVideoOpen(none.get()), 0);
    EXPECT_EQ(VideoDurationMs(none.get()), 0);
    EXPECT_EQ(VideoPositionMs(none.get()), 0);
    EXPECT_EQ(VideoSourceWidth(none.get()), 0);
    EXPECT_EQ(VideoSourceHeight(none.get()), 0);
}

TEST_F(DshowMediaTest, ProbingGivesDurationTextAndSizeWithoutAPicture) {
    struct Case { const char* file; const char* length; int width; int height; };
    const Case cases[] = {
        {"mjpeg-pcm-4x3.avi", "0:00:01", 160, 120},
        {"mpeg4-mp3-16x9.avi", "0:00:02", 192, 108},
        {"video-only.avi", "0:00:01", 128, 96},
    };
    for (const Case& c : cases) {
        // With no display widget the video is only probed: duration and source size are known, but
        // no picture widget is made. Worked: "mjpeg-pcm-4x3.avi" is 1000 ms long, which formats as
        // "0:00:01".
        VideoMediaPtr v = OpenVideo(Fixture(c.file), nullptr, 0, 0);
        ASSERT_EQ(IsVideoOpen(v.get()), 1) << c.file;
        EXPECT_EQ(FormatVideoTime(VideoDurationMs(v.get())), c.length) << c.file;
        EXPECT_EQ(VideoSourceWidth(v.get()), c.width) << c.file;
        EXPECT_EQ(VideoSourceHeight(v.get()), c.height) << c.file;
        EXPECT_EQ(v->Graph->Picture(), nullptr) << c.file;
        // CloseVideo empties the pointer it is given, so afterwards v holds nothing and
        // IsVideoOpen reports 0.
        CloseVideo(v);
        EXPECT_EQ(IsVideoOpen(v.get()), 0) << c.file;
    }
}

TEST_F(DshowMediaTest, FilesThatCannotBePlayedWholeGiveNone) {
    DisplayControl display(200, 150);
    const char* files[] = {"unknown-audio-codec.avi", "truncated.avi", "garbage.avi",
                           "empty.avi", "huge-frame.avi", "missing.avi"};
    for (const char* file : files) {
        // Each file is tried without and then with a display. A refusal with a display must not
        // leave a picture widget behind, which is checked once after the loop.
        EXPECT_EQ(IsVideoOpen(OpenVideo(Fixture(file), nullptr, 0, 0).get()), 0) << file;
        EXPECT_EQ(IsVideoOpen(OpenVideo(Fixture(file), &display, 0, 0).get()), 0) << file;
    }
    EXPECT_TRUE(display.findChildren<QWidget*>().isEmpty());
}

TEST_F(DshowMediaTest, OnlyRegularFilesAreOpened) {
    // mkdtemp needs a writable array ending in six X characters, which it replaces in place with
    // the new folder's name.
    char folder[] = "/tmp/vesk-pipe-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string pipePath = std::string(folder) + "/stuck.avi";
    const std::string linkPath = std::string(folder) + "/link.avi";
    {
        // A named pipe: opening it for reading waits for a writer, so a player that tried to read
        // it would hang.
        testsupport::WatchedPipe pipe(pipePath);
        ASSERT_TRUE(pipe.Made());
        ASSERT_EQ(symlink(pipePath.c_str(), linkPath.c_str()), 0);
        DisplayControl display(200, 150);
        // The pipe itself and a symbolic link to it are both refused, with and without a display.
        for (const std::string& path : {pipePath, linkPath}) {
            EXPECT_EQ(IsVideoOpen(OpenVideo(path, nullptr, 0, 0).get()), 0) << path;
            EXPECT_EQ(IsVideoOpen(OpenVideo(path, &display, 0, 0).get()), 0) << path;
        }
        // Refusing is not enough: nothing may have opened the pipe for reading at all.
        EXPECT_EQ(pipe.Readers(), 0);
        // A folder is refused as well.
        EXPECT_EQ(IsVideoOpen(OpenVideo(folder, nullptr, 0, 0).get()), 0);
    }
    // Runs after the block, once the pipe and the display are gone. The results are not checked.
    unlink(linkPath.c_str());
    rmdir(folder);
}

TEST_F(DshowMediaTest, RendererChoicesChangeNothing) {
    // Renderer numbers 1 to 6 and the extra argument 7 still give an opened video. Only its source
    // width is compared.
    for (int renderer = 1; renderer <= 6; ++renderer) {
        VideoMediaPtr v = OpenVideo(Fixture("video-only.avi"), nullptr, renderer, 7);
        ASSERT_TRUE(v) << renderer;
        EXPECT_EQ(VideoSourceWidth(v.get()), 128) << renderer;
    }
}

TEST_F(DshowMediaTest, PictureAppearsAtSourceSizeThenWherePlaced) {
    // A 16:9 video in full screen on a 1024 x 768 screen: 96 pixels from the top, 1024 x 576.
    DisplayControl display(1024, 768);
    display.show();
    // With a display, the picture widget is made as the display's child at the source size, 192 x
    // 108, at the origin.
    CurrentVideo = OpenVideo(Fixture("mpeg4-mp3-16x9.avi"), &display, 0, 0);
    ASSERT_TRUE(CurrentVideo);
    QWidget* picture = CurrentVideo->Graph->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 192, 108));
    EXPECT_TRUE(picture->isVisible());

    // Worked: 1024 / 192 x 108 = 576 pixels high, and (768 - 576) / 2 = 96 from the top.
    PlaceVideo(CurrentVideo.get(), 0, 96, 1024, 576);
    EXPECT_EQ(picture->geometry(), QRect(0, 96, 1024, 576));
    auto* frameView = static_cast<video::FrameView*>(picture);
    // The grab is taken only once the view holds a frame.
    ASSERT_TRUE(WaitFor([&] { return !frameView->Frame().isNull(); }, kPlayTimeoutMs));
    const QImage shot = display.grab().toImage();
    struct Probe { int x; int y; QRgb colour; };
    // Row 95 lies just above the picture and row 673 just below its last row, 671, so both show
    // the display's green. Inside, x 500 is red and x 530 is blue, either side of the middle at
    // 512.
    const Probe probes[] = {
        {10, 95, kOwnerColour}, {10, 100, kRed},  {500, 380, kRed},   {530, 380, kBlue},
        {1015, 667, kBlue},     {10, 673, kOwnerColour}, {1015, 760, kOwnerColour},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(shot.pixel(p.x, p.y), p.colour)) << p.x << "," << p.y;

    // Each setter changes one side only, keeping the place and the other side.
    SetVideoWidth(CurrentVideo.get(), 300);
    EXPECT_EQ(picture->geometry(), QRect(0, 96, 300, 576));
    SetVideoHeight(CurrentVideo.get(), 200);
    EXPECT_EQ(picture->geometry(), QRect(0, 96, 300, 200));

    CloseVideo(CurrentVideo);
    EXPECT_EQ(IsVideoOpen(CurrentVideo.get()), 0);
    EXPECT_TRUE(display.findChildren<QWidget*>().isEmpty()) << "the picture goes with the video";
}

TEST_F(DshowMediaTest, PlayedToTheEndPositionEqualsDuration) {
    DisplayControl display(200, 150);
    CurrentVideo = OpenVideo(Fixture("mjpeg-pcm-4x3.avi"), &display, 0, 0);
    ASSERT_TRUE(CurrentVideo);
    VideoMedia* v = CurrentVideo.get();
    EXPECT_EQ(VideoPositionMs(v), 0);
    // What the controller's slider does at 75 per cent: (duration / 100) x 75.
    SeekVideo(v, int64_t(VideoDurationMs(v) / 100) * 75);
    EXPECT_TRUE(WaitFor([&] { return VideoPositionMs(v) == 750; }, kPlayTimeoutMs));
    RunVideo(v);
    // Played through, the position must reach the duration exactly, not stop short of it.
    EXPECT_TRUE(WaitFor([&] { return VideoPositionMs(v) == VideoDurationMs(v); }, kPlayTimeoutMs))
        << VideoPositionMs(v) << " of " << VideoDurationMs(v);
    EXPECT_EQ(VideoDurationMs(v), 1000);
}

TEST_F(DshowMediaTest, PauseAndStopHoldThePositionAndCloseStopsARunningVideo) {
    DisplayControl display(200, 150);
    CurrentVideo = OpenVideo(Fixture("mpeg4-mp3-16x9.avi"), &display, 0, 0);
    ASSERT_TRUE(CurrentVideo);
    VideoMedia* v = CurrentVideo.get();
    RunVideo(v);
    ASSERT_TRUE(WaitFor([&] { return VideoPositionMs(v) > 200; }, kPlayTimeoutMs));
    PauseVideo(v);
    // Over 300 ms of sleep, a paused video may move by at most 20 ms.
    const int paused = VideoPositionMs(v);
    QThread::msleep(300);
    EXPECT_NEAR(VideoPositionMs(v), paused, 20);
    RunVideo(v);
    ASSERT_TRUE(WaitFor([&] { return VideoPositionMs(v) > paused + 200; }, kPlayTimeoutMs));
    // After Stop, the position must stay at whatever it then reads, within the same 20 ms.
    StopVideo(v);
    const int stopped = VideoPositionMs(v);
    QThread::msleep(300);
    EXPECT_NEAR(VideoPositionMs(v), stopped, 20);
    // The video is left running so that CloseVideo has to stop it. The pointer is then empty and
    // the picture is gone.
    RunVideo(v);
    CloseVideo(CurrentVideo);
    EXPECT_EQ(CurrentVideo, nullptr);
    EXPECT_TRUE(display.findChildren<QWidget*>().isEmpty());
}

TEST_F(DshowMediaTest, TheLayerResetClosesARunningVideoAndItsPicture) {
    DisplayControl display(200, 150);
    CurrentVideo = OpenVideo(Fixture("mpeg4-mp3-16x9.avi"), &display, 0, 0);
    ASSERT_TRUE(CurrentVideo);
    RunVideo(CurrentVideo.get());
    ASSERT_FALSE(display.findChildren<QWidget*>().isEmpty());
    // The layer reset closes the global video even while it runs, empties CurrentVideo and removes
    // its picture.
    ResetMediaLayer();
    EXPECT_EQ(CurrentVideo, nullptr);
    EXPECT_TRUE(display.findChildren<QWidget*>().isEmpty());
}

TEST_F(DshowMediaTest, VolumeKeepsToItsRangeInDecibels) {
    CurrentVideo = OpenVideo(Fixture("mjpeg-pcm-4x3.avi"), nullptr, 0, 0);
    ASSERT_TRUE(CurrentVideo);
    const video::Graph& graph = *CurrentVideo->Graph;
    struct Case { int level; double linear; };
    // The linear level is 10 to the power level / 20: -6 gives 10^-0.3 and -84 gives 10^-4.2. The
    // cases run in order. -85 and 1 lie outside the range and must leave the level set by the case
    // before them, so reordering the cases breaks them.
    const Case cases[] = {
        {-50, std::pow(10.0, -2.5)}, {-85, std::pow(10.0, -2.5)},  // below the range: kept
        {0, 1.0}, {1, 1.0},                                         // above the range: kept
        {-84, std::pow(10.0, -4.2)}, {-6, std::pow(10.0, -0.3)},
    };
    for (const Case& c : cases) {
        SetVideoVolume(CurrentVideo.get(), c.level);
        // The tolerance is relative, since the expected values span four orders of magnitude.
        EXPECT_NEAR(graph.VolumeLinear(), c.linear, c.linear * 1e-5) << c.level;
    }
}

TEST_F(DshowMediaTest, BalanceKeepsToItsRangeInPercent) {
    CurrentVideo = OpenVideo(Fixture("mjpeg-pcm-4x3.avi"), nullptr, 0, 0);
    ASSERT_TRUE(CurrentVideo);
    const video::Graph& graph = *CurrentVideo->Graph;
    struct Case { int balance; double panorama; };
    // As with volume, 101 and -101 lie outside the range and must leave the previous panorama, so
    // the order of the cases matters.
    const Case cases[] = {
        {40, 0.99}, {101, 0.99}, {-20, -0.9}, {-101, -0.9}, {0, 0.0}, {100, 1.0 - 1e-5},
    };
    for (const Case& c : cases) {
        SetVideoBalance(CurrentVideo.get(), c.balance);
        EXPECT_NEAR(graph.Panorama(), c.panorama, 1e-5) << c.balance;
    }
}

// The box is answered by the seam, which reports what it was shown on stderr; End then
// releases Qt before the process exits.
void ReportBoxes() {
    AtEnd([] { videotest::ReleaseApplication(); });
    ui::SetMessageBoxSeam([](const ui::MessageBoxRecord& box) {
        // One line per box: title, text, and 1 for an error icon or 0 otherwise, between brackets
        // and bars, so the death tests can match it in the child's stderr.
        std::fprintf(stderr, "[%s|%s|%d]\n", box.title.c_str(), box.text.c_str(),
                     box.icon == ui::BoxIcon::Error ? 1 : 0);
        return int(ui::AnswerOk);
    });
}

TEST(VideoFatalErrorDeathTest, ShowsTheBoxAndEndsTheProgram) {
    // The threadsafe style runs the test binary again in a fresh child process, so the child does
    // not inherit the parent's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the child exits with code 0 and its stderr matches the box line. Brackets and
    // bars are escaped because they are regular-expression symbols.
    EXPECT_EXIT(
        {
            ReportBoxes();
            VideoFatalError("Error code: 0x1F");
        },
        ::testing::ExitedWithCode(0), "\\[DirectX 9 fatal error\\|Error code: 0x1F\\|1\\]");
}

TEST(VideoFatalErrorDeathTest, NoPlaybinMeansNoGraphBuilder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder of the test's own (the re-run child finds the same one): the shared temporary
    // folder may hold any library, and the engine loads every one it finds there.
    const std::filesystem::path noPlugins = std::filesystem::current_path() / "no-gst-plugins";
    // Clears anything an earlier run left, so create_directory, which returns false for a folder
    // that already exists, succeeds.
    std::filesystem::remove_all(noPlugins);
    ASSERT_TRUE(std::filesystem::create_directory(noPlugins));
    // The registry file is kept inside the same empty folder, so no registry from elsewhere is
    // used.
    const std::string registry = (noPlugins / "registry.bin").string();
    EXPECT_EXIT(
        {
            // An engine without any plugin: the library starts, its player element is missing.
            setenv("GST_PLUGIN_SYSTEM_PATH_1_0", noPlugins.c_str(), 1);
            setenv("GST_PLUGIN_PATH_1_0", "", 1);
            setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
            ReportBoxes();
            OpenVideo(Fixture("video-only.avi"), nullptr, 0, 0);
        },
        ::testing::ExitedWithCode(0),
        "\\[DirectX 9 fatal error\\|Couldn't initialize the GraphBuilder Interface.\\|1\\]");
    // Only the parent reaches this line, after the child has finished.
    std::filesystem::remove_all(noPlugins);
}

}  // namespace

namespace {

// Registered as start-up registers it: after the platform's release, so it runs first.
TEST(VideoAtEndDeathTest, TheLayerResetAtEndClosesThePlayingVideoBeforeQtGoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expected on stderr: "open=1" while the video plays, then "open when Qt goes=0", because
    // ResetMediaLayer, registered second, runs before the Qt release and closes the video.
    EXPECT_EXIT(
        {
            AtEnd([] {
                std::fprintf(stderr, "open when Qt goes=%d\n", IsVideoOpen(CurrentVideo.get()));
                videotest::ReleaseApplication();
            });
            AtEnd(ResetMediaLayer);
            DisplayControl display(200, 150);
            CurrentVideo = OpenVideo(Fixture("mjpeg-pcm-4x3.avi"), &display, 0, 0);
            RunVideo(CurrentVideo.get());
            std::fprintf(stderr, "open=%d\n", IsVideoOpen(CurrentVideo.get()));
            End();
        },
        ::testing::ExitedWithCode(0), "open=1\nopen when Qt goes=0");
}

}  // namespace
