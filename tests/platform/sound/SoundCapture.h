// What the library plays, as the null output hears it: every frame with the time it is heard.
#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound/Bass.h"

struct HeardFrame {
    int16_t left = 0;
    int16_t right = 0;
};

// Sets the library up on the null output in real time and keeps every block it plays;
// frees the library when it goes.
class SoundCapture {
public:
    using Clock = std::chrono::steady_clock;

    explicit SoundCapture(DWORD rate = 44100);
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    bool Ready() const { return ready_; }
    // Everything heard so far, in order (silence between sounds included).
    std::vector<HeardFrame> Frames() const;
    // The index in Frames() of the frame heard at `at`; -1 before the first block.
    int64_t FrameAt(Clock::time_point at) const;
    // When frame `index` of Frames() is heard.
    Clock::time_point HeardAt(size_t index) const;
    DWORD Rate() const { return rate_; }

private:
    static void OnBlock(const int16_t* samples, DWORD frames, int64_t heardAtNs, void* user);

    struct Block {
        size_t first;
        Clock::time_point heardAt;
    };
    const DWORD rate_;
    mutable std::mutex mutex_;
    std::vector<HeardFrame> frames_;
    std::vector<Block> blocks_;
    bool ready_ = false;
};

// Root mean square and peak of the left samples of frames [from, to).
struct SideLevel {
    double rms = 0;
    int peak = 0;
};
SideLevel LevelOf(const std::vector<HeardFrame>& frames, size_t from, size_t to, bool right = false);
