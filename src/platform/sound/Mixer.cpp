#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace sound {

namespace {

float SideGain(double volume, double pan, bool right) {
    const double gain = volume / 100.0;
    if (right) return static_cast<float>(pan < 0 ? gain * (100.0 + pan) / 100.0 : gain);
    return static_cast<float>(pan > 0 ? gain * (100.0 - pan) / 100.0 : gain);
}

uint32_t PackLevel(int left, int right) {
    return static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16);
}

// Rounds half away from zero and saturates.
inline int16_t ToSample(float value) {
    const float rounded = value + (value >= 0.0f ? 0.5f : -0.5f);
    return static_cast<int16_t>(std::clamp(static_cast<int>(rounded), -32768, 32767));
}

// Pops one frame; false when the ring is empty.
bool PopFrame(FrameRing& ring, std::array<int16_t, 2>& frame) {
    size_t contiguous = 0;
    const int16_t* span = ring.ReadSpan(contiguous);
    if (contiguous == 0) return false;
    frame = {span[0], span[1]};
    ring.CommitRead(1);
    return true;
}

// Largest magnitude of each side of `frames` interleaved stereo frames, folded into
// `peakLeft` / `peakRight`. Eight samples at a time (left in the even lanes).
void FoldPeaks(const int16_t* samples, size_t frames, int& peakLeft, int& peakRight) {
    constexpr size_t kLanes = 8;
    typedef int16_t Lanes __attribute__((vector_size(kLanes * sizeof(int16_t))));
    Lanes low{}, high{};
    const size_t count = frames * 2;
    size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Lanes v;
        std::memcpy(&v, samples + i, sizeof v);
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    for (size_t k = 0; i < count; ++i, ++k) {
        low[k] = std::min<int16_t>(low[k], samples[i]);
        high[k] = std::max<int16_t>(high[k], samples[i]);
    }
    for (size_t k = 0; k < kLanes; ++k) {
        const int peak = std::max(static_cast<int>(high[k]), -static_cast<int>(low[k]));
        int& side = (k % 2 == 0) ? peakLeft : peakRight;
        side = std::max(side, peak);
    }
}

// Gains of one side over a run of frames: start + ramp * (frame index within the chunk).
struct Gains {
    float startLeft, startRight, rampLeft, rampRight;
    bool Constant() const { return rampLeft == 0.0f && rampRight == 0.0f; }
    bool Unity() const { return Constant() && startLeft == 1.0f && startRight == 1.0f; }
};

// Where a channel's frames go when several channels sound: added into a float chunk that
// is converted once all have been added.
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

// Where the frames go when one channel sounds alone: straight into the output, with the
// same rounding as the float path gives for a single channel, and a plain copy at full
// volume and centre pan.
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

// Mixes one chunk of `frames` output frames of `channel` into `sink`; true when the channel
// starved (ran out of decoded sound before its end).
template <typename Sink>
bool MixChannel(Channel& channel, Sink& sink, size_t frames, int outputRate,
                HeardLevels::Clock::time_point heardAt) {
    MixState& mix = channel.mix;
    channel.ApplyRequests(outputRate);
    auto& attrs = mix.attributes;
    const double rate = std::clamp(attrs[AttrFreq].value, 100.0, 100000.0);
    Gains gains{};
    gains.startLeft = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, false);
    gains.startRight = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, true);
    attrs[AttrFreq].Advance(static_cast<int64_t>(frames));
    const double volume = attrs[AttrVolume].Advance(static_cast<int64_t>(frames));
    const double pan = attrs[AttrPan].Advance(static_cast<int64_t>(frames));
    gains.rampLeft = (SideGain(volume, pan, false) - gains.startLeft) / static_cast<float>(frames);
    gains.rampRight = (SideGain(volume, pan, true) - gains.startRight) / static_cast<float>(frames);
    channel.PublishAttributes();

    const double step = rate / outputRate;
    FrameRing& ring = channel.ring;
    int peakLeft = 0, peakRight = 0;
    uint64_t consumed = 0;
    size_t done = 0;

    if (step == 1.0 && !mix.primed) {
        // Same rate: straight from the ring.
        while (done < frames) {
            size_t contiguous = 0;
            const int16_t* span = ring.ReadSpan(contiguous);
            if (contiguous == 0) break;
            const size_t n = std::min(contiguous, frames - done);
            sink.Block(span, n, done, gains);
            FoldPeaks(span, n, peakLeft, peakRight);
            ring.CommitRead(n);
            consumed += n;
            done += n;
        }
    } else {
        while (done < frames) {
            if (!mix.primed) {
                if (ring.Readable() < 2) break;
                PopFrame(ring, mix.previous);
                PopFrame(ring, mix.current);
                consumed += 1;  // `current` is fetched ahead; it counts once it is passed
                mix.primed = true;
                mix.phase = 0;
            }
            while (mix.phase >= 1.0) {
                std::array<int16_t, 2> next{};
                if (!PopFrame(ring, next)) break;
                mix.previous = mix.current;
                mix.current = next;
                mix.phase -= 1.0;
                ++consumed;
            }
            if (mix.phase >= 1.0) break;
            const float p = static_cast<float>(mix.phase);
            const float left = mix.previous[0] + (mix.current[0] - mix.previous[0]) * p;
            const float right = mix.previous[1] + (mix.current[1] - mix.previous[1]) * p;
            sink.Frame(done, left, right, gains);
            peakLeft = std::max(peakLeft, static_cast<int>(std::fabs(left)));
            peakRight = std::max(peakRight, static_cast<int>(std::fabs(right)));
            ++done;
            mix.phase += step;
        }
    }
    sink.Silence(done, frames);

    const uint64_t position =
        std::min(channel.position.load(std::memory_order_relaxed) + consumed, channel.lengthFrames);
    channel.position.store(position, std::memory_order_relaxed);
    channel.levels.Record(PackLevel(std::min(peakLeft, 32768), std::min(peakRight, 32768)),
                          heardAt);

    if (done == frames) return false;
    // Out of decoded sound: the end when the decoder has finished, else a late worker.
    if (channel.decodeEnded.load(std::memory_order_acquire) &&
        ring.Readable() < (mix.primed ? 1u : 2u)) {
        channel.position.store(channel.lengthFrames, std::memory_order_relaxed);
        channel.ended.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

}  // namespace

bool Mixer::Attach(Channel* channel) {
    for (auto& slot : slots_) {
        Channel* expected = nullptr;
        if (slot.compare_exchange_strong(expected, channel, std::memory_order_seq_cst))
            return true;
    }
    return false;
}

bool Mixer::Detach(Channel* channel) {
    bool found = false;
    for (auto& slot : slots_) {
        Channel* expected = channel;
        if (slot.compare_exchange_strong(expected, nullptr, std::memory_order_seq_cst)) found = true;
    }
    if (found) WaitForMixToPass();
    return found;
}

bool Mixer::AnyAttached() const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const auto& slot) { return slot.load(std::memory_order_seq_cst) != nullptr; });
}

void Mixer::WaitForMixToPass() {
    const uint64_t seen = epoch_.load(std::memory_order_seq_cst);
    if ((seen & 1) == 0) return;
    while (epoch_.load(std::memory_order_seq_cst) == seen)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

Mixer::MixResult Mixer::Mix(int16_t* out, size_t frames, HeardLevels::Clock::time_point heardAt) {
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    MixResult result;
    // Detach waits for this call to finish, so the channels seen now stay valid throughout.
    std::array<Channel*, kMaxPlaying> attached{};
    size_t count = 0;
    for (auto& slot : slots_) {
        if (Channel* channel = slot.load(std::memory_order_seq_cst)) attached[count++] = channel;
    }
    result.playing = count > 0;
    float acc[kChunkFrames * 2];
    uint64_t mixed = 0;
    while (frames > 0) {
        const size_t n = std::min(frames, kChunkFrames);
        const auto chunkHeardAt =
            heardAt + std::chrono::nanoseconds(static_cast<int64_t>(mixed * 1'000'000'000 / outputRate_));
        // Channels heard to their end stay attached until the worker collects them.
        Channel* sole = nullptr;
        size_t sounding = 0;
        for (size_t i = 0; i < count; ++i) {
            if (attached[i]->ended.load(std::memory_order_relaxed)) continue;
            sole = attached[i];
            ++sounding;
        }
        if (sounding == 0) {
            std::memset(out, 0, n * 2 * sizeof(int16_t));
        } else if (sounding == 1) {
            SoleSink sink{out};
            if (MixChannel(*sole, sink, n, outputRate_, chunkHeardAt)) result.starved = true;
        } else {
            std::fill(acc, acc + n * 2, 0.0f);
            AccumulateSink sink{acc};
            for (size_t i = 0; i < count; ++i) {
                if (attached[i]->ended.load(std::memory_order_relaxed)) continue;
                if (MixChannel(*attached[i], sink, n, outputRate_, chunkHeardAt))
                    result.starved = true;
            }
            for (size_t i = 0; i < n * 2; ++i) out[i] = ToSample(acc[i]);
        }
        out += n * 2;
        frames -= n;
        mixed += n;
    }
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    return result;
}

}  // namespace sound
