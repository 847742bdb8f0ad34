// The GStreamer graph: probing, refusals, stalls, drawing frames, end, seek, silent play, levels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "VideoTestSupport.h"
#include "platform/video/AudioOutput.h"
#include "platform/video/FrameView.h"
#include "platform/video/VideoEngine.h"

namespace video {
namespace {

using videotest::Fixture;
using videotest::Near;
using videotest::WaitFor;

// The colours of the left and right halves of the fixtures' frames.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
// Painted by the owner, so a pixel of this colour lies outside the picture.
constexpr QRgb kOwnerColour = qRgb(0, 200, 0);
// Upper bound for each WaitFor below; the waits usually end sooner.
constexpr int kPlayTimeoutMs = 8000;

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        videotest::EnsureApplication();
        // Every graph needs the application and the video library first.
        ASSERT_TRUE(InitVideoLibrary());
    }
    // Resets the audio sink factory so that a sink a test set, such as the failing file sink,
    // cannot reach the tests after it.
    void TearDown() override { SetAudioSinkFactory({}); }

    // Gives nullptr when the graph cannot be created or Render refuses the file. A null owner
    // probes without making a picture.
    static std::unique_ptr<Graph> Open(const std::string& file, QWidget* owner) {
        CreatedGraph created = CreateGraph();
        EXPECT_EQ(created.result, SetupResult::Ok);
        if (!created.graph) return nullptr;
        unsigned code = 0;
        const std::string uri = FileUri(Fixture(file), code);
        if (!created.graph->Render(uri, owner)) return nullptr;
        return std::move(created.graph);
    }
};

// A plain control that paints one colour, standing in for the player's display gadget.
class OwnerControl : public QWidget {
public:
    OwnerControl() { resize(300, 200); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kOwnerColour)); }
};

TEST_F(GraphTest, ProbingReadsDurationAndSourceSize) {
    struct Case { const char* file; int64_t durationMs; int width; int height; };
    // Durations are checked to within 20 ms and sizes exactly; with no owner, Picture() stays
    // null.
    const Case cases[] = {
        {"mjpeg-pcm-4x3.avi", 1000, 160, 120},
        {"mpeg4-mp3-16x9.avi", 2200, 192, 108},
        {"video-only.avi", 1500, 128, 96},
    };
    for (const Case& c : cases) {
        auto graph = Open(c.file, nullptr);
        ASSERT_TRUE(graph) << c.file;
        EXPECT_NEAR(graph->DurationMs(), c.durationMs, 20) << c.file;
        EXPECT_EQ(graph->SourceWidth(), c.width) << c.file;
        EXPECT_EQ(graph->SourceHeight(), c.height) << c.file;
        EXPECT_EQ(graph->PositionMs(), 0) << c.file;
        EXPECT_EQ(graph->Picture(), nullptr) << c.file;
    }
}

TEST_F(GraphTest, RefusesWhatCannotBePlayedWhole) {
    const char* files[] = {"unknown-audio-codec.avi", "truncated.avi", "garbage.avi",
                           "empty.avi", "huge-frame.avi", "no-such-file.avi"};
    OwnerControl owner;
    // Each file is refused both when probed and when shown, and no refused render may leave a
    // child widget on the owner.
    for (const char* file : files) {
        EXPECT_FALSE(Open(file, nullptr)) << file << " probed";
        EXPECT_FALSE(Open(file, &owner)) << file << " shown";
    }
    EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
}

// A source that never delivers a byte: the read end of a pipe nobody writes to.
class SilentPipe {
public:
    // A failed pipe2 leaves made_ false, and then the destructor closes nothing.
    SilentPipe() { made_ = pipe2(ends_, O_CLOEXEC) == 0; }
    ~SilentPipe() {
        if (!made_) return;
        close(ends_[0]);
        close(ends_[1]);
    }
    bool Made() const { return made_; }
    // Only the read end is handed over; the write end stays open, so the reader waits instead of
    // seeing the end of the file.
    std::string Uri() const { return "fd://" + std::to_string(ends_[0]); }

private:
    int ends_[2] = {-1, -1};
    bool made_ = false;
};

// Nothing arrives, so the preroll never ends: the probe gives up (not shown here, it is a
// matter of time) and the windows go on painting while it waits.
TEST_F(GraphTest, WindowsKeepPaintingWhileAStalledSourceIsAwaited) {
    SilentPipe source;
    ASSERT_TRUE(source.Made());
    CreatedGraph created = CreateGraph();
    ASSERT_TRUE(created.graph);
    // Ticks counted during Render show that the event loop kept running while Render waited; a
    // blocking wait would leave the count at zero.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    OwnerControl owner;
    EXPECT_FALSE(created.graph->Render(source.Uri(), &owner));
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
}

TEST_F(GraphTest, PictureStartsAtTheOwnersCornerAtSourceSize) {
    OwnerControl owner;
    auto graph = Open("mpeg4-mp3-16x9.avi", &owner);
    ASSERT_TRUE(graph);
    ASSERT_NE(graph->Picture(), nullptr);
    EXPECT_EQ(graph->Picture()->parentWidget(), &owner);
    // At the owner's origin and at the source size, 192 x 108.
    EXPECT_EQ(graph->Picture()->geometry(), QRect(0, 0, 192, 108));
    graph.reset();
    EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty()) << "closing removes the picture";
}

TEST_F(GraphTest, FramesAreDrawnScaledIntoThePlacedRectangleOnly) {
    OwnerControl owner;
    owner.show();
    auto graph = Open("mjpeg-pcm-4x3.avi", &owner);
    ASSERT_TRUE(graph);
    // The picture covers x 30 to 229 and y 40 to 139, so its left half (red) is x 30 to 129 and
    // its right half (blue) is x 130 to 229.
    graph->MovePicture(30, 40);
    graph->SetPictureWidth(200);
    graph->SetPictureHeight(100);
    auto* view = static_cast<FrameView*>(graph->Picture());
    // Waits for the first frame to arrive before grabbing.
    ASSERT_TRUE(WaitFor([&] { return !view->Frame().isNull(); }, kPlayTimeoutMs));
    const QImage shot = owner.grab().toImage();
    // Source 160 x 120, left half red, right half blue, stretched to 200 x 100.
    struct Probe { int x; int y; QRgb colour; };
    // Pixels at x 29 and 230, y 39 and 140 lie one pixel outside the rectangle and must show the
    // owner's colour.
    const Probe probes[] = {
        {35, 45, kRed}, {120, 90, kRed}, {140, 90, kBlue}, {225, 135, kBlue},
        {29, 90, kOwnerColour}, {230, 90, kOwnerColour}, {100, 39, kOwnerColour},
        {100, 140, kOwnerColour}, {5, 5, kOwnerColour}, {290, 190, kOwnerColour},
    };
    for (const Probe& p : probes) {
        const QRgb got = shot.pixel(p.x, p.y);
        EXPECT_TRUE(Near(got, p.colour)) << p.x << "," << p.y << " is " << std::hex << got;
    }
}

TEST_F(GraphTest, FramesKeepReachingThePictureWhileItRuns) {
    OwnerControl owner;
    owner.show();
    auto graph = Open("video-only.avi", &owner);  // green, white from 0.8 s on
    ASSERT_TRUE(graph);
    auto* view = static_cast<FrameView*>(graph->Picture());
    // A null frame gives 0, which is near neither colour, so the waits simply go on.
    const auto centre = [&] {
        const QImage& frame = view->Frame();
        return frame.isNull() ? QRgb(0) : frame.pixel(frame.width() / 2, frame.height() / 2);
    };
    // Before Run, the paused graph already shows its first frame.
    ASSERT_TRUE(WaitFor([&] { return Near(centre(), qRgb(0, 128, 0)); }, kPlayTimeoutMs));
    graph->Run();
    ASSERT_TRUE(WaitFor([&] { return Near(centre(), qRgb(255, 255, 255)); }, kPlayTimeoutMs));
    const QImage shot = owner.grab().toImage();
    // (64, 48) is the centre of the 128 x 96 picture at the owner's corner; (200, 150) lies
    // outside it.
    EXPECT_TRUE(Near(shot.pixel(64, 48), qRgb(255, 255, 255)));
    EXPECT_TRUE(Near(shot.pixel(200, 150), kOwnerColour));
}

TEST_F(GraphTest, TheEndOfAStreamReportsItsDurationAsPosition) {
    OwnerControl owner;
    for (const char* file : {"mjpeg-pcm-4x3.avi", "mpeg4-mp3-16x9.avi", "video-only.avi"}) {
        auto graph = Open(file, &owner);
        ASSERT_TRUE(graph) << file;
        const int64_t duration = graph->DurationMs();
        // Starts 300 ms before the end; at the end the position must equal DurationMs exactly.
        graph->Seek(duration - 300);
        graph->Run();
        EXPECT_EQ(graph->State(), GraphState::Running);
        EXPECT_TRUE(WaitFor([&] { return graph->PositionMs() == graph->DurationMs(); },
                            kPlayTimeoutMs))
            << file << " stuck at " << graph->PositionMs() << " of " << graph->DurationMs();
        // Going back clears the end.
        graph->Seek(0);
        // After seeking back, the position has to drop below where this playback began.
        EXPECT_TRUE(WaitFor([&] { return graph->PositionMs() < duration - 300; }, kPlayTimeoutMs))
            << file;
    }
}

TEST_F(GraphTest, SeekPauseAndStopKeepThePosition) {
    auto graph = Open("mpeg4-mp3-16x9.avi", nullptr);
    ASSERT_TRUE(graph);
    // Seeking before Run must land on exactly 1200 ms.
    graph->Seek(1200);
    EXPECT_TRUE(WaitFor([&] { return graph->PositionMs() == 1200; }, kPlayTimeoutMs))
        << graph->PositionMs();
    graph->Run();
    EXPECT_TRUE(WaitFor([&] { return graph->PositionMs() > 1300; }, kPlayTimeoutMs));
    graph->Pause();
    EXPECT_EQ(graph->State(), GraphState::Paused);
    const int64_t paused = graph->PositionMs();
    EXPECT_GT(paused, 1200);
    // Held: the sinks may settle a few milliseconds apart, but 300 ms of waiting add nothing.
    constexpr int64_t kSettleMs = 20;
    QThread::msleep(300);
    // After 300 ms paused, the position may move by at most kSettleMs.
    EXPECT_NEAR(graph->PositionMs(), paused, kSettleMs);
    // Stop keeps the paused position instead of rewinding to zero.
    graph->Stop();
    EXPECT_EQ(graph->State(), GraphState::Stopped);
    QThread::msleep(300);
    EXPECT_NEAR(graph->PositionMs(), paused, kSettleMs);
}

TEST_F(GraphTest, PlaysSilentlyWhenNoAudioDeviceOpens) {
    // A file sink without a file name cannot open, as a sound card that is not there.
    SetAudioSinkFactory([] { return gst_element_factory_make("filesink", nullptr); });
    OwnerControl owner;
    auto graph = Open("mjpeg-pcm-4x3.avi", &owner);
    ASSERT_TRUE(graph);
    graph->Seek(700);
    graph->Run();
    EXPECT_TRUE(WaitFor([&] { return graph->PositionMs() == graph->DurationMs(); },
                        kPlayTimeoutMs));
}

TEST_F(GraphTest, VolumeAndBalanceReachTheElements) {
    auto graph = Open("mjpeg-pcm-4x3.avi", nullptr);
    ASSERT_TRUE(graph);
    EXPECT_DOUBLE_EQ(graph->VolumeLinear(), 1.0);
    graph->SetVolumeDb(-20);
    // -20 dB is a linear gain of 10^(-20/20) = 0.1.
    EXPECT_NEAR(graph->VolumeLinear(), 0.1, 1e-6);
    graph->SetBalancePercent(-20);
    // A balance of -20 puts the right side 20 dB down, a gain of 0.1, which the panorama shows as
    // -(1 - 0.1) = -0.9.
    EXPECT_NEAR(graph->Panorama(), -0.9, 1e-6);
}

}  // namespace
}  // namespace video
