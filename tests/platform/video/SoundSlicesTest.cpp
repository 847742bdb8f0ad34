// Long sound buffers go on as short slices.
// The same samples, in order, each stamped with its own time, and only the first marked as
// following a gap.
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/video/SoundSlices.h"
#include "platform/video/VideoEngine.h"

namespace video {
namespace {

// A low rate keeps each slice to a small number of frames, so each one can be checked sample by
// sample.
constexpr int kRate = 8000;
constexpr int kChannels = 2;
// Four bytes per interleaved stereo frame of 16-bit samples.
constexpr gsize kBytesPerFrame = kChannels * sizeof(int16_t);
// Integer division, so the frames per slice are kSliceMs at kRate, rounded down.
constexpr gsize kFramesPerSlice = kRate * kSliceMs / 1000;
// A start time and offset that are not zero show that each slice's stamps count on from the
// buffer's own stamps, not from zero.
constexpr GstClockTime kStart = 5 * GST_SECOND;
constexpr guint64 kFirstOffset = 40000;

// One output buffer, copied out of its sample before the sample is released.
struct Passed {
    std::vector<int16_t> samples;
    GstClockTime pts;
    GstClockTime duration;
    guint64 offset;
    guint64 offsetEnd;
    bool discont;
};

// A buffer of `frames` stereo frames counting up from 1, through a pad that slices, as
// what comes out on the other side.
std::vector<Passed> PushThroughSlicer(gsize frames) {
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    // The slicing is put on this element's sink pad, so buffers are cut between appsrc and
    // appsink.
    GstElement* middle = gst_element_factory_make("identity", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, middle, sink, nullptr);
    EXPECT_TRUE(gst_element_link_many(source, middle, sink, nullptr));
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                        G_TYPE_INT, kRate, "channels", G_TYPE_INT, kChannels,
                                        "layout", G_TYPE_STRING, "interleaved", nullptr);
    // With TIME format, the PTS and duration set below are read as stream times.
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
    gst_caps_unref(caps);
    // Without sync the sink hands buffers on at once instead of waiting for the clock, so pulling
    // takes no real time.
    g_object_set(sink, "sync", FALSE, nullptr);
    GstPad* input = gst_element_get_static_pad(middle, "sink");
    SliceLongBuffers(input);
    gst_object_unref(input);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);

    GstBuffer* whole = gst_buffer_new_allocate(nullptr, frames * kBytesPerFrame, nullptr);
    GstMapInfo map;
    gst_buffer_map(whole, &map, GST_MAP_WRITE);
    auto* values = reinterpret_cast<int16_t*>(map.data);
    // Values count up from 1, so each sample is distinct and a dropped, repeated or reordered
    // sample shows in the check below.
    for (gsize i = 0; i < frames * kChannels; ++i) values[i] = static_cast<int16_t>(i + 1);
    gst_buffer_unmap(whole, &map);
    GST_BUFFER_PTS(whole) = kStart;
    // The whole buffer's duration in nanoseconds. For example, 8000 frames give one second.
    GST_BUFFER_DURATION(whole) = gst_util_uint64_scale_int(frames, GST_SECOND, kRate);
    GST_BUFFER_OFFSET(whole) = kFirstOffset;
    GST_BUFFER_OFFSET_END(whole) = kFirstOffset + frames;
    // Only the incoming buffer carries DISCONT, and the test expects only the first slice to keep
    // it.
    GST_BUFFER_FLAG_SET(whole, GST_BUFFER_FLAG_DISCONT);
    EXPECT_EQ(gst_app_src_push_buffer(GST_APP_SRC(source), whole), GST_FLOW_OK);
    // After end of stream, pull_sample returns null once the last slice is taken, and that ends
    // the loop.
    gst_app_src_end_of_stream(GST_APP_SRC(source));

    std::vector<Passed> passed;
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo read;
        gst_buffer_map(buffer, &read, GST_MAP_READ);
        const auto* begin = reinterpret_cast<const int16_t*>(read.data);
        // The samples are copied because the buffer is unmapped and its sample released straight
        // after.
        passed.push_back({std::vector<int16_t>(begin, begin + read.size / sizeof(int16_t)),
                          GST_BUFFER_PTS(buffer), GST_BUFFER_DURATION(buffer),
                          GST_BUFFER_OFFSET(buffer), GST_BUFFER_OFFSET_END(buffer),
                          GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT)});
        gst_buffer_unmap(buffer, &read);
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return passed;
}

TEST(SoundSlices, LongBuffersGoOnAsShortSlicesOfTheSameSamples) {
    ASSERT_TRUE(InitVideoLibrary());
    // One second, a part of a slice, exactly one, and one and a bit.
    for (const gsize frames : {gsize{kRate}, kFramesPerSlice / 2, kFramesPerSlice,
                               kFramesPerSlice * 6 + 40}) {
        const std::vector<Passed> passed = PushThroughSlicer(frames);
        // Ceiling division. For example, six slices and 40 frames come out as 7 slices.
        ASSERT_EQ(passed.size(), (frames + kFramesPerSlice - 1) / kFramesPerSlice) << frames;
        gsize done = 0;
        for (size_t i = 0; i < passed.size(); ++i) {
            const Passed& slice = passed[i];
            const gsize count = slice.samples.size() / kChannels;
            // Every slice is full except the last, which holds the frames that remain.
            EXPECT_EQ(count, std::min(kFramesPerSlice, frames - done)) << frames << " #" << i;
            for (gsize s = 0; s < slice.samples.size(); ++s) {
                // Sample s of a slice is at position done * kChannels + s of the whole buffer, so
                // it must hold that index plus 1.
                ASSERT_EQ(slice.samples[s], static_cast<int16_t>(done * kChannels + s + 1))
                    << frames << " #" << i << " sample " << s;
            }
            // Each slice's PTS is the start plus the frames already passed, scaled to time. At
            // 8000 Hz, 4000 frames move it on by half a second.
            EXPECT_EQ(slice.pts, kStart + gst_util_uint64_scale_int(done, GST_SECOND, kRate))
                << frames << " #" << i;
            EXPECT_EQ(slice.duration, gst_util_uint64_scale_int(count, GST_SECOND, kRate))
                << frames << " #" << i;
            EXPECT_EQ(slice.offset, kFirstOffset + done) << frames << " #" << i;
            EXPECT_EQ(slice.offsetEnd, kFirstOffset + done + count) << frames << " #" << i;
            // DISCONT stays on the first slice only, because the later slices follow on without a
            // gap.
            EXPECT_EQ(slice.discont, i == 0) << frames << " #" << i;
            done += count;
        }
        EXPECT_EQ(done, frames);
    }
}

}  // namespace
}  // namespace video
