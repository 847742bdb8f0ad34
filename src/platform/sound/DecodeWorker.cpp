#include "platform/sound/DecodeWorker.h"

#include <algorithm>
#include <chrono>

namespace sound {

namespace {

// The rings hold about half a second, so a pass every 10 ms keeps them nearly full.
constexpr auto kPassPeriod = std::chrono::milliseconds(10);

}  // namespace

DecodeWorker::DecodeWorker(std::function<void(DWORD)> onEnded)
    : onEnded_(std::move(onEnded)), thread_([this] { Run(); }) {}

DecodeWorker::~DecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DecodeWorker::Add(const std::shared_ptr<Channel>& channel) {
    std::lock_guard lock(mutex_);
    if (std::find(channels_.begin(), channels_.end(), channel) == channels_.end())
        channels_.push_back(channel);
}

void DecodeWorker::Remove(const Channel* channel) {
    std::lock_guard lock(mutex_);
    std::erase_if(channels_, [channel](const auto& c) { return c.get() == channel; });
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

void DecodeWorker::FillAll() {
    std::vector<std::shared_ptr<Channel>> snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = channels_;
    }
    std::vector<DWORD> ended;
    for (const auto& channel : snapshot) {
        if (channel->ended.load(std::memory_order_acquire)) {
            ended.push_back(channel->handle);
            continue;
        }
        std::lock_guard decodeLock(channel->decodeMutex);
        channel->FillRing(channel->ring.Capacity());
    }
    for (DWORD handle : ended) onEnded_(handle);
}

void DecodeWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        ++passesStarted_;
        wakeRequested_ = false;
        lock.unlock();
        FillAll();
        lock.lock();
        ++passesDone_;
        passDone_.notify_all();
        wake_.wait_for(lock, kPassPeriod, [this] { return stop_ || wakeRequested_; });
    }
}

}  // namespace sound
