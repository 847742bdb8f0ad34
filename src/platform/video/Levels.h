// Pure conversions between the player's units and GStreamer's.
#pragma once
#include <cstdint>

namespace video {

// Linear amplitude factor for a gain in dB (0 dB = 1.0).
double DbToLinear(double decibels);

// audiopanorama's "panorama" (-1 left .. 1 right, simple method) that attenuates the side
// opposite to `percent` by |percent| dB: a full balance leaves the far side 100 dB down.
double BalanceToPanorama(int percent);

// Nanoseconds to whole milliseconds, truncating; negative (unknown) gives 0.
int64_t NsToMs(int64_t nanoseconds);

}  // namespace video
