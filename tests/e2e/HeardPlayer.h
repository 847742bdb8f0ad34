// The real player under a test's Xvfb with its sound going to SDL's disk driver, and what it heard.
// The output file tells how much was written and whether it held sound.
#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempHome.h"

namespace e2e {

extern const std::string kPlayer;
// 12 s of a tone, Ogg Vorbis.
extern const std::string kTone;
// About 0.2 s of 16-bit stereo at 44100 Hz: enough output to tell sound from silence.
constexpr size_t kTailBytes = 44100 * 4 / 5;

class HeardPlayer {
public:
    // Starts the player in `home` with these files; its log goes to home/player.log.
    HeardPlayer(const testsupport::TempHome& home, const std::vector<std::string>& files,
                const std::map<std::string, std::string>& extraEnvironment = {});

    testsupport::ChildProcess& Process() { return *process_; }
    std::string Log() const;

    size_t HeardBytes() const;
    // Whether something other than silence was written after byte `from`.
    bool SoundAfter(size_t from) const;
    bool SoundIsHeardAfter(size_t from, std::chrono::milliseconds within) const;
    // Waits until at least `bytes` more were written, then tells whether they held sound.
    bool NextBytesHoldSound(size_t bytes) const;
    // Waits until at least `bytes` more were written, then tells their largest sample
    // magnitude (16-bit, 0..32768).
    int NextBytesPeak(size_t bytes) const;

private:
    std::string output_;
    std::string log_;
    std::unique_ptr<testsupport::ChildProcess> process_;
};

}  // namespace e2e
