// The output driver contract, and opening the PulseAudio, SDL and null drivers.
// A driver owns one thread (its own, or the audio system's) that calls the render function
// for each block of stereo 16-bit frames at Rate(). The render function is wait-free
// (Mixer::Mix); drivers call it from Start() until Stop() returns, never after. A stopped
// driver hands nothing to the audio system and wakes no thread of its own (one may still be
// letting the device go), and can be started again. Opening, starting and stopping happen on
// one thread at a time. A driver is opened stopped.
//
// Each render call is told when its first frame will be heard: the steady clock at the call
// plus Latency(), the time the device takes to play what it holds before a block just given.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace sound {

class Mixer;

class Output {
public:
    virtual ~Output() = default;
    virtual int Rate() const = 0;
    virtual std::chrono::nanoseconds Latency() const = 0;
    // Frames mixed per render call.
    virtual size_t BlockFrames() const = 0;
    // false when the device cannot be opened again (it is then stopped).
    virtual bool Start() = 0;
    virtual void Stop() = 0;
};

enum class OutputError { None, Driver, Device };

// SDL2 audio. device: -1 or 1 the default device, n >= 2 SDL's device n - 2.
// SDL_AUDIODRIVER picks the driver ("dummy" consumes in real time without a sound card,
// "disk" writes what is heard to SDL_DISKAUDIOFILE).
std::unique_ptr<Output> OpenSdlOutput(int device, int rate, Mixer& mixer, OutputError& error);

// PulseAudio's default sink, through a stream of our own; nullptr when no server answers.
// Wanted unless SDL_AUDIODRIVER names another SDL driver.
bool PulseOutputWanted();
std::unique_ptr<Output> OpenPulseOutput(int rate, Mixer& mixer);

enum class NullPace {
    RealTime,  // consumes like a sound card would
    Unpaced,   // as fast as decoding allows (benchmarks)
};

// Sees every block a null output plays, on its thread, with when its first frame is heard.
using BlockSink = std::function<void(const int16_t* samples, size_t frames,
                                     std::chrono::steady_clock::time_point heardAt)>;

// Simulates an ideal device. `waitForDecoder` runs, on the output's own thread, when an
// unpaced output finds a channel starved; `sink`, when set, gets each block played.
std::unique_ptr<Output> OpenNullOutput(int rate, NullPace pace, Mixer& mixer,
                                       std::function<void()> waitForDecoder,
                                       BlockSink sink = nullptr);

}  // namespace sound
