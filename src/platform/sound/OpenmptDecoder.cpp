// Module music (MOD, S3M, XM, IT, MTM, UMX, MO3 and the rest libopenmpt knows) through libopenmpt.
// Its C interface reports errors as values and never throws. The library is loaded for the
// first file that might be a module.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sound/BassTypes.h"
#include "platform/sound/Decoder.h"
#include "platform/sound/LateLibrary.h"

namespace sound {

namespace {

// Larger files are refused rather than read whole into memory.
constexpr uint64_t kMaxModuleBytes = 256ull * 1024 * 1024;
// A seek lands on the start of the row after the target; it is asked again this far before
// the target, twice as far each time, until it lands on the row that holds the target
// (0.5 s back at first, 64 s at most).
constexpr double kSeekBackoffSeconds = 0.5;
constexpr int kSeekBackoffTries = 8;
// A seek renders from the row start it lands on to the exact frame, on the caller's thread.
// A damaged module can make that row minutes long (or land the seek at the start of a song
// hours long); past this much the seek is refused rather than the player held up.
constexpr double kMostSecondsRenderedToSeek = 60.0;
constexpr size_t kDiscardFrames = 1024;

constexpr char kOpenmptLibrary[] = "libopenmpt.so.0";

// The libopenmpt calls this decoder makes, and the two it is handed back (no log, no error
// handling beyond the values returned).
struct OpenmptCalls {
    decltype(&openmpt_module_create_from_memory2) CreateFromMemory = nullptr;
    decltype(&openmpt_module_destroy) Destroy = nullptr;
    decltype(&openmpt_module_get_duration_seconds) DurationSeconds = nullptr;
    decltype(&openmpt_module_get_metadata) Metadata = nullptr;
    decltype(&openmpt_free_string) FreeString = nullptr;
    decltype(&openmpt_module_read_interleaved_stereo) ReadStereo = nullptr;
    decltype(&openmpt_module_set_position_seconds) SetPositionSeconds = nullptr;
    decltype(&openmpt_probe_file_header) ProbeHeader = nullptr;
    decltype(&openmpt_probe_file_header_get_recommended_size) ProbeSize = nullptr;
    decltype(&openmpt_log_func_silent) LogSilent = nullptr;
    decltype(&openmpt_error_func_ignore) ErrorIgnore = nullptr;
};

bool FindOpenmptCalls(const LateLibrary& library, OpenmptCalls& calls) {
    return library.Find("openmpt_module_create_from_memory2", calls.CreateFromMemory) &&
           library.Find("openmpt_module_destroy", calls.Destroy) &&
           library.Find("openmpt_module_get_duration_seconds", calls.DurationSeconds) &&
           library.Find("openmpt_module_get_metadata", calls.Metadata) &&
           library.Find("openmpt_free_string", calls.FreeString) &&
           library.Find("openmpt_module_read_interleaved_stereo", calls.ReadStereo) &&
           library.Find("openmpt_module_set_position_seconds", calls.SetPositionSeconds) &&
           library.Find("openmpt_probe_file_header", calls.ProbeHeader) &&
           library.Find("openmpt_probe_file_header_get_recommended_size", calls.ProbeSize) &&
           library.Find("openmpt_log_func_silent", calls.LogSilent) &&
           library.Find("openmpt_error_func_ignore", calls.ErrorIgnore);
}

const OpenmptCalls* LoadOpenmpt() { return LoadCalls(kOpenmptLibrary, FindOpenmptCalls); }

struct ModuleDeleter {
    decltype(&openmpt_module_destroy) destroy;
    void operator()(openmpt_module* module) const { destroy(module); }
};

class OpenmptDecoder final : public Decoder {
public:
    explicit OpenmptDecoder(const OpenmptCalls& openmpt)
        : openmpt_(openmpt), module_(nullptr, ModuleDeleter{openmpt.Destroy}) {}

    bool Open(Source& source, int renderRate) {
        const uint64_t size = source.Size();
        if (size == 0 || size > kMaxModuleBytes) return false;
        data_.resize(static_cast<size_t>(size));
        if (source.ReadAt(0, data_.data(), data_.size()) != data_.size()) return false;
        // Samples still sounding at a seek target are resumed where they would be.
        const openmpt_module_initial_ctl ctls[] = {
            {"play.at_end", "stop"}, {"seek.sync_samples", "1"}, {nullptr, nullptr}};
        module_.reset(openmpt_.CreateFromMemory(data_.data(), data_.size(), openmpt_.LogSilent,
                                                nullptr, openmpt_.ErrorIgnore, nullptr, nullptr,
                                                nullptr, ctls));
        // The module keeps its own copy of what it needs.
        std::vector<char>().swap(data_);
        if (!module_) return false;
        const double seconds = openmpt_.DurationSeconds(module_.get());
        if (!(seconds > 0) || !std::isfinite(seconds)) return false;
        format_.rate = renderRate;
        format_.channels = 2;
        format_.ctype = BASS_CTYPE_MUSIC_MOD;
        format_.layout = {Speaker::Left, Speaker::Right};
        lengthFrames_ = static_cast<uint64_t>(std::llround(seconds * renderRate));
        const char* title = openmpt_.Metadata(module_.get(), "title");
        if (title) {
            name_ = title;
            openmpt_.FreeString(title);
        }
        return lengthFrames_ > 0;
    }

    size_t Read(int16_t* out, size_t frames) override {
        return openmpt_.ReadStereo(module_.get(), format_.rate, frames, out);
    }

    bool Seek(uint64_t frame) override {
        const double target = static_cast<double>(frame) / format_.rate;
        double landed = openmpt_.SetPositionSeconds(module_.get(), target);
        double backoff = kSeekBackoffSeconds;
        for (int i = 1; landed > target && i <= kSeekBackoffTries; ++i, backoff *= 2)
            landed = openmpt_.SetPositionSeconds(module_.get(), std::max(0.0, target - backoff));
        if (landed > target) landed = openmpt_.SetPositionSeconds(module_.get(), 0.0);
        // Render forward from the row start to the exact frame.
        auto at = static_cast<uint64_t>(std::llround(landed * format_.rate));
        const auto mostRendered = static_cast<uint64_t>(kMostSecondsRenderedToSeek * format_.rate);
        if (frame > at && frame - at > mostRendered) return false;
        int16_t scratch[kDiscardFrames * 2];
        while (at < frame) {
            const size_t step = static_cast<size_t>(std::min<uint64_t>(kDiscardFrames, frame - at));
            const size_t got = Read(scratch, step);
            if (got == 0) break;
            at += got;
        }
        return true;
    }

    std::string Name() const override { return name_; }

private:
    const OpenmptCalls& openmpt_;
    std::vector<char> data_;
    std::unique_ptr<openmpt_module, ModuleDeleter> module_;
    std::string name_;
};

}  // namespace

bool SniffModule(Source& source) {
    const OpenmptCalls* openmpt = LoadOpenmpt();
    if (openmpt == nullptr) return false;
    std::vector<char> head(openmpt->ProbeSize());
    const size_t got = source.ReadAt(0, head.data(), head.size());
    if (got == 0) return false;
    const int result = openmpt->ProbeHeader(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, head.data(),
                                            got, source.Size(), openmpt->LogSilent, nullptr,
                                            openmpt->ErrorIgnore, nullptr, nullptr, nullptr);
    return result == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

std::unique_ptr<Decoder> CreateOpenmptDecoder(std::unique_ptr<Source> source, int renderRate) {
    const OpenmptCalls* openmpt = LoadOpenmpt();
    if (openmpt == nullptr) return nullptr;
    auto decoder = std::make_unique<OpenmptDecoder>(*openmpt);
    if (!decoder->Open(*source, renderRate)) return nullptr;
    return decoder;
}

}  // namespace sound
