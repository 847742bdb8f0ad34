// The mixer's stages over all attached channels: counting, adding up, marking ends.
#include "platform/sound/ChannelSetStages.h"

#include <algorithm>

#include "platform/sound/MixStages.h"

namespace sound::mixing {

// Two passes over the chunk. Ordinary channels mix from frame 0 first. Channels that follow ending
// ones wait until that pass shows no channel still ending, then start at the latest stop point.
bool AccumulateChannels(Channel* const* attached, size_t count, float* acc, size_t frames,
                        int outputRate, HeardLevels::Clock::time_point heardAt) {
    AccumulateSink sink{acc};
    bool starved = false;
    // The latest output frame at which a channel that reached its end in this chunk stopped. If
    // one stops at frame 300 of a 512-frame chunk, followers fill frames 300 to 511.
    size_t endedAt = 0;
    bool endingLeft = false;
    for (size_t i = 0; i < count; ++i) {
        Channel& channel = *attached[i];
        if (channel.ended.load(std::memory_order_relaxed) || channel.mix.followsEnding ||
            channel.mix.held)
            continue;
        const ChunkOutcome outcome = MixOrHold(channel, sink, frames, 0, outputRate, heardAt);
        starved = starved || outcome.starved;
        if (channel.ended.load(std::memory_order_relaxed)) {
            endedAt = std::max(endedAt, outcome.stoppedAt);
        } else if (channel.endsSoon.load(std::memory_order_relaxed)) {
            // Ended flag not yet set but end already reported: its rest is still to come, so
            // followers must not start in this chunk.
            endingLeft = true;
        }
    }
    // While a channel is still ending, followers keep followsEnding set and stay silent this
    // chunk, to be tried again in the next.
    for (size_t i = 0; i < count && !endingLeft; ++i) {
        Channel& channel = *attached[i];
        if (!channel.mix.followsEnding || channel.ended.load(std::memory_order_relaxed) ||
            channel.mix.held)
            continue;
        // Cleared before mixing, so from the next chunk on the first pass mixes it from frame 0
        // like any other channel.
        channel.mix.followsEnding = false;
        starved = MixOrHold(channel, sink, frames, endedAt, outputRate, heardAt).starved || starved;
    }
    return starved;
}

uint64_t FramesLeftAfterDecoding(const Channel& channel, int outputRate) {
    if (!channel.decodeEnded.load(std::memory_order_acquire)) return UINT64_MAX;
    // While decoding continues, UINT64_MAX keeps MarkEndsSoon from ever marking the channel.
    const double rate = RingRate(channel.mix);
    // Ring frames plus one look-ahead frame, scaled by RingBaseRate over RingRate into output
    // frames. The final +1 covers truncation: 1000 readable at a ratio of 1.0 gives 1002.
    const double frames = static_cast<double>(channel.ring.Readable() + 1) *
                          RingBaseRate(channel.mix, outputRate) / rate;
    return static_cast<uint64_t>(frames) + 1;
}

void MarkEndsSoon(Channel* const* attached, size_t count, size_t blockFrames, int outputRate) {
    for (size_t i = 0; i < count; ++i) {
        Channel& channel = *attached[i];
        if (channel.ended.load(std::memory_order_relaxed) || channel.mix.followsEnding ||
            channel.endsSoon.load(std::memory_order_relaxed) || channel.mix.held)
            continue;
        // With 512-frame blocks, a channel with 400 output frames left is marked now.
        if (FramesLeftAfterDecoding(channel, outputRate) <= blockFrames) {
            // The reported position jumps to the length before the last frames are heard. Release
            // on endsSoon publishes this store to readers that acquire the flag.
            channel.position.store(channel.lengthFrames, std::memory_order_relaxed);
            channel.endsSoon.store(true, std::memory_order_release);
        }
    }
}

}  // namespace sound::mixing
