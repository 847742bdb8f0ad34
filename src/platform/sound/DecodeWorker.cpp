// The decode-ahead thread's passes: when each ring is due, filling them, ends and idleness.
#include "platform/sound/DecodeWorker.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

using std::chrono::microseconds;

// Passes come no closer than this (near a channel's end the worker waits for the mixer to
// hear the last frames) and no further apart than this, so that a change of speed between
// passes cannot drain a ring that was half full.
constexpr microseconds kMinPassPeriod{10'000};
constexpr microseconds kMaxPassPeriod{200'000};
// Nothing played for this long: the output may be let go.
constexpr std::chrono::milliseconds kIdleGrace{1000};

// The fastest the channel may consume its own frames until the next pass: its speed now,
// or the speed a set or slide asked for when that is higher.
double FramesPerSecond(const Channel& channel) {
    const double now = channel.published[AttrFreq].load(std::memory_order_relaxed);
    const AttributeRequest asked =
        AttributeRequest::Unpack(channel.requests[AttrFreq].load(std::memory_order_acquire));
    const double target = asked.generation != 0 ? asked.target : 0.0;
    return std::max({now, target, 1.0}) * channel.RingFramesPerFileFrame();
}

// When the channel's ring falls to half full (or, once decoding has finished, when its last
// frames have been heard).
microseconds DueIn(const Channel& channel) {
    const size_t readable = channel.ring.Readable();
    const size_t lowWater = channel.ring.Capacity() / 2;
    const size_t frames = channel.decodeEnded.load(std::memory_order_acquire)
                              ? readable
                              : (readable > lowWater ? readable - lowWater : 0);
    const double seconds = static_cast<double>(frames) / FramesPerSecond(channel);
    const auto due = microseconds(static_cast<int64_t>(std::min(seconds, 1.0) * 1e6));
    return std::clamp(due, kMinPassPeriod, kMaxPassPeriod);
}

}  // namespace

DecodeWorker::DecodeWorker(std::function<void(DWORD)> onEnded, std::function<bool()> onIdle)
    : onEnded_(std::move(onEnded)), onIdle_(std::move(onIdle)), thread_([this] { Run(); }) {}

DecodeWorker::~DecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DecodeWorker::Add(const std::shared_ptr<Channel>& channel) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(channels_.begin(), channels_.end(), channel) == channels_.end())
            channels_.push_back(channel);
        // Whoever starts a channel has started the output too.
        idleReported_ = false;
        wakeRequested_ = true;
    }
    wake_.notify_all();
}

void DecodeWorker::Remove(const Channel* channel) {
    std::lock_guard lock(mutex_);
    std::erase_if(channels_, [channel](const auto& c) { return c.get() == channel; });
}

void DecodeWorker::Wake() {
    {
        std::lock_guard lock(mutex_);
        wakeRequested_ = true;
    }
    wake_.notify_all();
}

void DecodeWorker::RunPassAndWait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    // The pass running now may have passed the caller's channel already: wait for the next.
    const uint64_t target = passesStarted_ + 1;
    wakeRequested_ = true;
    wake_.notify_all();
    passDone_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return passesDone_ >= target || stop_; });
}

DecodeWorker::PassResult DecodeWorker::FillAll() {
    std::vector<std::shared_ptr<Channel>> snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = channels_;
    }
    PassResult result;
    result.due = kMaxPassPeriod;
    std::vector<DWORD> ended;
    for (const auto& channel : snapshot) {
        if (channel->ended.load(std::memory_order_acquire)) {
            ended.push_back(channel->handle);
            continue;
        }
        // Paused and stopped channels keep what they have decoded until they play again.
        if (channel->state.load() != ChannelState::Playing) continue;
        result.playing = true;
        std::lock_guard decodeLock(channel->decodeMutex);
        // Stopped, freed or paused while this pass waited for the lock.
        if (channel->state.load() != ChannelState::Playing) continue;
        channel->FillRing(channel->ring.Capacity());
        result.due = std::min(result.due, DueIn(*channel));
    }
    for (DWORD handle : ended) onEnded_(handle);
    return result;
}

void DecodeWorker::Run() {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return stop_ || wakeRequested_; };
    while (!stop_) {
        ++passesStarted_;
        wakeRequested_ = false;
        lock.unlock();
        const PassResult pass = FillAll();
        lock.lock();
        ++passesDone_;
        passDone_.notify_all();
        if (pass.playing) {
            wake_.wait_for(lock, pass.due, woken);
        } else if (!idleReported_) {
            if (!wake_.wait_for(lock, kIdleGrace, woken)) {
                idleReported_ = true;
                lock.unlock();
                const bool released = onIdle_();
                lock.lock();
                // A stopped channel still mixing its last block kept the output: the next
                // pass collects its end, and the grace after it lets the output go.
                if (!released) idleReported_ = false;
            }
        } else {
            wake_.wait(lock, woken);
        }
    }
}

}  // namespace sound
