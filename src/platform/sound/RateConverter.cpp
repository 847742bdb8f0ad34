// Rate conversion through libsoxr, with held edges and an exact output length.
// libsoxr is loaded for the first file that needs it.
#include "platform/sound/RateConverter.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound/LateLibrary.h"

namespace sound {

// The libsoxr calls the converter makes.
struct SoxrCalls {
    decltype(&soxr_io_spec) IoSpec = nullptr;
    decltype(&soxr_quality_spec) QualitySpec = nullptr;
    decltype(&soxr_runtime_spec) RuntimeSpec = nullptr;
    decltype(&soxr_create) Create = nullptr;
    decltype(&soxr_delete) Delete = nullptr;
    decltype(&soxr_clear) Clear = nullptr;
    decltype(&soxr_process) Process = nullptr;
};

namespace {

constexpr char kSoxrLibrary[] = "libsoxr.so.0";

bool FindSoxrCalls(const LateLibrary& library, SoxrCalls& calls) {
    return library.Find("soxr_io_spec", calls.IoSpec) &&
           library.Find("soxr_quality_spec", calls.QualitySpec) &&
           library.Find("soxr_runtime_spec", calls.RuntimeSpec) &&
           library.Find("soxr_create", calls.Create) &&
           library.Find("soxr_delete", calls.Delete) &&
           library.Find("soxr_clear", calls.Clear) &&
           library.Find("soxr_process", calls.Process);
}

const SoxrCalls* LoadSoxr() { return LoadCalls(kSoxrLibrary, FindSoxrCalls); }

constexpr unsigned kStereo = 2;
// Share of the lower Nyquist frequency kept flat; aliasing and images are rejected from 100 %.
constexpr double kPassbandEnd = 0.95;
// Frames of the edge frame held before a signal and after it: more than half the filter.
constexpr size_t kHeldFrames = 2048;
// Rates files really have. A damaged header may claim any rate; beyond these the mixer's own
// resampler plays the file as before, without a filter sized for an absurd ratio.
constexpr int kLowestRateHz = 4000;
constexpr int kHighestRateHz = 384000;

}  // namespace

std::unique_ptr<RateConverter> RateConverter::Create(int inputRate, int outputRate) {
    if (inputRate < kLowestRateHz || inputRate > kHighestRateHz) return nullptr;
    const SoxrCalls* calls = LoadSoxr();
    if (calls == nullptr) return nullptr;
    soxr_io_spec_t io = calls->IoSpec(SOXR_INT16_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER;
    soxr_quality_spec_t quality = calls->QualitySpec(SOXR_HQ, 0);
    quality.passband_end = kPassbandEnd;
    quality.stopband_begin = 1.0;
    const soxr_runtime_spec_t runtime = calls->RuntimeSpec(1);
    soxr_error_t error = nullptr;
    soxr_t converter =
        calls->Create(inputRate, outputRate, kStereo, &error, &io, &quality, &runtime);
    if (!converter || error) {
        if (converter) calls->Delete(converter);
        return nullptr;
    }
    return std::unique_ptr<RateConverter>(
        new RateConverter(*calls, converter, inputRate, outputRate));
}

RateConverter::RateConverter(const SoxrCalls& calls, soxr* converter, int inputRate,
                             int outputRate)
    : soxr_(calls),
      converter_(converter),
      inputRate_(inputRate),
      outputRate_(outputRate),
      held_(kHeldFrames * kStereo),
      scratch_(kHeldFrames * kStereo * 4) {}

RateConverter::~RateConverter() { soxr_.Delete(converter_); }

void RateConverter::Reset() {
    soxr_.Clear(converter_);
    started_ = false;
    inputFed_ = 0;
    outputGiven_ = 0;
    toDrop_ = 0;
    ending_ = false;
    tailLeft_ = 0;
    flushed_ = false;
}

uint64_t RateConverter::OutputDue() const {
    return static_cast<uint64_t>(std::llround(static_cast<double>(inputFed_) * outputRate_ /
                                              inputRate_));
}

size_t RateConverter::Run(const int16_t* in, size_t frames, size_t& used, int16_t* out,
                          size_t room) {
    size_t done = 0;
    size_t written = 0;
    soxr_.Process(converter_, in, frames, &done, out, room, &written);
    used = done;
    const auto drop = static_cast<size_t>(std::min<uint64_t>(toDrop_, written));
    if (drop > 0) {
        std::memmove(out, out + drop * kStereo, (written - drop) * kStereo * sizeof(int16_t));
        toDrop_ -= drop;
        written -= drop;
    }
    return written;
}

void RateConverter::HoldFrame(int16_t left, int16_t right) {
    for (size_t i = 0; i < kHeldFrames; ++i) {
        held_[kStereo * i] = left;
        held_[kStereo * i + 1] = right;
    }
}

size_t RateConverter::Process(const int16_t* in, size_t frames, size_t& used, int16_t* out,
                              size_t room) {
    used = 0;
    if (frames == 0) return 0;
    if (!started_) {
        // The first frame held before the signal: its output is dropped, so the signal's first
        // output frame comes first.
        started_ = true;
        toDrop_ = static_cast<uint64_t>(
            std::llround(static_cast<double>(kHeldFrames) * outputRate_ / inputRate_));
        HoldFrame(in[0], in[1]);
        for (size_t fed = 0; fed < kHeldFrames;) {
            size_t took = 0;
            const size_t out = Run(held_.data() + fed * kStereo, kHeldFrames - fed, took,
                                   scratch_.data(), scratch_.size() / kStereo);
            if (took == 0 && out == 0) break;
            fed += took;
        }
    }
    const size_t written = Run(in, frames, used, out, room);
    inputFed_ += used;
    outputGiven_ += written;
    if (used > 0) {
        last_[0] = in[kStereo * (used - 1)];
        last_[1] = in[kStereo * (used - 1) + 1];
    }
    return written;
}

size_t RateConverter::Drain(int16_t* out, size_t room) {
    if (!started_) return 0;
    const uint64_t due = OutputDue();
    if (outputGiven_ >= due) return 0;
    room = static_cast<size_t>(std::min<uint64_t>(room, due - outputGiven_));
    if (!ending_) {
        // The last frame held after the signal carries its tail out of the filter.
        ending_ = true;
        tailLeft_ = kHeldFrames;
        HoldFrame(last_[0], last_[1]);
    }
    size_t written = 0;
    while (written < room) {
        size_t used = 0;
        size_t n = 0;
        if (tailLeft_ > 0) {
            n = Run(held_.data(), tailLeft_, used, out + written * kStereo, room - written);
            tailLeft_ -= used;
            if (used == 0 && n == 0) tailLeft_ = 0;
        } else if (!flushed_) {
            n = Run(nullptr, 0, used, out + written * kStereo, room - written);
            if (n == 0) flushed_ = true;
        } else {
            break;
        }
        written += n;
    }
    outputGiven_ += written;
    return written;
}

}  // namespace sound
