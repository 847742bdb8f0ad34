// A video's sound as heard: volume in decibels and balance shaping both sides.
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <mutex>
#include <vector>

#include "VideoTestSupport.h"
#include "platform/video/AudioOutput.h"
#include "platform/video/VideoEngine.h"

namespace video {
namespace {

using videotest::Fixture;
using videotest::WaitFor;

// Stereo frames at 11025 Hz. The first chunk passed the mixer while the graph prerolled,
// before the levels were set, so the measure starts after it.
constexpr size_t kFramesToSkip = 2000;
constexpr size_t kFramesToMeasure = 4000;

// Stands in for the sound card: keeps what would be heard, left and right.
struct Capture {
    std::mutex mutex;
    std::vector<float> left;
    std::vector<float> right;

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
        g_object_set(sink, "sync", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &Capture::OnSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        return sink;
    }

    size_t Frames() {
        std::lock_guard lock(mutex);
        return left.size();
    }

    static double Rms(const std::vector<float>& samples) {
        double sum = 0;
        for (size_t i = kFramesToSkip; i < kFramesToSkip + kFramesToMeasure; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / kFramesToMeasure);
    }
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
    EXPECT_TRUE(WaitFor([&] { return capture.Frames() >= kFramesToSkip + kFramesToMeasure; }, 8000));
    created.graph.reset();
    SetAudioSinkFactory({});
    std::lock_guard lock(capture.mutex);
    if (capture.left.size() < kFramesToSkip + kFramesToMeasure) return {0, 0};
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

}  // namespace
}  // namespace video
