#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace sound {

namespace {

constexpr float kFullScale = 32768.0f;

float SideGain(double volume, double pan, bool right) {
    const double gain = volume / 100.0;
    if (right) return static_cast<float>(pan < 0 ? gain * (100.0 + pan) / 100.0 : gain);
    return static_cast<float>(pan > 0 ? gain * (100.0 - pan) / 100.0 : gain);
}

uint32_t PackLevel(int left, int right) {
    return static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16);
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

void Mixer::WaitForMixToPass() {
    const uint64_t seen = epoch_.load(std::memory_order_seq_cst);
    if ((seen & 1) == 0) return;
    while (epoch_.load(std::memory_order_seq_cst) == seen)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

Mixer::MixResult Mixer::Mix(int16_t* out, size_t frames) {
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    MixResult result;
    float acc[kChunkFrames * 2];
    while (frames > 0) {
        const size_t n = std::min(frames, kChunkFrames);
        std::fill(acc, acc + n * 2, 0.0f);
        for (auto& slot : slots_) {
            Channel* channel = slot.load(std::memory_order_seq_cst);
            if (!channel) continue;
            result.playing = true;
            if (MixChannel(*channel, acc, n)) result.starved = true;
        }
        for (size_t i = 0; i < n * 2; ++i) {
            const float rounded = acc[i] + (acc[i] >= 0.0f ? 0.5f : -0.5f);
            out[i] = static_cast<int16_t>(std::clamp(static_cast<int>(rounded), -32768, 32767));
        }
        out += n * 2;
        frames -= n;
    }
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    return result;
}

bool Mixer::MixChannel(Channel& channel, float* acc, size_t frames) {
    if (channel.ended.load(std::memory_order_relaxed)) return false;
    MixState& mix = channel.mix;
    channel.ApplyRequests(outputRate_);
    auto& attrs = mix.attributes;
    const double rate = std::clamp(attrs[AttrFreq].value, 100.0, 100000.0);
    const float startLeft = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, false);
    const float startRight = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, true);
    attrs[AttrFreq].Advance(static_cast<int64_t>(frames));
    const double volume = attrs[AttrVolume].Advance(static_cast<int64_t>(frames));
    const double pan = attrs[AttrPan].Advance(static_cast<int64_t>(frames));
    const float endLeft = SideGain(volume, pan, false);
    const float endRight = SideGain(volume, pan, true);
    channel.PublishAttributes();

    const float rampLeft = (endLeft - startLeft) / static_cast<float>(frames);
    const float rampRight = (endRight - startRight) / static_cast<float>(frames);
    const double step = rate / outputRate_;
    FrameRing& ring = channel.ring;
    int peakLeft = 0, peakRight = 0;
    uint64_t consumed = 0;
    size_t done = 0;

    auto emit = [&](float left, float right) {
        const float t = static_cast<float>(done);
        acc[2 * done] += left * (startLeft + rampLeft * t);
        acc[2 * done + 1] += right * (startRight + rampRight * t);
        peakLeft = std::max(peakLeft, static_cast<int>(std::fabs(left)));
        peakRight = std::max(peakRight, static_cast<int>(std::fabs(right)));
        ++done;
    };

    if (step == 1.0 && !mix.primed) {
        // Same rate: straight from the ring, in a loop simple enough to vectorise.
        int lowLeft = 0, highLeft = 0, lowRight = 0, highRight = 0;
        while (done < frames) {
            size_t contiguous = 0;
            const int16_t* span = ring.ReadSpan(contiguous);
            if (contiguous == 0) break;
            const size_t n = std::min(contiguous, frames - done);
            float* __restrict target = acc + 2 * done;
            const int16_t* __restrict source = span;
            if (rampLeft == 0.0f && rampRight == 0.0f) {
                // No slide running: constant gains, the common case.
                for (size_t i = 0; i < n; ++i) {
                    target[2 * i] += static_cast<float>(source[2 * i]) * startLeft;
                    target[2 * i + 1] += static_cast<float>(source[2 * i + 1]) * startRight;
                }
            } else {
                const float base = static_cast<float>(done);
                for (size_t i = 0; i < n; ++i) {
                    const float t = base + static_cast<float>(i);
                    target[2 * i] += static_cast<float>(source[2 * i]) * (startLeft + rampLeft * t);
                    target[2 * i + 1] +=
                        static_cast<float>(source[2 * i + 1]) * (startRight + rampRight * t);
                }
            }
            for (size_t i = 0; i < n; ++i) {
                lowLeft = std::min(lowLeft, static_cast<int>(source[2 * i]));
                highLeft = std::max(highLeft, static_cast<int>(source[2 * i]));
                lowRight = std::min(lowRight, static_cast<int>(source[2 * i + 1]));
                highRight = std::max(highRight, static_cast<int>(source[2 * i + 1]));
            }
            ring.CommitRead(n);
            consumed += n;
            done += n;
        }
        peakLeft = std::max(highLeft, -lowLeft);
        peakRight = std::max(highRight, -lowRight);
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
            emit(mix.previous[0] + (mix.current[0] - mix.previous[0]) * p,
                 mix.previous[1] + (mix.current[1] - mix.previous[1]) * p);
            mix.phase += step;
        }
    }

    const uint64_t position =
        std::min(channel.position.load(std::memory_order_relaxed) + consumed, channel.lengthFrames);
    channel.position.store(position, std::memory_order_relaxed);
    channel.levels[static_cast<size_t>(mix.levelSlot)].store(
        PackLevel(std::min(peakLeft, 32768), std::min(peakRight, 32768)),
        std::memory_order_relaxed);
    mix.levelSlot = (mix.levelSlot + 1) % kLevelSlots;

    if (done == frames) return false;
    // Out of decoded sound: the end when the decoder has finished, else a late worker.
    if (channel.decodeEnded.load(std::memory_order_acquire) &&
        ring.Readable() < (mix.primed ? 1u : 2u)) {
        channel.position.store(channel.lengthFrames, std::memory_order_relaxed);
        for (auto& level : channel.levels) level.store(0, std::memory_order_relaxed);
        channel.ended.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

}  // namespace sound
