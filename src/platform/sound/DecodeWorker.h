// The decode-ahead thread: keeps every playing channel's ring filled and reports their ends.
// It reports channels the mixer has played to their end. It sleeps until a ring is due to
// fall to half full, and not at all while nothing plays: then, after a grace period, it
// reports the output idle so that it can be let go, again after each grace period until the
// output is let go. Its own lock guards only its list; it never holds that lock while
// decoding or while reporting.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/Channel.h"

namespace sound {

class DecodeWorker {
public:
    // Both callbacks run on the worker thread, with no lock of the worker held. onIdle
    // returns false when the output could not be let go yet.
    DecodeWorker(std::function<void(DWORD handle)> onEnded, std::function<bool()> onIdle);
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Adds a channel that has started playing (again) and runs a pass soon.
    void Add(const std::shared_ptr<Channel>& channel);
    void Remove(const Channel* channel);
    // Runs a pass soon: a ring was emptied, or a channel plays faster.
    void Wake();
    // Runs a pass now and waits until one has completed (or `timeoutMs` passed).
    void RunPassAndWait(int timeoutMs);

private:
    struct PassResult {
        bool playing = false;               // some channel is playing
        std::chrono::microseconds due{0};   // when the next pass is needed, when playing
    };
    void Run();
    PassResult FillAll();

    std::function<void(DWORD)> onEnded_;
    std::function<bool()> onIdle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable passDone_;
    std::vector<std::shared_ptr<Channel>> channels_;
    bool stop_ = false;
    bool wakeRequested_ = false;
    bool idleReported_ = false;
    uint64_t passesStarted_ = 0;
    uint64_t passesDone_ = 0;
    std::thread thread_;
};

}  // namespace sound
