// Mixing the attached channels and pending fade-outs into the output, chunk by chunk.
#include "platform/sound/Mixer.h"

#include "platform/sound/ChannelSetStages.h"
#include "platform/sound/MixStages.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace sound {

namespace {

using mixing::AccumulateChannels;
using mixing::CountSounding;
using mixing::FadeSlots;
using mixing::MixOrHold;
using mixing::SoleSink;
using mixing::SoundingChannels;
using mixing::ToSample;

}  // namespace

// Refuses when the channel was never mixed since it was attached, or was mixed to its end. Setting
// fadeIn afterwards makes a later mix of the channel ramp up from silence, mirroring this
// fade-out.
bool Mixer::FadeOut(Channel& channel) {
    if (!channel.mix.sounded || channel.ended.load(std::memory_order_relaxed)) return false;
    if (!fades_.Start(channel, outputRate_)) return false;
    channel.mix.fadeIn = true;
    return true;
}

bool Mixer::AnyFadePending() const { return fades_.AnyPending(); }

// The mix side is reset before the seq_cst compare-exchange publishes the channel, so
// CollectAttached on the output thread sees these stores. Returns false when all kMaxPlaying slots
// are occupied.
bool Mixer::Attach(Channel* channel) {
    channel->mix.sounded = false;
    channel->mix.held = false;
    channel->holdAt.store(0, std::memory_order_relaxed);
    channel->holdDone.store(false, std::memory_order_relaxed);
    for (auto& slot : slots_) {
        Channel* expected = nullptr;
        if (slot.compare_exchange_strong(expected, channel, std::memory_order_seq_cst))
            return true;
    }
    return false;
}

// Every slot holding the channel is cleared, not just the first. The wait follows only when one
// was found.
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

// epoch_ is odd while Mix runs. An even value means no Mix is in progress, and the next one cannot
// see the cleared slot. Otherwise it polls every 100 us until the epoch moves, which means the Mix
// that may hold the channel has returned.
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

bool Mixer::MixChunk(int16_t* out, size_t frames, Channel* const* attached, size_t count,
                     const FadeSlots::Ready& fading, size_t fadeCount,
                     HeardLevels::Clock::time_point heardAt) {
    // There are three paths: all silence; one channel written straight to int16 through SoleSink;
    // or a float accumulation that is rounded once.
    const SoundingChannels sounding = CountSounding(attached, count);
    const bool fadesHere = FadeSlots::AnyLeft(fading, fadeCount);
    if (sounding.count == 0 && !fadesHere) {
        std::memset(out, 0, frames * 2 * sizeof(int16_t));
        return false;
    }
    // A channel waiting to follow another, or any fade left in this chunk, forces the float path.
    if (sounding.count == 1 && !sounding.anyFollowing && !fadesHere) {
        SoleSink sink{out};
        return MixOrHold(*sounding.sole, sink, frames, 0, outputRate_, heardAt).starved;
    }
    // Sized for kChunkFrames, which Mix never exceeds per chunk.
    float acc[kChunkFrames * 2];
    std::fill(acc, acc + frames * 2, 0.0f);
    const bool starved = AccumulateChannels(attached, count, acc, frames, outputRate_, heardAt);
    FadeSlots::AddInto(fading, fadeCount, acc, frames);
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
    FadeSlots::Ready fading{};
    const size_t fadeCount = fades_.CollectReady(fading);
    const size_t blockFrames = frames;
    // Splits the block into chunks: 1000 frames gives 256, 256, 256, 232. Each chunk's stamp moves
    // on by mixed frames, so at 48000 Hz the second chunk is heard 5,333,333 ns after heardAt.
    for (size_t mixed = 0; mixed < blockFrames; mixed += kChunkFrames) {
        const size_t n = std::min(blockFrames - mixed, kChunkFrames);
        const auto chunkHeardAt = heardAt + std::chrono::nanoseconds(static_cast<int64_t>(
                                                mixed * 1'000'000'000 / outputRate_));
        if (MixChunk(out + mixed * 2, n, attached.data(), count, fading, fadeCount, chunkHeardAt)) {
            result.starved = true;
        }
    }
    // The end-notice window is the whole block when that exceeds kEndNoticeFrames.
    mixing::MarkEndsSoon(attached.data(), count, std::max(blockFrames, kEndNoticeFrames),
                         outputRate_);
    // Fades are collected once per block, so they are freed only after every chunk has added them.
    FadeSlots::FreeMixed(fading, fadeCount);
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    return result;
}

}  // namespace sound
