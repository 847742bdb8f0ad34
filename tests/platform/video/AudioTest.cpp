// A video's sound as heard, shaped by its volume and balance.
// Volume in decibels and balance shape both sides, from the first sample on and at once when
// changed.
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QWidget>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "VideoTestSupport.h"
#include "platform/video/AudioOutput.h"
#include "platform/video/VideoEngine.h"

namespace video {
namespace {

using videotest::Fixture;
using videotest::WaitFor;

// Stereo frames at 11025 Hz, from the first one heard.
constexpr size_t kFramesToMeasure = 4000;
constexpr int kRate = 11025;
constexpr int kPlayTimeoutMs = 8000;

// Stands in for the sound card: keeps what would be heard, left and right, in the order it
// came (a flush drops nothing already kept).
struct Capture {
    std::mutex mutex;
    std::vector<float> left;
    std::vector<float> right;
    bool clocked = false;  // takes each frame at its time, as a sound card would

    static GstFlowReturn OnSample(GstAppSink* sink, gpointer self) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            auto* capture = static_cast<Capture*>(self);
            const auto* values = reinterpret_cast<const float*>(map.data);
            std::lock_guard lock(capture->mutex);
            for (size_t i = 0; i + 1 < map.size / sizeof(float); i += 2) {
                capture->left.push_back(values[i]);
                capture->right.push_back(values[i + 1]);
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement* MakeSink() {
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        GstCaps* caps = gst_caps_from_string(
            "audio/x-raw,format=F32LE,layout=interleaved,channels=2");
        gst_app_sink_set_caps(GST_APP_SINK(sink), caps);
        gst_caps_unref(caps);
        g_object_set(sink, "sync", clocked ? TRUE : FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &Capture::OnSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        return sink;
    }

    size_t Frames() {
        std::lock_guard lock(mutex);
        return left.size();
    }

    std::vector<float> Interleaved() {
        std::lock_guard lock(mutex);
        std::vector<float> samples;
        for (size_t i = 0; i < left.size(); ++i) samples.insert(samples.end(), {left[i], right[i]});
        return samples;
    }

    static double Rms(const std::vector<float>& samples) {
        double sum = 0;
        for (size_t i = 0; i < kFramesToMeasure; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / kFramesToMeasure);
    }
};

// New graphs send their sound to `capture` for the life of this object.
class CapturedDevice {
public:
    explicit CapturedDevice(Capture& capture) {
        SetAudioSinkFactory([&capture] { return capture.MakeSink(); });
    }
    ~CapturedDevice() { SetAudioSinkFactory({}); }
    CapturedDevice(const CapturedDevice&) = delete;
    CapturedDevice& operator=(const CapturedDevice&) = delete;
};

struct Levels { double left; double right; };

Levels PlayAndMeasure(const char* file, int volumeDb, int balance) {
    Capture capture;
    SetAudioSinkFactory([&capture] { return capture.MakeSink(); });
    QWidget owner;
    CreatedGraph created = CreateGraph();
    unsigned code = 0;
    EXPECT_TRUE(created.graph->Render(FileUri(Fixture(file), code), &owner));
    created.graph->SetVolumeDb(volumeDb);
    created.graph->SetBalancePercent(balance);
    created.graph->Run();
    EXPECT_TRUE(WaitFor([&] { return capture.Frames() >= kFramesToMeasure; }, kPlayTimeoutMs));
    created.graph.reset();
    SetAudioSinkFactory({});
    std::lock_guard lock(capture.mutex);
    if (capture.left.size() < kFramesToMeasure) return {0, 0};
    return {Capture::Rms(capture.left), Capture::Rms(capture.right)};
}

TEST(VideoAudio, VolumeInDecibelsAndBalanceShapeWhatIsHeard) {
    videotest::EnsureApplication();
    ASSERT_TRUE(InitVideoLibrary());
    struct Case { int volumeDb; int balance; double leftGain; double rightGain; };
    const Case cases[] = {
        {-20, 0, 0.1, 0.1},      // 20 dB down on both sides
        {0, 20, 0.1, 1.0},       // balance right: left 20 dB down
        {0, -40, 1.0, 0.01},     // balance left: right 40 dB down
        {-6, 100, 0.0, 0.501},   // left all but silent
    };
    // Mono PCM and stereo MP3.
    for (const char* file : {"mjpeg-pcm-4x3.avi", "mpeg4-mp3-16x9.avi"}) {
        const Levels full = PlayAndMeasure(file, 0, 0);
        ASSERT_GT(full.left, 0.01) << file;
        EXPECT_NEAR(full.right / full.left, 1.0, 0.01) << file;
        for (const Case& c : cases) {
            const Levels got = PlayAndMeasure(file, c.volumeDb, c.balance);
            EXPECT_NEAR(got.left / full.left, c.leftGain, 0.01 + c.leftGain * 0.03)
                << file << ": " << c.volumeDb << " dB, balance " << c.balance;
            EXPECT_NEAR(got.right / full.right, c.rightGain, 0.01 + c.rightGain * 0.03)
                << file << ": " << c.volumeDb << " dB, balance " << c.balance;
        }
    }
}

// What the device would play, kept by a file sink the player is pointed at through its
// environment as a whole-program test does: 32-bit float stereo frames.
class HeardFile {
public:
    HeardFile() {
        std::string pattern = std::filesystem::temp_directory_path() / "vesk-heard-XXXXXX";
        folder_ = mkdtemp(pattern.data()) ? pattern : "";
        EXPECT_FALSE(folder_.empty());
    }
    ~HeardFile() {
        unsetenv(kSinkVariable);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    HeardFile(const HeardFile&) = delete;
    HeardFile& operator=(const HeardFile&) = delete;

    // Unclocked: the file takes the sound as fast as it comes.
    void PointThePlayerHere() const {
        const std::string sink =
            "audioconvert ! audio/x-raw,format=F32LE,layout=interleaved,channels=2 ! filesink "
            "buffer-mode=unbuffered sync=false location=" + Path();
        setenv(kSinkVariable, sink.c_str(), 1);
    }

    size_t FramesWritten() const {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(Path(), error);
        return error ? 0 : static_cast<size_t>(bytes) / (2 * sizeof(float));
    }

    std::vector<float> Samples() const {
        std::ifstream in(Path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

private:
    static constexpr const char* kSinkVariable = "VESK_VIDEO_AUDIOSINK";
    std::string Path() const { return folder_ + "/heard.raw"; }
    std::string folder_;
};

// Root mean square of one side (0 left, 1 right) over frames [from, to) of interleaved stereo.
double SideRms(const std::vector<float>& samples, int side, size_t from, size_t to) {
    double sum = 0;
    for (size_t frame = from; frame < to; ++frame) {
        const double value = samples[frame * 2 + side];
        sum += value * value;
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

double ToDb(double ratio) { return 20.0 * std::log10(ratio); }

size_t Frames(int64_t ms) { return static_cast<size_t>(ms * kRate / 1000); }

std::unique_ptr<Graph> OpenToBeHeard(const char* file, QWidget& owner) {
    CreatedGraph created = CreateGraph();
    unsigned code = 0;
    EXPECT_TRUE(created.graph && created.graph->Render(FileUri(Fixture(file), code), &owner));
    return std::move(created.graph);
}

// As the player starts a video: open, set the volume and balance, run until `frames` were
// heard (the file sink takes the sound as fast as it comes).
std::vector<float> HeardFromTheStart(const char* file, double volumeDb, size_t frames) {
    HeardFile heard;
    heard.PointThePlayerHere();
    QWidget owner;
    std::unique_ptr<Graph> graph = OpenToBeHeard(file, owner);
    if (!graph) return {};
    graph->SetVolumeDb(volumeDb);
    graph->SetBalancePercent(0);
    graph->Run();
    EXPECT_TRUE(WaitFor([&] { return heard.FramesWritten() >= frames; }, kPlayTimeoutMs)) << file;
    graph.reset();
    return heard.Samples();
}

TEST(VideoAudio, TheFirstHundredMillisecondsAreHeardAtTheVolumeSet) {
    videotest::EnsureApplication();
    ASSERT_TRUE(InitVideoLibrary());
    const size_t first = Frames(100);
    const size_t tenth = first / 10;
    // Sound in chunks of 1024 frames, and in chunks of a whole second.
    for (const char* file : {"mjpeg-pcm-4x3.avi", "pcm-second-chunks.avi"}) {
        const std::vector<float> full = HeardFromTheStart(file, 0, first);
        ASSERT_GE(full.size(), first * 2) << file;
        ASSERT_GT(SideRms(full, 0, 0, first), 0.05) << file;
        // The player's volume v is (v - 100) / 2 dB: 10 gives -45 dB, 50 gives -25 dB.
        for (const double volumeDb : {-25.0, -45.0}) {
            const std::vector<float> heard = HeardFromTheStart(file, volumeDb, first);
            ASSERT_GE(heard.size(), first * 2) << file << ", " << volumeDb << " dB";
            for (const int side : {0, 1}) {
                // Tenth by tenth, so that no stretch of it is louder than asked.
                for (size_t from = 0; from + tenth <= first; from += tenth) {
                    EXPECT_NEAR(ToDb(SideRms(heard, side, from, from + tenth) /
                                     SideRms(full, side, from, from + tenth)),
                                volumeDb, 0.5)
                        << file << ", " << volumeDb << " dB, side " << side << ", frames from "
                        << from;
                }
            }
        }
    }
}

TEST(VideoAudio, AVolumeChangeIsHeardWithinTheDevicesBuffer) {
    videotest::EnsureApplication();
    ASSERT_TRUE(InitVideoLibrary());
    constexpr int64_t kChangeAfterMs = 300;
    constexpr double kChangedDb = -25;
    // The longest the device (a clocked capture here) and the slices in front of it may
    // still hold sound made at the old volume.
    constexpr int64_t kDeviceBufferMs = 100;
    constexpr int64_t kMeasuredMs = 700;
    struct Case {
        const char* file;
        int64_t steadyFromMs;  // an MP3 encoder's delay leaves the start near silent
        bool paused;           // changed while paused, then run on
    };
    for (const Case& c : {Case{"mpeg4-mp3-16x9.avi", 150, false},
                          Case{"pcm-second-chunks.avi", 0, false},
                          Case{"pcm-second-chunks.avi", 0, true}}) {
        SCOPED_TRACE(std::string(c.file) + (c.paused ? ", paused" : ", playing"));
        Capture heard;
        heard.clocked = true;
        const CapturedDevice device(heard);
        QWidget owner;
        std::unique_ptr<Graph> graph = OpenToBeHeard(c.file, owner);
        ASSERT_TRUE(graph);
        graph->Run();
        ASSERT_TRUE(WaitFor([&] { return graph->PositionMs() >= kChangeAfterMs; },
                            kPlayTimeoutMs));
        // The capture holds each frame at its time while playing; after a pause, what it
        // holds is what was heard before it.
        size_t measureFrom = 0;
        if (c.paused) {
            graph->Pause();
            measureFrom = heard.Frames();
            graph->SetVolumeDb(kChangedDb);
            graph->Run();
        } else {
            graph->SetVolumeDb(kChangedDb);
            // Read after the change: everything at or before it was at most this far along.
            measureFrom = Frames(graph->PositionMs() + kDeviceBufferMs);
        }
        const size_t measureTo = measureFrom + Frames(kMeasuredMs);
        ASSERT_LE(measureTo, Frames(graph->DurationMs()));
        EXPECT_TRUE(WaitFor([&] { return heard.Frames() >= measureTo; }, kPlayTimeoutMs));
        graph.reset();
        const std::vector<float> samples = heard.Interleaved();
        ASSERT_GE(samples.size(), measureTo * 2);
        for (const int side : {0, 1}) {
            const double before =
                SideRms(samples, side, Frames(c.steadyFromMs), Frames(kChangeAfterMs));
            ASSERT_GT(before, 0.05) << "side " << side;
            // In steps of 100 ms, so a stretch heard late anywhere in the window shows.
            for (size_t from = measureFrom; from + Frames(100) <= measureTo; from += Frames(100)) {
                EXPECT_NEAR(ToDb(SideRms(samples, side, from, from + Frames(100)) / before),
                            kChangedDb, 1.0)
                    << "side " << side << ", frames from " << from << " of " << measureFrom;
            }
        }
    }
}

}  // namespace
}  // namespace video
