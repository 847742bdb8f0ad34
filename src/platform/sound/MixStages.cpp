// The per-channel stages of a mixed chunk: gains, peaks, ring reads and settling.
#include "platform/sound/MixStages.h"

namespace sound::mixing {

namespace {

uint32_t PackLevel(int left, int right) {
    return static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16);
}

}  // namespace

float SideGain(double volume, double pan, bool right) {
    const double gain = volume / 100.0;
    if (right) return static_cast<float>(pan < 0 ? gain * (100.0 + pan) / 100.0 : gain);
    return static_cast<float>(pan > 0 ? gain * (100.0 - pan) / 100.0 : gain);
}

// Eight samples at a time (left in the even lanes).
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

bool PopFrame(FrameRing& ring, std::array<int16_t, 2>& frame) {
    size_t contiguous = 0;
    const int16_t* samples = ring.ReadSpan(contiguous);
    if (contiguous == 0) return false;
    frame = {samples[0], samples[1]};
    ring.CommitRead(1);
    return true;
}

Gains ChunkGains(MixState& mix, size_t frames, size_t startAt) {
    auto& attrs = mix.attributes;
    const auto length = static_cast<int64_t>(frames - startAt);
    const float fromLeft = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, false);
    const float fromRight = SideGain(attrs[AttrVolume].value, attrs[AttrPan].value, true);
    attrs[AttrFreq].Advance(length);
    const double volume = attrs[AttrVolume].Advance(length);
    const double pan = attrs[AttrPan].Advance(length);
    Gains gains{};
    gains.rampLeft = (SideGain(volume, pan, false) - fromLeft) / static_cast<float>(length);
    gains.rampRight = (SideGain(volume, pan, true) - fromRight) / static_cast<float>(length);
    // The sinks count ramps from the chunk's first frame.
    gains.startLeft = fromLeft - gains.rampLeft * static_cast<float>(startAt);
    gains.startRight = fromRight - gains.rampRight * static_cast<float>(startAt);
    if (mix.fadeIn) {
        // The mirror of the fade-out, (i + 1) / length against (length - 1 - i) / length:
        // should the fade-out be in this very chunk, the two add up to the sound uncut.
        gains.rampLeft = fromLeft / static_cast<float>(length);
        gains.rampRight = fromRight / static_cast<float>(length);
        gains.startLeft = gains.rampLeft * (1.0f - static_cast<float>(startAt));
        gains.startRight = gains.rampRight * (1.0f - static_cast<float>(startAt));
    }
    return gains;
}

ChunkOutcome SettleChunk(Channel& channel, const Pulled& pulled, size_t startAt, size_t frames,
                         HeardLevels::Clock::time_point heardAt) {
    MixState& mix = channel.mix;
    // A fade-in is done once some of it was mixed; a chunk starved from its start keeps it.
    if (pulled.done > startAt) {
        mix.sounded = true;
        mix.fadeIn = false;
    }
    mix.ringConsumed += pulled.consumed;
    // Converted frames count back in the file's frames; the converter's delay is already
    // taken off, so what is mixed is where the file is.
    const uint64_t consumed =
        mix.convertedFrom == 0
            ? mix.ringConsumed
            : mix.ringConsumed * static_cast<uint64_t>(mix.convertedFrom) /
                  static_cast<uint64_t>(mix.convertedTo);
    const uint64_t position = std::min(mix.positionBase + consumed, channel.lengthFrames);
    // Once the end shows, the position stays at the length.
    if (position > channel.position.load(std::memory_order_relaxed))
        channel.position.store(position, std::memory_order_relaxed);
    channel.levels.Record(
        PackLevel(std::min(pulled.peakLeft, 32768), std::min(pulled.peakRight, 32768)), heardAt);

    if (pulled.done == frames) return {false, pulled.done};
    // Out of decoded sound: the end when the decoder has finished, else a late worker.
    if (channel.decodeEnded.load(std::memory_order_acquire) &&
        channel.ring.Readable() < (mix.primed ? 1u : 2u)) {
        channel.position.store(channel.lengthFrames, std::memory_order_relaxed);
        channel.ended.store(true, std::memory_order_release);
        return {false, pulled.done};
    }
    return {true, pulled.done};
}

}  // namespace sound::mixing
