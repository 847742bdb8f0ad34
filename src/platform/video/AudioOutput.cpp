// Choosing a graph's audio sink: a test's own, the desktop's, a device, or a silent stand-in.
#include "platform/video/AudioOutput.h"

#include <cstdlib>
#include <utility>

#include "platform/video/SoundSlices.h"

namespace video {

namespace {

AudioSinkFactory& Factory() {
    static AudioSinkFactory factory;
    return factory;
}

// Tests that run the whole player point its sound at a sink of their own, described in
// GStreamer's launch syntax ("filesink location=/tmp/heard.raw"). Users never set it.
constexpr char kTestSinkVariable[] = "VESK_VIDEO_AUDIOSINK";

GstElement* MakeTestSink(const char* description) {
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (error) g_error_free(error);
    return sink;
}

GstElement* MakePreferredSink() {
    if (Factory()) return Factory()();
    const char* testSink = std::getenv(kTestSinkVariable);
    if (testSink && *testSink) return MakeTestSink(testSink);
    return gst_element_factory_make("autoaudiosink", nullptr);
}

// Opening the device is what fails when there is none; READY opens it.
bool CanOpen(GstElement* sink) {
    const bool opened = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(sink, GST_STATE_NULL);
    return opened;
}

GstElement* MakeSilentSink() {
    GstElement* sink = gst_element_factory_make("fakesink", "silent-audio");
    // Synchronised, so the picture keeps its pace without a sound clock.
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

}  // namespace

void SetAudioSinkFactory(AudioSinkFactory factory) { Factory() = std::move(factory); }

GstElement* MakeDevice() {
    GstElement* sink = MakePreferredSink();
    if (sink) {
        gst_object_ref_sink(sink);
        if (CanOpen(sink)) {
            // Floating again, for the bin to take.
            g_object_force_floating(G_OBJECT(sink));
            return sink;
        }
        gst_object_unref(sink);
    }
    return MakeSilentSink();
}

GstElement* MakeAudioSink(GstElement* panorama, GstElement* gain) {
    GstElement* device = MakeDevice();
    GstElement* toPanorama = gst_element_factory_make("audioconvert", nullptr);
    GstElement* toDevice = gst_element_factory_make("audioconvert", nullptr);
    if (!device || !toPanorama || !toDevice) {
        for (GstElement* e : {device, toPanorama, toDevice})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return nullptr;
    }
    GstElement* bin = gst_bin_new("audio-output");
    gst_bin_add_many(GST_BIN(bin), toPanorama, panorama, gain, toDevice, device, nullptr);
    if (!gst_element_link_many(toPanorama, panorama, gain, toDevice, device, nullptr)) {
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    GstPad* input = gst_element_get_static_pad(toPanorama, "sink");
    SliceLongBuffers(input);
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    return bin;
}

}  // namespace video
