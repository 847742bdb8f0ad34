// The null output's blocks, kept with when each is heard.
#include "SoundCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stdlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/sound/BassExtras.h"

namespace {

// Both captures reserve this many seconds of frames up front; at 44100 Hz that is 5,292,000 frames
// of 4 bytes, about 21 MB.
constexpr size_t kReservedSeconds = 120;

}  // namespace

SoundCapture::SoundCapture(DWORD rate) : rate_(rate) {
    // Two minutes of sound, more than any test plays: the store is not moved while it runs.
    frames_.reserve(static_cast<size_t>(rate) * kReservedSeconds);
    // `this` is handed to the library as the callback's user pointer, and the destructor frees the
    // library only when this init succeeded.
    ready_ = VeskSound_InitCapture(rate, OnBlock, this) != FALSE;
}

SoundCapture::~SoundCapture() {
    if (ready_) BASS_Free();
}

void SoundCapture::OnBlock(const int16_t* samples, DWORD frames, int64_t heardAtNs, void* user) {
    auto* self = static_cast<SoundCapture*>(user);
    std::lock_guard lock(self->mutex_);
    // The block's first index is taken before its frames are appended, so blocks_ stays sorted by
    // first frame and HeardAt can binary-search it; samples arrive interleaved left, right.
    self->blocks_.push_back(
        {self->frames_.size(), Clock::time_point(std::chrono::nanoseconds(heardAtNs))});
    for (DWORD i = 0; i < frames; ++i) self->frames_.push_back({samples[2 * i], samples[2 * i + 1]});
}

std::vector<HeardFrame> SoundCapture::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

size_t SoundCapture::Count() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

// The search assumes HeardAt never decreases with the index. It returns -1 only when nothing was
// captured, and Count() when every frame was heard before `at`; frames added during the search lie
// outside the range taken at the start.
int64_t Listener::FrameAt(Clock::time_point at) const {
    const size_t count = Count();
    if (count == 0) return -1;
    // The first frame heard at or after `at`.
    size_t low = 0, high = count;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (HeardAt(mid) < at)
            low = mid + 1;
        else
            high = mid;
    }
    return static_cast<int64_t>(low);
}

SoundCapture::Clock::time_point SoundCapture::HeardAt(size_t index) const {
    std::lock_guard lock(mutex_);
    // upper_bound finds the first block starting after `index`; stepping back gives the block
    // holding it. For example, index 1000 in a block starting at 559 at 44100 Hz is 441 frames, so
    // 10 ms after that block's heard time.
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                  [](size_t i, const Block& b) { return i < b.first; });
    if (block != blocks_.begin()) --block;
    const auto offset = std::chrono::nanoseconds(
        static_cast<int64_t>((index - block->first) * 1'000'000'000ull / rate_));
    return block->heardAt + offset;
}

DiskCapture::DiskCapture(const std::string& folder, DWORD rate) : rate_(rate) {
    const char* driver = getenv("SDL_AUDIODRIVER");
    savedDriver_ = driver ? driver : "";
    pipe_ = folder + "/heard.pipe";
    // If the pipe cannot be made or opened, the constructor returns early: ready_ stays false and
    // the SDL variables are left untouched.
    if (::mkfifo(pipe_.c_str(), 0600) != 0) return;
    // Opened without waiting for the writer, so that SDL's open finds a reader.
    const int fd = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    frames_.reserve(static_cast<size_t>(rate) * kReservedSeconds);
    reader_ = std::thread([this, fd] { Read(fd); });
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pipe_.c_str(), 1);
    // The reader thread and both environment variables are set up before BASS_Init, because the
    // disk driver opens the pipe during init.
    ready_ = BASS_Init(-1, rate, 0, nullptr, nullptr) != FALSE;
    block_ = VeskSound_OutputBlockFrames();
}

DiskCapture::~DiskCapture() {
    // The library is freed first so the writer stops, then the reader is stopped and joined, then
    // the saved driver is restored (an empty string when none was set).
    if (ready_) BASS_Free();
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
}

void DiskCapture::Read(int fd) {
    constexpr int kPollMs = 1;
    std::vector<char> buffer(1 << 16);
    std::vector<char> partial;
    // The 1 ms poll bounds how long stop_ can go unnoticed.
    while (!stop_) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kPollMs) <= 0 || !(ready.revents & POLLIN)) {
            // No writer (the output is closed): the pipe reports its end until one opens it.
            if (ready.revents & POLLHUP) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0) continue;
        const auto at = Clock::now();
        partial.insert(partial.end(), buffer.begin(), buffer.begin() + got);
        // Bytes that do not make a whole 4-byte frame wait in `partial` for the next read. For
        // example, 4098 bytes give 1024 frames and keep 2 bytes back.
        const size_t whole = partial.size() / 4;
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < whole; ++i) {
            HeardFrame frame;
            std::memcpy(&frame, partial.data() + 4 * i, 4);
            frames_.push_back(frame);
        }
        partial.erase(partial.begin(), partial.begin() + static_cast<long>(whole * 4));
        // Each write records when it was read and how many frames had arrived in all by then.
        writes_.push_back({at, frames_.size()});
    }
    ::close(fd);
}

std::vector<HeardFrame> DiskCapture::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

size_t DiskCapture::Count() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

SoundCapture::Clock::time_point DiskCapture::HeardAt(size_t index) const {
    std::lock_guard lock(mutex_);
    auto holding = std::upper_bound(writes_.begin(), writes_.end(), uint64_t{index},
                                    [](uint64_t i, const Write& w) { return i < w.frames; });
    // A frame no recorded read covers yet has not been heard, so it is placed at the latest
    // possible time.
    if (holding == writes_.end()) return Clock::time_point::max();
    // Heard two blocks after the start of the read's last block, counted back from its end.
    const auto frames = 2 * static_cast<int64_t>(block_) -
                        static_cast<int64_t>(holding->frames - index);
    return holding->at + std::chrono::nanoseconds(frames * 1'000'000'000 / rate_);
}

SoundCapture::Clock::duration DiskCapture::LatenessAt(size_t index) const {
    std::lock_guard lock(mutex_);
    auto holding = std::upper_bound(writes_.begin(), writes_.end(), uint64_t{index},
                                    [](uint64_t i, const Write& w) { return i < w.frames; });
    // The first write has nothing to compare with and a frame not yet read has no write, so both
    // count as on time.
    if (holding == writes_.end() || holding == writes_.begin()) return Clock::duration::zero();
    const auto before = std::prev(holding);
    const auto lasted = std::chrono::nanoseconds(
        static_cast<int64_t>((before->frames - (before == writes_.begin() ? 0 : std::prev(before)->frames)) *
                             1'000'000'000ull / rate_));
    // For example, if the previous write carried 512 frames (11.6 ms at 44100 Hz) and this one
    // came 20 ms after it, the lateness is 8.4 ms.
    return std::max(Clock::duration::zero(), holding->at - before->at - lasted);
}

SideLevel LevelOf(const std::vector<HeardFrame>& frames, size_t from, size_t to, bool right) {
    SideLevel level;
    double sum = 0;
    // The loop stops at the end of `frames`, but the mean divides by to - from, so any range
    // beyond the end counts as silence. The peak uses int, so -32768 gives 32768.
    for (size_t i = from; i < to && i < frames.size(); ++i) {
        const int v = right ? frames[i].right : frames[i].left;
        sum += static_cast<double>(v) * v;
        level.peak = std::max(level.peak, std::abs(v));
    }
    if (to > from) level.rms = std::sqrt(sum / static_cast<double>(to - from));
    return level;
}

void WriteStereoWav(const std::string& path, int rate, uint32_t frames,
                    const std::function<std::pair<int16_t, int16_t>(uint32_t)>& frameOf) {
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size is the data plus 36 bytes: "WAVE", the 8-byte fmt header, its 16 bytes and the
    // 8-byte data header.
    put32(36 + frames * 4);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(2);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 4);
    put16(4);
    put16(16);
    out.write("data", 4);
    put32(frames * 4);
    // All frames are interleaved in memory first and then written in one call.
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (uint32_t f = 0; f < frames; ++f) {
        const auto [left, right] = frameOf(f);
        samples[2 * f] = left;
        samples[2 * f + 1] = right;
    }
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * 2));
}
