// Cutting a video's long sound buffers into short slices on their way to the device.
// Decoders and demuxers may hand over a second of sound in one buffer (an AVI's PCM chunk);
// an element shapes a buffer whole when it passes, so a level changed after that would be
// heard only once the whole buffer has played. In slices, a change reaches the next slice.
#pragma once
#include <gst/gst.h>

namespace video {

// Each interleaved raw-audio buffer arriving at `pad` (a sink pad) that is longer than a
// slice goes on as consecutive slices of at most kSliceMs, sharing its memory, each stamped
// with its own time, duration and offsets. Runs on the streaming thread that pushes.
void SliceLongBuffers(GstPad* pad);

constexpr int kSliceMs = 20;

}  // namespace video
