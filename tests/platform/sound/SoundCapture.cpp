// The null output's blocks, kept with when each is heard.
#include "SoundCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/sound/BassExtras.h"

SoundCapture::SoundCapture(DWORD rate) : rate_(rate) {
    // Ten minutes of sound: no block reallocates the store while a test runs.
    frames_.reserve(static_cast<size_t>(rate) * 600);
    ready_ = VeskSound_InitCapture(rate, OnBlock, this) != FALSE;
}

SoundCapture::~SoundCapture() {
    if (ready_) BASS_Free();
}

void SoundCapture::OnBlock(const int16_t* samples, DWORD frames, int64_t heardAtNs, void* user) {
    auto* self = static_cast<SoundCapture*>(user);
    std::lock_guard lock(self->mutex_);
    self->blocks_.push_back(
        {self->frames_.size(), Clock::time_point(std::chrono::nanoseconds(heardAtNs))});
    for (DWORD i = 0; i < frames; ++i) self->frames_.push_back({samples[2 * i], samples[2 * i + 1]});
}

std::vector<HeardFrame> SoundCapture::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

int64_t SoundCapture::FrameAt(Clock::time_point at) const {
    std::lock_guard lock(mutex_);
    if (blocks_.empty()) return -1;
    // The last block heard from before `at`, counted on from its first frame.
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), at,
                                  [](Clock::time_point t, const Block& b) { return t < b.heardAt; });
    if (block != blocks_.begin()) --block;
    const double seconds = std::chrono::duration<double>(at - block->heardAt).count();
    return static_cast<int64_t>(block->first) + std::llround(seconds * rate_);
}

SoundCapture::Clock::time_point SoundCapture::HeardAt(size_t index) const {
    std::lock_guard lock(mutex_);
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                  [](size_t i, const Block& b) { return i < b.first; });
    if (block != blocks_.begin()) --block;
    const auto offset = std::chrono::nanoseconds(
        static_cast<int64_t>((index - block->first) * 1'000'000'000ull / rate_));
    return block->heardAt + offset;
}

SideLevel LevelOf(const std::vector<HeardFrame>& frames, size_t from, size_t to, bool right) {
    SideLevel level;
    double sum = 0;
    for (size_t i = from; i < to && i < frames.size(); ++i) {
        const int v = right ? frames[i].right : frames[i].left;
        sum += static_cast<double>(v) * v;
        level.peak = std::max(level.peak, std::abs(v));
    }
    if (to > from) level.rms = std::sqrt(sum / static_cast<double>(to - from));
    return level;
}
