// A private PulseAudio server for sound tests: one null sink, reached through PULSE_SERVER.
// The server runs from a throw-away home; for the life of the object PULSE_SERVER and
// PULSE_CLIENTCONFIG point at it and SDL_AUDIODRIVER is unset (the player's own choice), and
// all three are restored afterwards. What the sink plays is read back from its monitor.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempHome.h"

namespace testsupport {

// One playback stream on the server, as `pactl list sink-inputs` shows it.
struct PulseStream {
    std::string application;
    bool corked = false;
    std::chrono::microseconds bufferLatency{0};
    std::chrono::microseconds sinkLatency{0};
};

class PulseSession {
public:
    PulseSession();
    ~PulseSession();
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    // False when the server is not installed or did not start.
    bool Ready() const { return ready_; }
    std::vector<PulseStream> Streams() const;
    // What the sink plays during the next `length`: 44.1 kHz stereo 16-bit frames.
    std::vector<int16_t> Record(std::chrono::milliseconds length) const;

private:
    TempHome home_;
    std::unique_ptr<ChildProcess> server_;
    std::string socket_;
    bool ready_ = false;
};

}  // namespace testsupport
