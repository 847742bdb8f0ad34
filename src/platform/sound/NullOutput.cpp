// The null driver: an ideal device on a thread of its own, paced by the clock or not at all.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sound/Mixer.h"
#include "platform/sound/Output.h"

namespace sound {

namespace {

constexpr size_t kBlockFrames = 1024;
// An unpaced output with nothing to play would otherwise spin.
constexpr auto kIdleWait = std::chrono::milliseconds(1);

class NullOutput final : public Output {
public:
    NullOutput(int rate, NullPace pace, Mixer& mixer, std::function<void()> waitForDecoder,
               BlockSink sink)
        : rate_(rate), pace_(pace), mixer_(mixer), waitForDecoder_(std::move(waitForDecoder)),
          sink_(std::move(sink)), block_(kBlockFrames * 2) {}
    ~NullOutput() override { Stop(); }

    int Rate() const override { return rate_; }
    // An ideal device holds the block being played while the next is mixed.
    std::chrono::nanoseconds Latency() const override {
        return std::chrono::nanoseconds(static_cast<int64_t>(kBlockFrames) * 1'000'000'000 / rate_);
    }
    size_t BlockFrames() const override { return kBlockFrames; }
    bool Start() override {
        if (thread_.joinable()) return true;
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }
    void Stop() override {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        uint64_t framesOut = 0;
        while (!stop_) {
            // In real time a block is heard on the device's schedule, though the thread may
            // wake late.
            const auto due = start + std::chrono::microseconds(framesOut * 1000000 / rate_);
            const auto heardAt =
                (pace_ == NullPace::RealTime ? std::max(due, Clock::now()) : Clock::now()) +
                Latency();
            const Mixer::MixResult result = mixer_.Mix(block_.data(), kBlockFrames, heardAt);
            if (sink_) sink_(block_.data(), kBlockFrames, heardAt);
            framesOut += kBlockFrames;
            if (pace_ == NullPace::RealTime) {
                std::this_thread::sleep_until(
                    start + std::chrono::microseconds(framesOut * 1000000 / rate_));
            } else if (!result.playing) {
                std::this_thread::sleep_for(kIdleWait);
            } else if (result.starved && waitForDecoder_) {
                waitForDecoder_();
            }
        }
    }

    const int rate_;
    const NullPace pace_;
    Mixer& mixer_;
    std::function<void()> waitForDecoder_;
    BlockSink sink_;
    std::vector<int16_t> block_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Output> OpenNullOutput(int rate, NullPace pace, Mixer& mixer,
                                       std::function<void()> waitForDecoder, BlockSink sink) {
    return std::make_unique<NullOutput>(rate, pace, mixer, std::move(waitForDecoder),
                                        std::move(sink));
}

}  // namespace sound
