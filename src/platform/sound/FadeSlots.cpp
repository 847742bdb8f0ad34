// Fade-outs: a channel's next frames read ahead and faded, and the slots that carry them.
#include "platform/sound/FadeSlots.h"

#include <algorithm>

#include "platform/sound/MixStages.h"

namespace sound::mixing {

namespace {

// At the ring's own rate and not yet resampling: its next frames as they stand.
size_t PeekCopy(const FrameRing& ring, float* out, size_t maxFrames) {
    // Capped at what the ring holds, so a ring with fewer frames than asked gives a shorter run;
    // Peek needs an offset below Readable().
    const size_t n = std::min(ring.Readable(), maxFrames);
    for (size_t i = 0; i < n; ++i) {
        const auto frame = ring.Peek(i);
        out[2 * i] = frame[0];
        out[2 * i + 1] = frame[1];
    }
    return n;
}

// What ResampleFromRing would give next, run on copies of the resampler's place.
size_t PeekResampled(const FrameRing& ring, const MixState& mix, double step, float* out,
                     size_t maxFrames) {
    const size_t readable = ring.Readable();
    // Works on local copies of primed, phase and the two held frames, so the mixer's own state is
    // untouched and its next ResampleFromRing starts from the same place.
    bool primed = mix.primed;
    double phase = mix.phase;
    std::array<int16_t, 2> previous = mix.previous, current = mix.current;
    size_t next = 0;  // ring offset of the next frame not yet read
    size_t done = 0;
    for (; done < maxFrames; ++done) {
        // An unprimed resampler takes two frames and starts at phase 0, as a fresh start would;
        // with fewer than two readable, nothing is rendered.
        if (!primed) {
            if (readable < 2) break;
            previous = ring.Peek(next++);
            current = ring.Peek(next++);
            primed = true;
            phase = 0;
        }
        // Steps whole input frames until the phase is below 1. If the ring runs out first, the
        // check below ends the peek there. Example with step 1.5: phase 0 gives previous, 1.5
        // steps once to 0.5 (halfway), and 2.0 steps twice to 0.
        while (phase >= 1.0 && next < readable) {
            previous = current;
            current = ring.Peek(next++);
            phase -= 1.0;
        }
        if (phase >= 1.0) break;
        const float p = static_cast<float>(phase);
        // Linear interpolation between the two held frames, with p in [0, 1).
        out[2 * done] = previous[0] + (current[0] - previous[0]) * p;
        out[2 * done + 1] = previous[1] + (current[1] - previous[1]) * p;
        phase += step;
    }
    return done;
}

}  // namespace

size_t RenderFadeOut(const Channel& channel, int outputRate, float* out, size_t frames) {
    const auto& attrs = channel.mix.attributes;
    const size_t fadeFrames = std::min(frames, kFadeFrames);
    const size_t rendered = PeekAhead(channel, outputRate, out, fadeFrames);
    // Side gains and the fade both scale the same rendered frames. The fade's slope comes from
    // fadeFrames, not from how many were rendered.
    ApplyFadeOutGains(out, rendered,
                      SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, false),
                      SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, true), fadeFrames);
    return rendered;
}

size_t PeekAhead(const Channel& channel, int outputRate, float* out, size_t maxFrames) {
    // Step is the number of ring frames per output frame.
    const double step = RingRate(channel.mix) / RingBaseRate(channel.mix, outputRate);
    // A plain copy only when no resampling is needed and the resampler has not started. A primed
    // one already holds frames taken out of the ring.
    if (step == 1.0 && !channel.mix.primed) return PeekCopy(channel.ring, out, maxFrames);
    return PeekResampled(channel.ring, channel.mix, step, out, maxFrames);
}

void ApplyFadeOutGains(float* samples, size_t frames, float left, float right,
                       size_t fadeFrames) {
    for (size_t i = 0; i < frames; ++i) {
        // With 256 fade frames, frame 0 is scaled by 255/256 and frame 255 by 0.
        const float fade =
            static_cast<float>(fadeFrames - 1 - i) / static_cast<float>(fadeFrames);
        samples[2 * i] = samples[2 * i] * left * fade;
        samples[2 * i + 1] = samples[2 * i + 1] * right * fade;
    }
}

bool FadeSlots::Start(const Channel& channel, int outputRate) {
    for (Fade& fade : slots_) {
        int expected = kFree;
        // The exchange lets one caller claim a free slot. Acquire pairs with the output thread's
        // release in FreeMixed, so its reads of the slot are done before it is overwritten.
        if (!fade.state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire))
            continue;
        fade.frames = RenderFadeOut(channel, outputRate, fade.samples.data(), kFadeFrames);
        fade.mixed = 0;
        if (fade.frames == 0) {
            fade.state.store(kFree, std::memory_order_release);
            return false;
        }
        // Release publishes frames, mixed and samples to the acquire load in CollectReady.
        fade.state.store(kReady, std::memory_order_release);
        return true;
    }
    return false;
}

bool FadeSlots::AnyPending() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const Fade& fade) {
        // A slot still being written counts as pending too.
        return fade.state.load(std::memory_order_acquire) != kFree;
    });
}

size_t FadeSlots::CollectReady(Ready& ready) {
    size_t count = 0;
    for (Fade& fade : slots_) {
        // A slot being written is skipped until a later block.
        if (fade.state.load(std::memory_order_acquire) == kReady) ready[count++] = &fade;
    }
    return count;
}

bool FadeSlots::AnyLeft(const Ready& ready, size_t count) {
    return std::any_of(ready.begin(), ready.begin() + count,
                       [](const Fade* fade) { return fade->mixed < fade->frames; });
}

void FadeSlots::AddInto(const Ready& ready, size_t count, float* acc, size_t frames) {
    for (size_t k = 0; k < count; ++k) {
        Fade& fade = *ready[k];
        // This is 0 for a slot already mixed to its end.
        const size_t n = std::min(frames, fade.frames - fade.mixed);
        const float* from = fade.samples.data() + 2 * fade.mixed;
        for (size_t i = 0; i < n * 2; ++i) acc[i] += from[i];
        fade.mixed += n;
    }
}

void FadeSlots::FreeMixed(const Ready& ready, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        // Partly mixed slots stay ready and keep `mixed`, so their rest goes into the next block.
        if (ready[k]->mixed == ready[k]->frames)
            ready[k]->state.store(kFree, std::memory_order_release);
    }
}

}  // namespace sound::mixing
