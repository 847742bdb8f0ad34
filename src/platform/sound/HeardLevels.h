// Peaks of one channel's mixed chunks, each stamped with when the output lets it be heard.
// Meters so follow the sound rather than the mixer (which runs a device buffer or more ahead).
// One writer (the mix side), any number of readers; both sides are wait-free. A slot is one
// 64-bit word holding a level and its time together, so a reader never pairs one chunk's level
// with another chunk's time.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sound {

class HeardLevels {
public:
    using Clock = std::chrono::steady_clock;
    // Enough for what an 8192-frame device buffer keeps ahead of the ear (its latency and the
    // buffer being filled, 64 chunks of 256 frames) and the window read behind, twice over.
    static constexpr size_t kSlots = 128;

    // Stamps are kept in 100-us ticks modulo 2^32 (about 119 hours) and compared by signed
    // difference, so a stamp is read right within about 59 hours of now.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000>>;

    // Writer: the peaks of the chunk that starts to be heard at `heardAt`
    // (left | right << 16, each 0..32768).
    void Record(uint32_t level, Clock::time_point heardAt) {
        slots_[next_].store(Pack(level, heardAt), std::memory_order_relaxed);
        next_ = (next_ + 1) % kSlots;
    }

    // What stands in when no chunk started to be heard within the window.
    enum class Otherwise {
        Nearest,   // the chunk heard nearest to now, before or after it
        Upcoming,  // the next chunk still to be heard; 0 when all have been heard
    };

    // The peak of each side over the chunks that started to be heard in (now - window, now];
    // when there are none, see `otherwise`. 0 when nothing was ever recorded.
    uint32_t PeakAt(Clock::time_point now, Clock::duration window, Otherwise otherwise) const {
        const uint32_t nowTicks = TicksOf(now);
        const int64_t windowTicks = std::chrono::duration_cast<Ticks>(window).count();
        uint32_t left = 0, right = 0;
        bool any = false;
        uint32_t nearest = 0;
        int64_t nearestDistance = INT64_MAX;
        for (const auto& slot : slots_) {
            const uint64_t word = slot.load(std::memory_order_relaxed);
            if (word == 0) continue;
            const uint32_t level = static_cast<uint32_t>(word);
            // How long ago the chunk started to be heard; negative: still to come.
            const int64_t age = static_cast<int32_t>(nowTicks - static_cast<uint32_t>(word >> 32));
            if (age >= 0 && age < windowTicks) {
                left = std::max(left, level & 0xFFFF);
                right = std::max(right, level >> 16);
                any = true;
            }
            if (otherwise == Otherwise::Upcoming && age >= 0) continue;
            const int64_t distance = age < 0 ? -age : age;
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = level;
            }
        }
        return any ? left | (right << 16) : nearest;
    }

    // The start of the step of length `step` (counted from the clock's epoch) that holds
    // `now`. Meters read at step starts change at most once a step, however often they ask.
    static Clock::time_point StepStart(Clock::time_point now, Clock::duration step) {
        if (step <= Clock::duration::zero()) return now;
        return now - now.time_since_epoch() % step;
    }

private:
    static uint32_t TicksOf(Clock::time_point at) {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<Ticks>(at.time_since_epoch()).count());
    }
    // 0 marks a slot never written; a stamp that happens to be 0 is moved by one tick.
    static uint64_t Pack(uint32_t level, Clock::time_point heardAt) {
        const uint32_t ticks = TicksOf(heardAt);
        return (uint64_t{ticks == 0 ? 1u : ticks} << 32) | level;
    }

    std::array<std::atomic<uint64_t>, kSlots> slots_{};
    size_t next_ = 0;  // writer only
};

}  // namespace sound
