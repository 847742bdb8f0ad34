// Starting the real player for an end-to-end test, and reading what its disk output heard.
#include "HeardPlayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace e2e {

using namespace std::chrono_literals;

const std::string kPlayer = std::string(VESK_BIN_DIR) + "/vesk";
const std::string kTone = std::string(VESK_FIXTURES_DIR) + "/e2e/tone-12s.ogg";

// argv is the player followed by the files. The defaults force the xcb platform and SDL's disk
// driver writing to heard.raw, and they slow nothing: the animation scale is 0.1. Entries in
// extraEnvironment are assigned afterwards, so they replace a default with the same name. The
// process is started last, once output_ and log_ hold their paths.
HeardPlayer::HeardPlayer(const testsupport::TempHome& home, const std::vector<std::string>& files,
                         const std::map<std::string, std::string>& extraEnvironment)
    : output_(home.Path("heard.raw")), log_(home.Path("player.log")) {
    std::vector<std::string> argv{kPlayer};
    argv.insert(argv.end(), files.begin(), files.end());
    std::map<std::string, std::string> environment{{"QT_QPA_PLATFORM", "xcb"},
                                                   {"SDL_AUDIODRIVER", "disk"},
                                                   {"SDL_DISKAUDIOFILE", output_},
                                                   {"VESK_ANIMATION_SCALE", "0.1"}};
    for (const auto& [name, value] : extraEnvironment) environment[name] = value;
    process_ = std::make_unique<testsupport::ChildProcess>(argv, environment, log_);
}

std::string HeardPlayer::Log() const { return testsupport::ReadFile(log_); }

size_t HeardPlayer::HeardBytes() const { return testsupport::ReadFile(output_).size(); }

// Any non-zero byte at or after `from` counts as sound, so silence here means all-zero bytes. A
// `from` at or beyond the end gives false. The whole file is read on each call.
bool HeardPlayer::SoundAfter(size_t from) const {
    const std::string heard = testsupport::ReadFile(output_);
    for (size_t i = from; i < heard.size(); ++i) {
        if (heard[i] != 0) return true;
    }
    return false;
}

bool HeardPlayer::SoundIsHeardAfter(size_t from, std::chrono::milliseconds within) const {
    return testsupport::WaitUntil([&] { return SoundAfter(from); }, within);
}

// Waits at most 5 s and then measures whatever has arrived, even if it is fewer bytes. The start
// is rounded down to an even offset to keep byte pairs aligned with little-endian 16-bit samples:
// from 1001 it reads from 1000. Both channels count. The sample is widened to int before abs, so
// -32768 gives 32768.
int HeardPlayer::NextBytesPeak(size_t bytes) const {
    const size_t from = HeardBytes();
    testsupport::WaitUntil([&] { return HeardBytes() >= from + bytes; }, 5s);
    const std::string heard = testsupport::ReadFile(output_);
    int peak = 0;
    for (size_t i = from & ~size_t{1}; i + 1 < heard.size(); i += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(heard[i]) |
                                                 static_cast<uint8_t>(heard[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// A timeout is not reported: after 5 s it judges whatever bytes came.
bool HeardPlayer::NextBytesHoldSound(size_t bytes) const {
    const size_t from = HeardBytes();
    testsupport::WaitUntil([&] { return HeardBytes() >= from + bytes; }, 5s);
    return SoundAfter(from);
}

}  // namespace e2e
