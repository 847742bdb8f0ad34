#pragma once
// Mixes the attached channels into the output. Mix() runs on the output thread and is
// wait-free: it never locks, allocates, logs or touches the disk. Attach and Detach run on
// API threads and hand the channel's mix side over (see Channel.h).
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/sound/Channel.h"

namespace sound {

class Mixer {
public:
    static constexpr int kMaxPlaying = 64;
    // Frames mixed per step: slides, levels and resampling steps move at this grain.
    static constexpr size_t kChunkFrames = 256;

    explicit Mixer(int outputRate) : outputRate_(outputRate) {}
    int OutputRate() const { return outputRate_; }

    struct MixResult {
        bool playing = false;  // some channel was attached
        bool starved = false;  // some channel ran out of decoded sound before its end
    };
    // Writes `frames` stereo frames, the first of which starts to be heard at `heardAt`
    // (the output's clock now plus its latency): the levels are stamped from it. A channel
    // whose rest fits in a block of this size is marked `endsSoon` and shows its end; a
    // channel attached with `followsEnding` set waits for such channels to stop.
    MixResult Mix(int16_t* out, size_t frames, HeardLevels::Clock::time_point heardAt);

    // false when all slots are taken.
    bool Attach(Channel* channel);
    // Returns once the output thread no longer uses the channel; false when not attached.
    bool Detach(Channel* channel);
    bool AnyAttached() const;

private:
    void WaitForMixToPass();

    const int outputRate_;
    std::array<std::atomic<Channel*>, kMaxPlaying> slots_{};
    // Odd while Mix() runs.
    std::atomic<uint64_t> epoch_{0};
};

}  // namespace sound
