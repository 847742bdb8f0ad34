#pragma once
// The decode-ahead thread: keeps the ring of every started channel filled, and reports
// channels the mixer has played to their end. Its own lock guards only its list; it never
// holds that lock while decoding or while reporting.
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
    // `onEnded` runs on the worker thread, with no lock of the worker held.
    explicit DecodeWorker(std::function<void(DWORD handle)> onEnded);
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    void Add(const std::shared_ptr<Channel>& channel);
    void Remove(const Channel* channel);
    // Runs a pass now and waits until one has completed (or `timeoutMs` passed).
    void RunPassAndWait(int timeoutMs);

private:
    void Run();
    void FillAll();

    std::function<void(DWORD)> onEnded_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable passDone_;
    std::vector<std::shared_ptr<Channel>> channels_;
    bool stop_ = false;
    bool wakeRequested_ = false;
    uint64_t passesStarted_ = 0;
    uint64_t passesDone_ = 0;
    std::thread thread_;
};

}  // namespace sound
