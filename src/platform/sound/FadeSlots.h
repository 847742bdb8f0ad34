// Fade-outs of channels taken out of the mix while heard.
#pragma once
// An API thread renders a channel's next frames, fading to silence, into a free slot; the
// output thread adds them from the start of its next block and frees the slot once all are
// mixed. A slot changes hands through its state alone (free -> writing, by the API thread ->
// ready -> free, by the output thread), so neither side locks; the slot holds its own copy,
// and the channel may go at once.
#include <array>
#include <atomic>
#include <cstddef>

#include "platform/sound/Channel.h"

namespace sound::mixing {

// A fade-out's length: one mixed chunk (~6 ms at 44.1 kHz).
inline constexpr size_t kFadeFrames = 256;
// Fade-outs waiting for (or in) the next block; more at once are cut without one.
inline constexpr size_t kMaxFades = 16;

// Renders into `out` (interleaved) the next frames the channel would sound, at most
// `maxFrames`, before gains: a copy at the same rate, else the linear resampler run on a copy
// of its state. The ring and the mix state are only read. Returns the frames rendered: fewer
// when the ring holds less.
size_t PeekAhead(const Channel& channel, int outputRate, float* out, size_t maxFrames);

// Applies the side gains to `frames` rendered frames and fades them linearly from full toward
// silence: frame i is scaled by (fadeFrames - 1 - i) / fadeFrames.
void ApplyFadeOutGains(float* samples, size_t frames, float left, float right,
                       size_t fadeFrames = kFadeFrames);

// The channel's next `frames` frames (at most kFadeFrames) at its attributes now, read without
// being consumed and fading to silence over them; returns the frames rendered.
size_t RenderFadeOut(const Channel& channel, int outputRate, float* out, size_t frames);

class FadeSlots {
    enum State : int { kFree, kWriting, kReady };

public:
    struct Fade {
        std::atomic<int> state{kFree};
        size_t frames = 0;  // set while writing
        size_t mixed = 0;   // the mixer's, while ready
        std::array<float, kFadeFrames * 2> samples{};
    };
    using Ready = std::array<Fade*, kMaxFades>;

    // API thread, owning the channel's mix side: renders its fade-out into a free slot and
    // hands that to the mixer. false when every slot is taken or the ring holds nothing.
    bool Start(const Channel& channel, int outputRate);
    bool AnyPending() const;

    // Output thread: the slots handed over so far, into `ready`; returns how many.
    size_t CollectReady(Ready& ready);
    // Whether any of them has frames left to mix.
    static bool AnyLeft(const Ready& ready, size_t count);
    // Adds each one's next frames, up to `frames`, into `acc` (interleaved stereo).
    static void AddInto(const Ready& ready, size_t count, float* acc, size_t frames);
    // Frees those mixed to their end.
    static void FreeMixed(const Ready& ready, size_t count);

private:
    std::array<Fade, kMaxFades> slots_{};
};

}  // namespace sound::mixing
