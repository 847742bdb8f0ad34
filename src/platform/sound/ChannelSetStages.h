// The mixer's stages over all attached channels.
#pragma once
// Which of them still sound in a chunk, adding them up (a channel that follows ending ones
// starts where they stop), and showing the end of those whose rest fits in the next block. Output thread only: wait-free, no allocation.
#include <cstddef>
#include <cstdint>

#include "platform/sound/Channel.h"
#include "platform/sound/FadeSlots.h"
#include "platform/sound/HeardLevels.h"
#include "platform/sound/MixStages.h"

namespace sound::mixing {

// The pause asked for is heard from this chunk on: output frames [startAt, frames) carry the
// channel's next frames fading to silence (when it was being heard), without consuming them,
// and the channel is held from then on, to fade back in where it stopped.
template <typename Sink>
ChunkOutcome HoldChannel(Channel& channel, Sink& sink, size_t frames, size_t startAt,
                         int outputRate) {
    MixState& mix = channel.mix;
    size_t faded = 0;
    if (mix.sounded && !channel.ended.load(std::memory_order_relaxed)) {
        float samples[kFadeFrames * 2];
        faded = RenderFadeOut(channel, outputRate, samples, frames - startAt);
        const Gains unity{1.0f, 1.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < faded; ++i)
            sink.Frame(startAt + i, samples[2 * i], samples[2 * i + 1], unity);
        mix.fadeIn = true;
    }
    sink.Silence(startAt + faded, frames);
    mix.held = true;
    channel.holdDone.store(true, std::memory_order_release);
    return {false, frames};
}

// One chunk of a channel: mixed, or, once a pause asked for is due, held (see above).
template <typename Sink>
ChunkOutcome MixOrHold(Channel& channel, Sink& sink, size_t frames, size_t startAt,
                       int outputRate, HeardLevels::Clock::time_point heardAt) {
    const int64_t holdAt = channel.holdAt.load(std::memory_order_acquire);
    if (holdAt == 0 || holdAt > SteadyNs(heardAt))
        return MixChannel(channel, sink, frames, startAt, outputRate, heardAt);
    // What was asked for until then is heard before the fade.
    if (!channel.endsSoon.load(std::memory_order_relaxed)) channel.ApplyRequests(outputRate, holdAt);
    channel.PublishAttributes();
    return HoldChannel(channel, sink, frames, startAt, outputRate);
}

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
        if (attached[i]->ended.load(std::memory_order_relaxed) || attached[i]->mix.held) continue;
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
