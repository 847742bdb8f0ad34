// One open stream or module and everything needed to play it.
//
// Ownership of the parts, by thread:
// - decode side (decoder, downmix, `decodedFrames`, the ring's producer end): whoever
//   holds `decodeMutex` (the decode worker, or an API call that seeks or prefills);
// - mix side (`mix`, the ring's consumer end, attribute state): the mixer while the channel
//   is attached to it, otherwise the API call holding the library's lock. Hand-over
//   happens only in Mixer::Attach and Mixer::Detach;
// - the rest is fixed when the channel is opened.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/BassTypes.h"
#include "platform/sound/Decoder.h"
#include "platform/sound/Downmix.h"
#include "platform/sound/FrameRing.h"
#include "platform/sound/HeardLevels.h"
#include "platform/sound/RateConverter.h"

namespace sound {

enum class ChannelState : int { Stopped, Playing, Paused };

enum Attribute : int { AttrFreq = 0, AttrVolume = 1, AttrPan = 2, kAttributeCount = 3 };

constexpr size_t kId3v1Bytes = 128;

// A set or slide of one attribute, packed into one word so the API thread can hand it to
// the mixer without a lock: 20 bits generation, 24 bits duration in ms, 20 bits target.
struct AttributeRequest {
    static constexpr int kTargetOffset = 1000;  // pan goes down to -100
    static constexpr uint64_t kMaxDurationMs = (1u << 24) - 1;
    uint32_t generation = 0;
    uint32_t durationMs = 0;
    int target = 0;

    uint64_t Pack() const {
        return (uint64_t{generation & 0xFFFFF} << 44) |
               (uint64_t{durationMs & 0xFFFFFF} << 20) |
               (static_cast<uint64_t>(target + kTargetOffset) & 0xFFFFF);
    }
    static AttributeRequest Unpack(uint64_t word) {
        return {static_cast<uint32_t>(word >> 44), static_cast<uint32_t>((word >> 20) & 0xFFFFFF),
                static_cast<int>(word & 0xFFFFF) - kTargetOffset};
    }
};

// Value of one attribute as the mix side moves it.
struct AttributeState {
    double value = 0;
    double step = 0;        // change per output frame
    int64_t remaining = 0;  // output frames left in the running slide
    uint32_t seenGeneration = 0;

    // Moves `frames` output frames on and returns the value reached.
    double Advance(int64_t frames) {
        if (remaining <= 0) return value;
        const int64_t n = std::min(frames, remaining);
        value += step * static_cast<double>(n);
        remaining -= n;
        if (remaining == 0) value = target;
        return value;
    }
    double target = 0;
};

struct MixState {
    std::array<AttributeState, kAttributeCount> attributes{};
    // Set when the ring holds the file's frames converted to the output rate: the two rates.
    // Fixed before the channel first plays.
    int convertedFrom = 0;
    int convertedTo = 0;
    // The position is `positionBase` plus the ring frames consumed since, in the file's frames.
    uint64_t positionBase = 0;
    uint64_t ringConsumed = 0;
    // Resampler: output time sits `phase` frames after `previous`; `current` follows it.
    bool primed = false;
    double phase = 0;
    std::array<int16_t, 2> previous{};
    std::array<int16_t, 2> current{};
    // Started while other channels were about to end: sounds from where they stop.
    bool followsEnding = false;
    // Paused by the mixer at the moment asked for (see Channel::holdAt): faded out, its
    // frames no longer consumed, until it is detached.
    bool held = false;
    // Some of its frames were mixed since it was last attached.
    bool sounded = false;
    // Its sound was faded out (paused, stopped, sought or restarted while heard): the next
    // chunk mixed, wherever it comes from, fades in.
    bool fadeIn = false;
};

class Channel {
public:
    Channel(DWORD handle, DecoderKind kind, DWORD flags, std::unique_ptr<Decoder> decoder);
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Fixed at opening.
    const DWORD handle;
    const DecoderKind kind;
    const DWORD flags;
    const DecodedFormat format;
    const uint64_t lengthFrames;
    const int outChannels;  // 1 or 2: what lengths and positions count
    std::array<char, kId3v1Bytes + 1> id3{};  // zero-terminated copy of the tag
    bool hasId3 = false;
    std::string name;

    uint64_t BytesPerFrame() const { return static_cast<uint64_t>(outChannels) * 2; }

    // Decode side.
    std::mutex decodeMutex;
    std::atomic<bool> decodeEnded{false};
    // Decodes ahead into the ring, at most `maxFrames` frames. Caller holds decodeMutex.
    void FillRing(size_t maxFrames);
    // Empties the ring and puts the decoder at `frame`. Caller holds decodeMutex and owns
    // the mix side.
    bool SeekDecoder(uint64_t frame);
    // Sizes the ring on first use. Caller holds decodeMutex and owns the mix side.
    void EnsureRing(double seconds);
    // Decodes into the ring at `outputRate` through a rate converter when the file's rate is
    // another. Before the channel first plays; false when no converter could be set up (the
    // ring then holds the file's frames, resampled as they are mixed).
    bool ConvertTo(int outputRate);
    // Ring frames per frame of the file (fixed by ConvertTo).
    double RingFramesPerFileFrame() const { return ringPerFileFrame_; }

    FrameRing ring;

    // Mix side.
    MixState mix;
    // Frames mixed; what is heard trails by the output's latency.
    std::atomic<uint64_t> position{0};
    std::atomic<bool> ended{false};  // mixed to the end
    // The rest goes out with the next block: the position already shows the end.
    std::atomic<bool> endsSoon{false};
    HeardLevels levels;
    std::array<std::atomic<float>, kAttributeCount> published{};  // attribute values now
    std::array<std::atomic<uint64_t>, kAttributeCount> requests{};
    // When each request is to be heard (steady clock, ns; 0: at once). Stored before the
    // request itself.
    std::array<std::atomic<int64_t>, kAttributeCount> requestDue{};
    // The generation of each attribute's last request the mix side applied.
    std::array<std::atomic<uint32_t>, kAttributeCount> appliedGeneration{};
    // Applies the requests not seen yet that are due by `heardNs` (when the frames about to
    // be mixed are heard). Caller owns the mix side.
    static constexpr int64_t kAllDue = INT64_MAX;
    void ApplyRequests(int outputRate, int64_t heardNs = kAllDue);
    // A pause to be heard at this time (steady clock, ns; 0: none): the mixer fades the
    // channel out from the chunk heard then on and sets `holdDone`.
    std::atomic<int64_t> holdAt{0};
    std::atomic<bool> holdDone{false};
    void PublishAttributes();
    // Resets the mix side to `frame`. Caller owns the mix side.
    void ResetMix(uint64_t frame);

    std::atomic<ChannelState> state{ChannelState::Stopped};
    // Last attribute request generation handed out (API side, under the library lock).
    uint32_t requestGeneration = 0;
    // Per attribute, the generation and due time of the last request handed out (API side).
    std::array<uint32_t, kAttributeCount> postedGeneration{};
    std::array<int64_t, kAttributeCount> postedDue{};

private:
    // Decodes the next frames into `out` as stereo; the frames written.
    size_t DecodeStereo(int16_t* out, size_t frames);
    void FillConverted(size_t maxFrames);

    std::unique_ptr<Decoder> decoder_;
    Downmix downmix_;
    std::vector<int16_t> scratch_;
    uint64_t decodedFrames_ = 0;
    std::unique_ptr<RateConverter> converter_;
    double ringPerFileFrame_ = 1.0;
    // Decoded frames waiting for the converter: stereo, [pendingUsed_, pendingCount_).
    std::vector<int16_t> pending_;
    size_t pendingUsed_ = 0;
    size_t pendingCount_ = 0;
    bool inputDone_ = false;
};

}  // namespace sound
