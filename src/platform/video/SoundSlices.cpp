// Cutting a video's long sound buffers into short slices on their way to the device.
#include "platform/video/SoundSlices.h"

#include <gst/audio/audio.h>

#include <algorithm>

namespace video {

namespace {

constexpr gint kMsPerSecond = 1000;

// Frames per slice for the pad's format; 0 when slices cannot be cut (no format yet, or
// one channel per plane).
gsize SliceFrames(GstPad* pad, GstAudioInfo& info) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) return 0;
    const bool known = gst_audio_info_from_caps(&info, caps);
    gst_caps_unref(caps);
    if (!known || info.layout != GST_AUDIO_LAYOUT_INTERLEAVED || info.bpf <= 0 || info.rate <= 0)
        return 0;
    return std::max<gsize>(1, static_cast<gsize>(info.rate) * kSliceMs / kMsPerSecond);
}

// Frames [first, first + count) of `whole`, sharing its memory.
GstBuffer* Slice(GstBuffer* whole, const GstAudioInfo& info, gsize first, gsize count) {
    const gsize bpf = static_cast<gsize>(info.bpf);
    GstBuffer* slice = gst_buffer_copy_region(whole, GST_BUFFER_COPY_ALL, first * bpf, count * bpf);
    if (!slice) return nullptr;
    if (GST_BUFFER_PTS_IS_VALID(whole))
        GST_BUFFER_PTS(slice) =
            GST_BUFFER_PTS(whole) + gst_util_uint64_scale_int(first, GST_SECOND, info.rate);
    GST_BUFFER_DTS(slice) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DURATION(slice) = gst_util_uint64_scale_int(count, GST_SECOND, info.rate);
    if (GST_BUFFER_OFFSET_IS_VALID(whole)) {
        GST_BUFFER_OFFSET(slice) = GST_BUFFER_OFFSET(whole) + first;
        GST_BUFFER_OFFSET_END(slice) = GST_BUFFER_OFFSET(slice) + count;
    }
    // Only the first slice follows a gap, if the whole did.
    if (first > 0) {
        GST_BUFFER_FLAG_UNSET(slice, GST_BUFFER_FLAG_DISCONT);
        GST_BUFFER_FLAG_UNSET(slice, GST_BUFFER_FLAG_RESYNC);
    }
    return slice;
}

GstPadProbeReturn OnBuffer(GstPad* pad, GstPadProbeInfo* probe, gpointer) {
    GstBuffer* whole = GST_PAD_PROBE_INFO_BUFFER(probe);
    GstAudioInfo info;
    const gsize sliceFrames = SliceFrames(pad, info);
    if (sliceFrames == 0) return GST_PAD_PROBE_OK;
    const gsize frames = gst_buffer_get_size(whole) / static_cast<gsize>(info.bpf);
    if (frames <= sliceFrames) return GST_PAD_PROBE_OK;
    // Each slice enters the same pad (its stream lock is recursive) and passes this probe
    // as it is short enough. A flush or an error stops the rest.
    GstFlowReturn flow = GST_FLOW_OK;
    for (gsize first = 0; first < frames && flow == GST_FLOW_OK; first += sliceFrames) {
        GstBuffer* slice = Slice(whole, info, first, std::min(sliceFrames, frames - first));
        flow = slice ? gst_pad_chain(pad, slice) : GST_FLOW_ERROR;
    }
    gst_buffer_unref(whole);
    GST_PAD_PROBE_INFO_FLOW_RETURN(probe) = flow;
    return GST_PAD_PROBE_HANDLED;
}

}  // namespace

void SliceLongBuffers(GstPad* pad) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &OnBuffer, nullptr, nullptr);
}

}  // namespace video
