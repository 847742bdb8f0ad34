// Freeing a playing channel while the decode worker is inside its decoder.
// The free returns only once the worker has let go, and the worker never reads the channel
// again. A memory stream's bytes may be released as soon as the free returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/sound/Decoder.h"
#include "platform/sound/Engine.h"

namespace {

constexpr int kRate = 44100;
constexpr auto kReadTime = std::chrono::milliseconds(20);
constexpr auto kWaitLimit = std::chrono::seconds(5);

struct ReadState {
    std::atomic<bool> reading{false};
    std::atomic<int> reads{0};
};

// Long stereo silence whose every read takes a while, reporting when it is inside a read.
class SlowDecoder final : public sound::Decoder {
public:
    explicit SlowDecoder(std::shared_ptr<ReadState> state) : state_(std::move(state)) {
        format_.rate = kRate;
        format_.channels = 2;
        format_.layout = {sound::Speaker::Left, sound::Speaker::Right};
        lengthFrames_ = 600ull * kRate;
    }
    size_t Read(int16_t* out, size_t frames) override {
        state_->reading = true;
        ++state_->reads;
        std::this_thread::sleep_for(kReadTime);
        std::fill(out, out + frames * 2, int16_t{0});
        state_->reading = false;
        return frames;
    }
    bool Seek(uint64_t) override { return true; }

private:
    std::shared_ptr<ReadState> state_;
};

TEST(SoundFree, FreeWaitsUntilTheWorkerHasLeftTheDecoder) {
    int error = BASS_OK;
    auto engine = sound::Engine::Create(sound::OutputKind::NullUnpaced, 0, kRate, [](DWORD) {},
                                        [] { return true; }, error);
    ASSERT_TRUE(engine) << error;
    auto state = std::make_shared<ReadState>();
    const DWORD handle = engine->AddChannel(sound::DecoderKind::Stream, 0,
                                            std::make_unique<SlowDecoder>(state), nullptr, error);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(engine->Play(engine->Find(handle), false, error));
    // Catch the worker inside a read of its own, after the play's prefill.
    const int afterPlay = state->reads;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!(state->reading && state->reads > afterPlay) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(state->reading) << "the worker never decoded the playing channel";

    ASSERT_TRUE(engine->Free(handle, sound::DecoderKind::Stream, error));
    EXPECT_FALSE(state->reading) << "the free returned while the worker was still decoding";
    const int readsAtFree = state->reads;
    std::this_thread::sleep_for(kReadTime * 5);
    EXPECT_EQ(state->reads, readsAtFree) << "the worker decoded a freed channel";
}

}  // namespace
