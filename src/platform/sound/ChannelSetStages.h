// The mixer's stages over all attached channels.
#pragma once
// Which of them still sound in a chunk, adding them up (a channel that follows ending ones
// starts where they stop), and showing the end of those whose rest fits in the next block. Output thread only: wait-free, no allocation.
#include <cstddef>
#include <cstdint>

#include "platform/sound/Channel.h"
#include "platform/sound/HeardLevels.h"

namespace sound::mixing {

// The channels of one chunk that still sound (not yet mixed to their end).
struct SoundingChannels {
    Channel* sole = nullptr;    // the last one found: the only one when count is 1
    size_t count = 0;
    bool anyFollowing = false;  // one of them waits for others to end
};

// Runs for every chunk: kept inline.
inline SoundingChannels CountSounding(Channel* const* attached, size_t count) {
    SoundingChannels sounding;
    for (size_t i = 0; i < count; ++i) {
        if (attached[i]->ended.load(std::memory_order_relaxed)) continue;
        sounding.sole = attached[i];
        ++sounding.count;
        sounding.anyFollowing = sounding.anyFollowing || attached[i]->mix.followsEnding;
    }
    return sounding;
}

// Adds every sounding channel's `frames` frames into `acc` (interleaved stereo). Channels that
// follow ones about to end start where the last of those stops, once none is left to end.
// True when one starved.
bool AccumulateChannels(Channel* const* attached, size_t count, float* acc, size_t frames,
                        int outputRate, HeardLevels::Clock::time_point heardAt);

// Output frames the channel has left, counted generously (the resampler's look-ahead frame
// and a rounding frame), once decoding has finished; otherwise more than any block.
uint64_t FramesLeftAfterDecoding(const Channel& channel, int outputRate);

// A channel whose rest fits in the next `blockFrames` frames has its end reported now
// (`endsSoon`, the position at its length), so that whoever plays on has a block's time to
// start the next channel, which then follows without a gap. The rest is still mixed, also
// when the channel is stopped meanwhile.
void MarkEndsSoon(Channel* const* attached, size_t count, size_t blockFrames, int outputRate);

}  // namespace sound::mixing
