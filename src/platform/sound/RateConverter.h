// Rate conversion of a channel's decoded frames with libsoxr.
// Converts stereo frames from the file's rate to the output rate, on the decode side (the
// audio thread never runs it).
//
// Quality: soxr's "high quality" recipe (SOXR_HQ: 20-bit precision, linear phase), with the
// passband widened to 95 % of the lower of the two Nyquist frequencies and the stopband from
// 100 %; one thread; no dither. Measured through the library on what the null output receives
// (SoundRateConversionTest), -6 dBFS sines played at 44.1 kHz:
//   48 kHz file, 1/5/15/18 kHz tone: tone within 0.0002 dB, nothing else above -98 dB
//   32 kHz file, 1/5/15 kHz tone:    tone within 0.004 dB, nothing else above -95 dB
//   22.05 kHz file, 1/5/10 kHz tone: tone within 0.0002 dB, nothing else above -105 dB
// (relative to the tone, 20 Hz to 22 kHz). Linear interpolation, before, let a mirror tone
// through 14-17 dB below a 15 kHz tone and a 1.1 kHz alias at -37 dB beside a 5 kHz one.
// A file at the output's rate does not go through the converter at all.
//
// Edges: a signal starts (at the first frame, or after a seek) as if its first frame had been
// held before it, and ends as if its last frame were held after it, so the filter never rings
// against silence that is not in the file; the output holds exactly the input's length at the
// new rate (rounded to a frame), the filter's delay taken off at the start and its tail
// played out at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct soxr;

namespace sound {

struct SoxrCalls;

class RateConverter {
public:
    // nullptr when the converter cannot be set up for these rates, or the input rate is not
    // one a real file has (4 to 384 kHz).
    static std::unique_ptr<RateConverter> Create(int inputRate, int outputRate);
    ~RateConverter();
    RateConverter(const RateConverter&) = delete;
    RateConverter& operator=(const RateConverter&) = delete;

    // Forgets everything fed: the next frame fed starts a signal.
    void Reset();
    // Takes up to `frames` input frames (interleaved stereo) and writes up to `room` output
    // frames into `out`. `used` gets the input frames taken; returns the output frames written.
    size_t Process(const int16_t* in, size_t frames, size_t& used, int16_t* out, size_t room);
    // Once the input has ended: the output still due, up to `room` frames; 0 when all is out.
    size_t Drain(int16_t* out, size_t room);

private:
    RateConverter(const SoxrCalls& calls, soxr* converter, int inputRate, int outputRate);
    // Runs the converter and drops the output of the held first frame.
    size_t Run(const int16_t* in, size_t frames, size_t& used, int16_t* out, size_t room);
    // Fills `held_` with copies of one frame.
    void HoldFrame(int16_t left, int16_t right);
    uint64_t OutputDue() const;

    const SoxrCalls& soxr_;
    soxr* converter_;
    const int inputRate_;
    const int outputRate_;
    bool started_ = false;
    uint64_t inputFed_ = 0;     // input frames of the signal fed so far
    uint64_t outputGiven_ = 0;  // output frames of the signal handed out
    uint64_t toDrop_ = 0;       // output frames of the held first frame still to drop
    bool ending_ = false;
    size_t tailLeft_ = 0;       // copies of the last frame still to feed at the end
    bool flushed_ = false;
    int16_t last_[2] = {0, 0};
    std::vector<int16_t> held_;     // copies of one frame
    std::vector<int16_t> scratch_;  // output dropped while the first frame is held
};

}  // namespace sound
