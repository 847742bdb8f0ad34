// A wait-free ring of stereo 16-bit frames between one producer and one consumer.
// The producer is the decode worker, or the caller while it seeks; the consumer is the mixer.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

class FrameRing {
public:
    // Sizes the ring to at least `frames` frames (a power of two). Neither side may be active.
    void Allocate(size_t frames) {
        size_t capacity = 1;
        while (capacity < frames) capacity <<= 1;
        data_.assign(capacity * 2, 0);
        mask_ = capacity - 1;
        Reset();
    }
    bool Allocated() const { return !data_.empty(); }
    size_t Capacity() const { return mask_ + 1; }
    // Empties the ring. Neither side may be active.
    void Reset() {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
    }

    // Producer side.
    size_t Writable() const {
        return Capacity() - static_cast<size_t>(head_.load(std::memory_order_relaxed) -
                                                tail_.load(std::memory_order_acquire));
    }
    // Where the next frames go and how many fit before the ring wraps.
    int16_t* WriteSpan(size_t& contiguous) {
        const size_t at = static_cast<size_t>(head_.load(std::memory_order_relaxed)) & mask_;
        contiguous = std::min(Writable(), Capacity() - at);
        return data_.data() + at * 2;
    }
    void CommitWrite(size_t frames) { head_.fetch_add(frames, std::memory_order_release); }

    // Consumer side.
    size_t Readable() const {
        return static_cast<size_t>(head_.load(std::memory_order_acquire) -
                                   tail_.load(std::memory_order_relaxed));
    }
    const int16_t* ReadSpan(size_t& contiguous) const {
        const size_t at = static_cast<size_t>(tail_.load(std::memory_order_relaxed)) & mask_;
        contiguous = std::min(Readable(), Capacity() - at);
        return data_.data() + at * 2;
    }
    void CommitRead(size_t frames) { tail_.fetch_add(frames, std::memory_order_release); }
    // The frame `offset` frames after the next one to read, left in the ring;
    // offset < Readable().
    std::array<int16_t, 2> Peek(size_t offset) const {
        const size_t at =
            static_cast<size_t>(tail_.load(std::memory_order_relaxed) + offset) & mask_;
        return {data_[at * 2], data_[at * 2 + 1]};
    }

private:
    std::vector<int16_t> data_;
    size_t mask_ = 0;
    std::atomic<uint64_t> head_{0};  // frames ever written
    std::atomic<uint64_t> tail_{0};  // frames ever read
};

}  // namespace sound
