// Mixing a block of the attached channels and the fades of those taken out, and hand-over.
#include "platform/sound/Mixer.h"

#include "platform/sound/MixStages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace sound {

namespace {

using mixing::AccumulateSink;
using mixing::ChunkOutcome;
using mixing::MixChannel;
using mixing::SideGain;
using mixing::SoleSink;
using mixing::ToSample;

// The channels of one chunk that still sound (not yet mixed to their end).
struct SoundingChannels {
    Channel* sole = nullptr;    // the last one found: the only one when count is 1
    size_t count = 0;
    bool anyFollowing = false;  // one of them waits for others to end
};

SoundingChannels CountSounding(Channel* const* attached, size_t count) {
    SoundingChannels sounding;
    for (size_t i = 0; i < count; ++i) {
        if (attached[i]->ended.load(std::memory_order_relaxed)) continue;
        sounding.sole = attached[i];
        ++sounding.count;
        sounding.anyFollowing = sounding.anyFollowing || attached[i]->mix.followsEnding;
    }
    return sounding;
}

// Adds every sounding channel's chunk into `acc`. Channels that follow ones about to end
// start where the last of those stops, once none is left to end. True when one starved.
bool AccumulateChannels(Channel* const* attached, size_t count, float* acc, size_t frames,
                        int outputRate, HeardLevels::Clock::time_point heardAt) {
    AccumulateSink sink{acc};
    bool starved = false;
    size_t endedAt = 0;
    bool endingLeft = false;
    for (size_t i = 0; i < count; ++i) {
        Channel& channel = *attached[i];
        if (channel.ended.load(std::memory_order_relaxed) || channel.mix.followsEnding) continue;
        const ChunkOutcome outcome = MixChannel(channel, sink, frames, 0, outputRate, heardAt);
        starved = starved || outcome.starved;
        if (channel.ended.load(std::memory_order_relaxed)) {
            endedAt = std::max(endedAt, outcome.stoppedAt);
        } else if (channel.endsSoon.load(std::memory_order_relaxed)) {
            endingLeft = true;
        }
    }
    for (size_t i = 0; i < count && !endingLeft; ++i) {
        Channel& channel = *attached[i];
        if (!channel.mix.followsEnding || channel.ended.load(std::memory_order_relaxed)) continue;
        channel.mix.followsEnding = false;
        starved = MixChannel(channel, sink, frames, endedAt, outputRate, heardAt).starved || starved;
    }
    return starved;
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

size_t Mixer::CollectAttached(std::array<Channel*, kMaxPlaying>& attached) const {
    size_t count = 0;
    for (const auto& slot : slots_) {
        if (Channel* channel = slot.load(std::memory_order_seq_cst)) attached[count++] = channel;
    }
    return count;
}

size_t Mixer::CollectReadyFades(std::array<Fade*, kMaxFades>& fading) {
    size_t count = 0;
    for (Fade& fade : fades_) {
        if (fade.state.load(std::memory_order_acquire) == kFadeReady) fading[count++] = &fade;
    }
    return count;
}

bool Mixer::FadesSoundIn(Fade* const* fading, size_t count) {
    return std::any_of(fading, fading + count, [](const Fade* f) { return f->mixed < f->frames; });
}

void Mixer::AddFades(Fade* const* fading, size_t count, float* acc, size_t frames) {
    for (size_t k = 0; k < count; ++k) {
        Fade& fade = *fading[k];
        const size_t n = std::min(frames, fade.frames - fade.mixed);
        const float* from = fade.samples.data() + 2 * fade.mixed;
        for (size_t i = 0; i < n * 2; ++i) acc[i] += from[i];
        fade.mixed += n;
    }
}

void Mixer::FreeMixedFades(Fade* const* fading, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        if (fading[k]->mixed == fading[k]->frames)
            fading[k]->state.store(kFadeFree, std::memory_order_release);
    }
}

// A channel whose rest fits in the next block has its end reported now, so that whoever
// plays on has a block's time to start the next channel, which then follows without a gap.
// The rest is still mixed, also when the channel is stopped meanwhile.
void Mixer::MarkEndsSoon(Channel* const* attached, size_t count, size_t blockFrames) const {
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
}

bool Mixer::MixChunk(int16_t* out, size_t frames, Channel* const* attached, size_t count,
                     Fade* const* fading, size_t fadeCount, HeardLevels::Clock::time_point heardAt) {
    const SoundingChannels sounding = CountSounding(attached, count);
    const bool fadesHere = FadesSoundIn(fading, fadeCount);
    if (sounding.count == 0 && !fadesHere) {
        std::memset(out, 0, frames * 2 * sizeof(int16_t));
        return false;
    }
    if (sounding.count == 1 && !sounding.anyFollowing && !fadesHere) {
        SoleSink sink{out};
        return MixChannel(*sounding.sole, sink, frames, 0, outputRate_, heardAt).starved;
    }
    float acc[kChunkFrames * 2];
    std::fill(acc, acc + frames * 2, 0.0f);
    const bool starved = AccumulateChannels(attached, count, acc, frames, outputRate_, heardAt);
    AddFades(fading, fadeCount, acc, frames);
    for (size_t i = 0; i < frames * 2; ++i) out[i] = ToSample(acc[i]);
    return starved;
}

Mixer::MixResult Mixer::Mix(int16_t* out, size_t frames, HeardLevels::Clock::time_point heardAt) {
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    MixResult result;
    // Detach waits for this call to finish, so the channels seen now stay valid throughout.
    std::array<Channel*, kMaxPlaying> attached{};
    const size_t count = CollectAttached(attached);
    result.playing = count > 0;
    // Fades handed over before this block are mixed from its first frame, alongside
    // whichever channels are attached now.
    std::array<Fade*, kMaxFades> fading{};
    const size_t fadeCount = CollectReadyFades(fading);
    const size_t blockFrames = frames;
    for (size_t mixed = 0; mixed < blockFrames; mixed += kChunkFrames) {
        const size_t n = std::min(blockFrames - mixed, kChunkFrames);
        const auto chunkHeardAt = heardAt + std::chrono::nanoseconds(static_cast<int64_t>(
                                                mixed * 1'000'000'000 / outputRate_));
        if (MixChunk(out + mixed * 2, n, attached.data(), count, fading.data(), fadeCount,
                     chunkHeardAt)) {
            result.starved = true;
        }
    }
    MarkEndsSoon(attached.data(), count, blockFrames);
    FreeMixedFades(fading.data(), fadeCount);
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    return result;
}

}  // namespace sound
