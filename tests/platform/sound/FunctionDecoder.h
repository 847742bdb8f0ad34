// A decoder of synthetic stereo sound for mixer tests, each sample a function of its frame.
// The left sample of frame f is valueOf(f), the right one its negative.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/sound/Channel.h"
#include "platform/sound/Decoder.h"

class FunctionDecoder final : public sound::Decoder {
public:
    FunctionDecoder(int rate, uint64_t frames, std::function<int16_t(uint64_t)> valueOf)
        : valueOf_(std::move(valueOf)) {
        format_.rate = rate;
        format_.channels = 2;
        format_.bitsPerSample = 16;
        format_.layout = {sound::Speaker::Left, sound::Speaker::Right};
        lengthFrames_ = frames;
    }
    size_t Read(int16_t* out, size_t frames) override {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, lengthFrames_ - next_));
        for (size_t i = 0; i < n; ++i, ++next_) {
            out[2 * i] = valueOf_(next_);
            out[2 * i + 1] = static_cast<int16_t>(-out[2 * i]);
        }
        return n;
    }
    bool Seek(uint64_t frame) override {
        next_ = frame;
        return true;
    }

private:
    std::function<int16_t(uint64_t)> valueOf_;
    uint64_t next_ = 0;
};

// A channel of such sound with up to `ringSeconds` of it decoded ahead.
inline std::unique_ptr<sound::Channel> DecodedChannel(DWORD handle, int rate, uint64_t frames,
                                                      std::function<int16_t(uint64_t)> valueOf,
                                                      double ringSeconds = 2.0) {
    auto channel = std::make_unique<sound::Channel>(
        handle, sound::DecoderKind::Stream, 0,
        std::make_unique<FunctionDecoder>(rate, frames, std::move(valueOf)));
    std::lock_guard lock(channel->decodeMutex);
    channel->EnsureRing(ringSeconds);
    channel->FillRing(channel->ring.Capacity());
    return channel;
}
