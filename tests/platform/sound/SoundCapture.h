// What the library plays, as the null output hears it: every frame with the time it is heard.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sound/Bass.h"

struct HeardFrame {
    int16_t left = 0;
    int16_t right = 0;
};

// Everything an output played, in order (silence between sounds included), and when each
// frame is heard.
class Listener {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~Listener() = default;
    virtual bool Ready() const = 0;
    virtual std::vector<HeardFrame> Frames() const = 0;
    // When frame `index` of Frames() is heard.
    virtual Clock::time_point HeardAt(size_t index) const = 0;
    // The index of the frame heard at `at`; -1 before the first.
    int64_t FrameAt(Clock::time_point at) const;
    // How many frames Frames() would hold now.
    virtual size_t Count() const = 0;
    // How late the output's thread was with the block holding frame `index`: time the machine
    // took from it, not the library.
    virtual Clock::duration LatenessAt(size_t) const { return Clock::duration::zero(); }
    // How far off HeardAt() may place a frame, in ms.
    virtual double BlockSlackMs() const { return 0.0; }
};

// Sets the library up on the null output in real time and keeps every block it plays;
// frees the library when it goes.
class SoundCapture final : public Listener {
public:
    explicit SoundCapture(DWORD rate = 44100);
    ~SoundCapture() override;
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    bool Ready() const override { return ready_; }
    std::vector<HeardFrame> Frames() const override;
    Clock::time_point HeardAt(size_t index) const override;
    size_t Count() const override;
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

// Sets the library up on SDL's disk driver, writing into a pipe read as it is written. SDL
// writes through a stdio buffer, so a read may bring several blocks: the last of them was
// mixed just before, the others one block earlier each. A device holds about one block:
// each block is heard once the one before it has been.
class DiskCapture final : public Listener {
public:
    explicit DiskCapture(const std::string& folder, DWORD rate = 44100);
    ~DiskCapture() override;
    DiskCapture(const DiskCapture&) = delete;
    DiskCapture& operator=(const DiskCapture&) = delete;

    bool Ready() const override { return ready_; }
    std::vector<HeardFrame> Frames() const override;
    Clock::time_point HeardAt(size_t index) const override;
    size_t Count() const override;
    // A write that arrives later after the one before than the sound that one carries lasts.
    Clock::duration LatenessAt(size_t index) const override;
    // One output block: a frame is placed within the stdio write that carried it.
    double BlockSlackMs() const override { return 1000.0 * static_cast<double>(block_) / rate_; }
    // The output's block, as the library states it.
    size_t BlockFrames() const { return block_; }

private:
    void Read(int fd);
    struct Write {
        Clock::time_point at;
        uint64_t frames;  // written in all once this one arrived
    };
    const DWORD rate_;
    std::string pipe_;
    std::string savedDriver_;
    bool ready_ = false;
    size_t block_ = 0;
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    std::vector<HeardFrame> frames_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// Root mean square and peak of the left samples of frames [from, to).
struct SideLevel {
    double rms = 0;
    int peak = 0;
};
SideLevel LevelOf(const std::vector<HeardFrame>& frames, size_t from, size_t to, bool right = false);

// Writes a 16-bit stereo WAV of `frames` frames at `rate`; frameOf(f) gives frame f's
// (left, right) samples.
void WriteStereoWav(const std::string& path, int rate, uint32_t frames,
                    const std::function<std::pair<int16_t, int16_t>(uint32_t)>& frameOf);
