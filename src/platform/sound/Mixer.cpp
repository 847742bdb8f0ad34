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

struct ChunkOutcome {
    bool starved = false;  // ran out of decoded sound before its end
    size_t stoppedAt = 0;  // output frames of the chunk written (all, unless it starved or ended)
};

// Mixes output frames [startAt, frames) of one chunk of `channel` into `sink`.
template <typename Sink>
ChunkOutcome MixChannel(Channel& channel, Sink& sink, size_t frames, size_t startAt,
                        int outputRate, HeardLevels::Clock::time_point heardAt) {
    MixState& mix = channel.mix;
    // Once its end has been reported, the rest goes out as it stood: a fade asked for by
    // whoever stops it there does not reach the last block.
    if (!channel.endsSoon.load(std::memory_order_relaxed)) channel.ApplyRequests(outputRate);
    auto& attrs = mix.attributes;
    const double rate = std::clamp(attrs[AttrFreq].value, 100.0, 100000.0);
    const auto span = static_cast<int64_t>(frames - startAt);
    Gains gains{};
    const float fromLeft = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, false);
    const float fromRight = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, true);
    attrs[AttrFreq].Advance(span);
    const double volume = attrs[AttrVolume].Advance(span);
    const double pan = attrs[AttrPan].Advance(span);
    gains.rampLeft = (SideGain(volume, pan, false) - fromLeft) / static_cast<float>(span);
    gains.rampRight = (SideGain(volume, pan, true) - fromRight) / static_cast<float>(span);
    // The sinks count ramps from the chunk's first frame.
    gains.startLeft = fromLeft - gains.rampLeft * static_cast<float>(startAt);
    gains.startRight = fromRight - gains.rampRight * static_cast<float>(startAt);
    if (mix.fadeIn) {
        // The mirror of the fade-out, (i + 1) / span against (span - 1 - i) / span: should
        // the fade-out be in this very chunk, the two add up to the sound uncut.
        gains.rampLeft = fromLeft / static_cast<float>(span);
        gains.rampRight = fromRight / static_cast<float>(span);
        gains.startLeft = gains.rampLeft * (1.0f - static_cast<float>(startAt));
        gains.startRight = gains.rampRight * (1.0f - static_cast<float>(startAt));
    }
    channel.PublishAttributes();

    const double step = rate / outputRate;
    FrameRing& ring = channel.ring;
    int peakLeft = 0, peakRight = 0;
    uint64_t consumed = 0;
    size_t done = startAt;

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
    // A fade-in is done once some of it was mixed; a chunk starved from its start keeps it.
    if (done > startAt) {
        mix.sounded = true;
        mix.fadeIn = false;
    }

    const uint64_t position =
        std::min(channel.position.load(std::memory_order_relaxed) + consumed, channel.lengthFrames);
    channel.position.store(position, std::memory_order_relaxed);
    channel.levels.Record(PackLevel(std::min(peakLeft, 32768), std::min(peakRight, 32768)),
                          heardAt);

    if (done == frames) return {false, done};
    // Out of decoded sound: the end when the decoder has finished, else a late worker.
    if (channel.decodeEnded.load(std::memory_order_acquire) &&
        ring.Readable() < (mix.primed ? 1u : 2u)) {
        channel.position.store(channel.lengthFrames, std::memory_order_relaxed);
        channel.ended.store(true, std::memory_order_release);
        return {false, done};
    }
    return {true, done};
}

// Output frames the channel has left, counted generously (the resampler's look-ahead frame
// and a rounding frame), once decoding has finished; otherwise more than any block.
uint64_t FramesLeftAfterDecoding(const Channel& channel, int outputRate) {
    if (!channel.decodeEnded.load(std::memory_order_acquire)) return UINT64_MAX;
    const double rate = std::clamp(channel.mix.attributes[AttrFreq].value, 100.0, 100000.0);
    const double frames = static_cast<double>(channel.ring.Readable() + 1) * outputRate / rate;
    return static_cast<uint64_t>(frames) + 1;
}

// Renders into `out` (interleaved) what the channel would sound next, at its attributes
// now, fading from full to silence over kFadeFrames frames; the ring and the mix state are
// only read, the resampler runs on a copy. Returns the frames rendered: fewer when the ring
// holds less.
size_t RenderFadeOut(const Channel& channel, int outputRate, float* out) {
    const MixState& mix = channel.mix;
    const auto& attrs = mix.attributes;
    const float left = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, false);
    const float right = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, true);
    const double step = std::clamp(attrs[AttrFreq].value, 100.0, 100000.0) / outputRate;
    const FrameRing& ring = channel.ring;
    const size_t readable = ring.Readable();
    const bool direct = step == 1.0 && !mix.primed;
    bool primed = mix.primed;
    double phase = mix.phase;
    std::array<int16_t, 2> previous = mix.previous, current = mix.current;
    size_t next = 0;  // ring offset of the next frame not yet read
    size_t done = 0;
    for (; done < Mixer::kFadeFrames; ++done) {
        float l = 0, r = 0;
        if (direct) {
            if (next >= readable) break;
            const auto frame = ring.Peek(next++);
            l = frame[0];
            r = frame[1];
        } else {
            if (!primed) {
                if (readable < 2) break;
                previous = ring.Peek(next++);
                current = ring.Peek(next++);
                primed = true;
                phase = 0;
            }
            while (phase >= 1.0 && next < readable) {
                previous = current;
                current = ring.Peek(next++);
                phase -= 1.0;
            }
            if (phase >= 1.0) break;
            const float p = static_cast<float>(phase);
            l = previous[0] + (current[0] - previous[0]) * p;
            r = previous[1] + (current[1] - previous[1]) * p;
            phase += step;
        }
        const float fade =
            static_cast<float>(Mixer::kFadeFrames - 1 - done) / static_cast<float>(Mixer::kFadeFrames);
        out[2 * done] = l * left * fade;
        out[2 * done + 1] = r * right * fade;
    }
    return done;
}

}  // namespace

bool Mixer::FadeOut(Channel& channel) {
    if (!channel.mix.sounded || channel.ended.load(std::memory_order_relaxed)) return false;
    for (Fade& fade : fades_) {
        int expected = kFadeFree;
        if (!fade.state.compare_exchange_strong(expected, kFadeWriting, std::memory_order_acquire))
            continue;
        fade.frames = RenderFadeOut(channel, outputRate_, fade.samples.data());
        fade.mixed = 0;
        if (fade.frames == 0) {
            fade.state.store(kFadeFree, std::memory_order_release);
            return false;
        }
        fade.state.store(kFadeReady, std::memory_order_release);
        channel.mix.fadeIn = true;
        return true;
    }
    return false;
}

bool Mixer::AnyFadePending() const {
    return std::any_of(fades_.begin(), fades_.end(), [](const Fade& fade) {
        return fade.state.load(std::memory_order_acquire) != kFadeFree;
    });
}

bool Mixer::Attach(Channel* channel) {
    channel->mix.sounded = false;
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
    // Fades handed over before this block are mixed from its first frame, alongside
    // whichever channels are attached now.
    std::array<Fade*, kMaxFades> fading{};
    size_t fadeCount = 0;
    for (Fade& fade : fades_) {
        if (fade.state.load(std::memory_order_acquire) == kFadeReady) fading[fadeCount++] = &fade;
    }
    float acc[kChunkFrames * 2];
    uint64_t mixed = 0;
    const size_t blockFrames = frames;
    while (frames > 0) {
        const size_t n = std::min(frames, kChunkFrames);
        const auto chunkHeardAt =
            heardAt + std::chrono::nanoseconds(static_cast<int64_t>(mixed * 1'000'000'000 / outputRate_));
        // Channels mixed to their end stay attached until the worker collects them.
        Channel* sole = nullptr;
        size_t sounding = 0;
        bool anyFollowing = false;
        for (size_t i = 0; i < count; ++i) {
            if (attached[i]->ended.load(std::memory_order_relaxed)) continue;
            sole = attached[i];
            ++sounding;
            anyFollowing = anyFollowing || attached[i]->mix.followsEnding;
        }
        const bool fadesHere = std::any_of(fading.begin(), fading.begin() + fadeCount,
                                           [](const Fade* f) { return f->mixed < f->frames; });
        if (sounding == 0 && !fadesHere) {
            std::memset(out, 0, n * 2 * sizeof(int16_t));
        } else if (sounding == 1 && !anyFollowing && !fadesHere) {
            SoleSink sink{out};
            if (MixChannel(*sole, sink, n, 0, outputRate_, chunkHeardAt).starved)
                result.starved = true;
        } else {
            std::fill(acc, acc + n * 2, 0.0f);
            AccumulateSink sink{acc};
            // Channels that follow ones about to end start where the last of those stops.
            size_t endedAt = 0;
            bool endingLeft = false;
            for (size_t i = 0; i < count; ++i) {
                Channel& channel = *attached[i];
                if (channel.ended.load(std::memory_order_relaxed) || channel.mix.followsEnding)
                    continue;
                const ChunkOutcome outcome = MixChannel(channel, sink, n, 0, outputRate_, chunkHeardAt);
                if (outcome.starved) result.starved = true;
                if (channel.ended.load(std::memory_order_relaxed))
                    endedAt = std::max(endedAt, outcome.stoppedAt);
                else if (channel.endsSoon.load(std::memory_order_relaxed))
                    endingLeft = true;
            }
            for (size_t i = 0; i < count && !endingLeft; ++i) {
                Channel& channel = *attached[i];
                if (!channel.mix.followsEnding || channel.ended.load(std::memory_order_relaxed))
                    continue;
                channel.mix.followsEnding = false;
                if (MixChannel(channel, sink, n, endedAt, outputRate_, chunkHeardAt).starved)
                    result.starved = true;
            }
            for (size_t k = 0; k < fadeCount; ++k) {
                Fade& fade = *fading[k];
                const size_t m = std::min(n, fade.frames - fade.mixed);
                const float* from = fade.samples.data() + 2 * fade.mixed;
                for (size_t i = 0; i < m * 2; ++i) acc[i] += from[i];
                fade.mixed += m;
            }
            for (size_t i = 0; i < n * 2; ++i) out[i] = ToSample(acc[i]);
        }
        out += n * 2;
        frames -= n;
        mixed += n;
    }
    // A channel whose rest fits in the next block has its end reported now, so that whoever
    // plays on has a block's time to start the next channel, which then follows without a
    // gap. The rest is still mixed, also when the channel is stopped meanwhile.
    for (size_t i = 0; i < count; ++i) {
        Channel& channel = *attached[i];
        if (channel.ended.load(std::memory_order_relaxed) || channel.mix.followsEnding ||
            channel.endsSoon.load(std::memory_order_relaxed))
            continue;
        if (FramesLeftAfterDecoding(channel, outputRate_) <= blockFrames) {
            channel.position.store(channel.lengthFrames, std::memory_order_relaxed);
            channel.endsSoon.store(true, std::memory_order_release);
        }
    }
    for (size_t k = 0; k < fadeCount; ++k) {
        if (fading[k]->mixed == fading[k]->frames)
            fading[k]->state.store(kFadeFree, std::memory_order_release);
    }
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    return result;
}

}  // namespace sound
