// The stages the mixer runs for each chunk of one channel, on the output thread.
// They are: the gains of the chunk, pulling frames from the channel's ring (a copy at the same
// rate, or the linear resampler), and settling the channel afterwards (position, levels, its
// end). Each stage is wait-free and allocates nothing; it touches only the mix side of a
// channel (Channel.h).
#pragma once
#include <algorithm>
#include <cmath>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sound/Channel.h"

namespace sound::mixing {

inline int64_t SteadyNs(HeardLevels::Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The rate a channel's ring is read at, kept to what the resampler is meant for.
inline constexpr double kMinRingRateHz = 100.0;
inline constexpr double kMaxRingRateHz = 100000.0;
inline double RingRate(const MixState& mix) {
    return std::clamp(mix.attributes[AttrFreq].value, kMinRingRateHz, kMaxRingRateHz);
}
// The rate at which the ring's frames play at step 1: the output's, or the file's own when
// the ring holds frames converted to the output rate (then only a change of speed resamples).
inline double RingBaseRate(const MixState& mix, int outputRate) {
    return mix.convertedFrom != 0 ? mix.convertedFrom : outputRate;
}

// Gain of one side for volume 0..100 and pan -100 (left) .. 100 (right).
float SideGain(double volume, double pan, bool right);

// Rounds half away from zero and saturates.
inline int16_t ToSample(float value) {
    const float rounded = value + (value >= 0.0f ? 0.5f : -0.5f);
    return static_cast<int16_t>(std::clamp(static_cast<int>(rounded), -32768, 32767));
}

// Largest magnitude of each side of `frames` interleaved stereo frames, folded into
// `peakLeft` / `peakRight`.
void FoldPeaks(const int16_t* samples, size_t frames, int& peakLeft, int& peakRight);

// Gains over a run of frames: start + ramp * (frame index within the chunk).
struct Gains {
    float startLeft, startRight, rampLeft, rampRight;
    bool Constant() const { return rampLeft == 0.0f && rampRight == 0.0f; }
    bool Unity() const { return Constant() && startLeft == 1.0f && startRight == 1.0f; }
};

// The gains for output frames [startAt, frames) of a chunk, moving the attributes' slides on
// by those frames. A channel that fades in ramps from silence to its gains over them.
Gains ChunkGains(MixState& mix, size_t frames, size_t startAt);

// Where a channel's frames go when several channels sound: added into a float chunk that is
// converted once all have been added.
struct AccumulateSink {
    float* acc;

    void Block(const int16_t* __restrict source, size_t n, size_t at, const Gains& g) {
        float* __restrict target = acc + 2 * at;
        if (g.Constant()) {
            for (size_t i = 0; i < n; ++i) {
                target[2 * i] += static_cast<float>(source[2 * i]) * g.startLeft;
                target[2 * i + 1] += static_cast<float>(source[2 * i + 1]) * g.startRight;
            }
            return;
        }
        const float base = static_cast<float>(at);
        for (size_t i = 0; i < n; ++i) {
            const float t = base + static_cast<float>(i);
            target[2 * i] += static_cast<float>(source[2 * i]) * (g.startLeft + g.rampLeft * t);
            target[2 * i + 1] +=
                static_cast<float>(source[2 * i + 1]) * (g.startRight + g.rampRight * t);
        }
    }
    void Frame(size_t at, float left, float right, const Gains& g) {
        const float t = static_cast<float>(at);
        acc[2 * at] += left * (g.startLeft + g.rampLeft * t);
        acc[2 * at + 1] += right * (g.startRight + g.rampRight * t);
    }
    void Silence(size_t, size_t) {}
};

// Where the frames go when one channel sounds alone: straight into the output, with the same
// rounding as the float path gives for a single channel, and a plain copy at full volume and
// centre pan.
struct SoleSink {
    int16_t* out;

    void Block(const int16_t* __restrict source, size_t n, size_t at, const Gains& g) {
        int16_t* __restrict target = out + 2 * at;
        if (g.Unity()) {
            std::memcpy(target, source, n * 2 * sizeof(int16_t));
            return;
        }
        if (g.Constant()) {
            for (size_t i = 0; i < n; ++i) {
                target[2 * i] = ToSample(static_cast<float>(source[2 * i]) * g.startLeft);
                target[2 * i + 1] = ToSample(static_cast<float>(source[2 * i + 1]) * g.startRight);
            }
            return;
        }
        const float base = static_cast<float>(at);
        for (size_t i = 0; i < n; ++i) {
            const float t = base + static_cast<float>(i);
            target[2 * i] =
                ToSample(static_cast<float>(source[2 * i]) * (g.startLeft + g.rampLeft * t));
            target[2 * i + 1] =
                ToSample(static_cast<float>(source[2 * i + 1]) * (g.startRight + g.rampRight * t));
        }
    }
    void Frame(size_t at, float left, float right, const Gains& g) {
        const float t = static_cast<float>(at);
        out[2 * at] = ToSample(left * (g.startLeft + g.rampLeft * t));
        out[2 * at + 1] = ToSample(right * (g.startRight + g.rampRight * t));
    }
    // Frames the channel had nothing for.
    void Silence(size_t from, size_t to) {
        if (to > from) std::memset(out + 2 * from, 0, (to - from) * 2 * sizeof(int16_t));
    }
};

// What one pull from the ring gave: output frames written up to `done`, ring frames used,
// and the peaks of what was written (before gains).
struct Pulled {
    size_t done = 0;
    uint64_t consumed = 0;
    int peakLeft = 0;
    int peakRight = 0;
};

// Same rate: output frames [startAt, frames) straight from the ring, as far as it holds them.
template <typename Sink>
Pulled CopyFromRing(FrameRing& ring, Sink& sink, size_t startAt, size_t frames, const Gains& gains) {
    Pulled pulled;
    pulled.done = startAt;
    while (pulled.done < frames) {
        size_t contiguous = 0;
        const int16_t* samples = ring.ReadSpan(contiguous);
        if (contiguous == 0) break;
        const size_t n = std::min(contiguous, frames - pulled.done);
        sink.Block(samples, n, pulled.done, gains);
        FoldPeaks(samples, n, pulled.peakLeft, pulled.peakRight);
        ring.CommitRead(n);
        pulled.consumed += n;
        pulled.done += n;
    }
    return pulled;
}

// Pops one frame; false when the ring is empty.
bool PopFrame(FrameRing& ring, std::array<int16_t, 2>& frame);

// Another rate: output frames [startAt, frames) interpolated linearly between ring frames,
// `step` ring frames per output frame; the resampler's place is kept in `mix`.
template <typename Sink>
Pulled ResampleFromRing(FrameRing& ring, MixState& mix, Sink& sink, size_t startAt, size_t frames,
                        double step, const Gains& gains) {
    Pulled pulled;
    pulled.done = startAt;
    while (pulled.done < frames) {
        if (!mix.primed) {
            if (ring.Readable() < 2) break;
            PopFrame(ring, mix.previous);
            PopFrame(ring, mix.current);
            pulled.consumed += 1;  // `current` is fetched ahead; it counts once it is passed
            mix.primed = true;
            mix.phase = 0;
        }
        while (mix.phase >= 1.0) {
            std::array<int16_t, 2> next{};
            if (!PopFrame(ring, next)) break;
            mix.previous = mix.current;
            mix.current = next;
            mix.phase -= 1.0;
            ++pulled.consumed;
        }
        if (mix.phase >= 1.0) break;
        const float p = static_cast<float>(mix.phase);
        const float left = mix.previous[0] + (mix.current[0] - mix.previous[0]) * p;
        const float right = mix.previous[1] + (mix.current[1] - mix.previous[1]) * p;
        sink.Frame(pulled.done, left, right, gains);
        pulled.peakLeft = std::max(pulled.peakLeft, static_cast<int>(std::fabs(left)));
        pulled.peakRight = std::max(pulled.peakRight, static_cast<int>(std::fabs(right)));
        ++pulled.done;
        mix.phase += step;
    }
    return pulled;
}

struct ChunkOutcome {
    bool starved = false;  // ran out of decoded sound before its end
    size_t stoppedAt = 0;  // output frames of the chunk written (all, unless it starved or ended)
};

// After a pull for output frames [startAt, frames): moves the position on, records the levels
// heard at `heardAt`, and tells whether the channel ran out: at its end (marked ended) or
// starved by a late decoder.
ChunkOutcome SettleChunk(Channel& channel, const Pulled& pulled, size_t startAt, size_t frames,
                         HeardLevels::Clock::time_point heardAt);

// Mixes output frames [startAt, frames) of one chunk of `channel` into `sink`: the stages
// above in order. Requests take effect in the chunk heard when they are due.
template <typename Sink>
ChunkOutcome MixChannel(Channel& channel, Sink& sink, size_t frames, size_t startAt,
                        int outputRate, HeardLevels::Clock::time_point heardAt) {
    MixState& mix = channel.mix;
    const int64_t heardNs = SteadyNs(heardAt);
    // Once its end has been reported, the rest goes out as it stood: a fade asked for by
    // whoever stops it there does not reach the last block.
    if (!channel.endsSoon.load(std::memory_order_relaxed)) channel.ApplyRequests(outputRate, heardNs);
    const double rate = RingRate(mix);
    const Gains gains = ChunkGains(mix, frames, startAt);
    channel.PublishAttributes();
    const double step = rate / RingBaseRate(mix, outputRate);
    const Pulled pulled = step == 1.0 && !mix.primed
                              ? CopyFromRing(channel.ring, sink, startAt, frames, gains)
                              : ResampleFromRing(channel.ring, mix, sink, startAt, frames, step, gains);
    sink.Silence(pulled.done, frames);
    return SettleChunk(channel, pulled, startAt, frames, heardAt);
}

}  // namespace sound::mixing
