// The audio sink of a playing graph: the desktop's sink when one works, else a silent one.
// The desktop's sink is autoaudiosink; the stand-in is a fake sink that keeps the clock, so a
// machine without a sound device plays its videos silently. A test that runs the whole player
// names a sink of its own in the environment variable VESK_VIDEO_AUDIOSINK (GStreamer launch
// syntax).
#pragma once
#include <gst/gst.h>

#include <functional>

namespace video {

// Makes the preferred sink (floating reference, or null). Tests replace it to capture or
// to simulate a missing device; an empty function restores the system's choice.
using AudioSinkFactory = std::function<GstElement*()>;
void SetAudioSinkFactory(AudioSinkFactory factory);

// A sink ready to hand to playbin (floating reference, or null when even the fake sink is
// missing): `panorama`, `gain`, then the device. Balance and volume sit right before the
// device, after playbin's buffering, and the sound reaches them in short slices, so that a
// change is heard at once. Both gain a reference.
GstElement* MakeAudioSink(GstElement* panorama, GstElement* gain);

}  // namespace video
