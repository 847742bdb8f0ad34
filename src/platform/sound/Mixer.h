// Mixes the attached channels into the output, wait-free on the output thread.
// Mix() never locks, allocates, logs or touches the disk. Attach and Detach run on API
// threads and hand the channel's mix side over (see Channel.h).
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/sound/Channel.h"
#include "platform/sound/FadeSlots.h"

namespace sound {

class Mixer {
public:
    static constexpr int kMaxPlaying = 64;
    // Frames mixed per step: slides, levels and resampling steps move at this grain.
    static constexpr size_t kChunkFrames = 256;
    // A sound taken out of the mix fades to silence over one chunk (~6 ms) rather than
    // stopping dead, and comes back with the mirror of that fade.
    static constexpr size_t kFadeFrames = mixing::kFadeFrames;
    static_assert(kFadeFrames == kChunkFrames, "a fade spans one chunk");
    // A channel's end shows this many frames (about 186 ms at 44.1 kHz), or a block if that is
    // more, before its last frame is mixed: time for whoever plays on to start the next one,
    // which then follows without a gap.
    static constexpr size_t kEndNoticeFrames = 8192;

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

    // For a channel just detached (the caller owns its mix side): the next kFadeFrames of
    // its sound, read without being consumed and fading linearly to silence, go out at the
    // start of the next block. Its position stays; mixed again from there it fades those
    // frames back in (MixState::fadeIn), and if that happens in the very block that carries
    // the fade-out, the two add up to the sound as it was. false, and nothing is faded,
    // when the channel was not being heard (not mixed since attached, or mixed to its end)
    // or every fade slot is taken. The fade holds its own copy: the channel may go at once.
    bool FadeOut(Channel& channel);
    bool AnyFadePending() const;

private:
    void WaitForMixToPass();

    // The stages of Mix.
    size_t CollectAttached(std::array<Channel*, kMaxPlaying>& attached) const;
    // Mixes one chunk of at most kChunkFrames frames; true when a channel starved.
    bool MixChunk(int16_t* out, size_t frames, Channel* const* attached, size_t count,
                  const mixing::FadeSlots::Ready& fading, size_t fadeCount,
                  HeardLevels::Clock::time_point heardAt);

    const int outputRate_;
    std::array<std::atomic<Channel*>, kMaxPlaying> slots_{};
    mixing::FadeSlots fades_;
    // Odd while Mix() runs.
    std::atomic<uint64_t> epoch_{0};
};

}  // namespace sound
