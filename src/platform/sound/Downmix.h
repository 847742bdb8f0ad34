// Turns decoded frames of any channel count into the stereo frames the mixer plays.
// Mono is copied to both sides; more than two channels are folded down with weights that
// keep the result within 16 bits (each side is a weighted mean of the channels that feed it).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/Decoder.h"

namespace sound {

// The usual order of interleaved channels in WAV-like files (front left, front right,
// centre, low frequency, back left, back right, side left, side right).
std::vector<Speaker> WaveLayout(int channels);

class Downmix {
public:
    explicit Downmix(const std::vector<Speaker>& layout);
    // `in` holds `frames` frames of channelCount() samples; `out` gets 2 samples per frame.
    void ToStereo(const int16_t* in, int16_t* out, size_t frames) const;
    size_t ChannelCount() const { return left_.size(); }

private:
    // Weights in 1/65536 units.
    std::vector<int32_t> left_;
    std::vector<int32_t> right_;
};

}  // namespace sound
