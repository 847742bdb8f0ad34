// WAV, AIFF and AIFC through libsndfile, read through our byte source.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sound/BassTypes.h"
#include "platform/sound/Decoder.h"
#include "platform/sound/Downmix.h"

namespace sound {

namespace {

// Opens WAV, RIFX, RF64, AIFF and AIFC data with libsndfile and turns it into interleaved 16-bit
// samples. libsndfile reads through a virtual I/O table whose callbacks forward to the Source the
// decoder owns. SniffSndfile checks the first 12 bytes for a RIFF-family or FORM header.
// CreateSndfileDecoder then builds a decoder and calls Open, which fills the format, layout and
// length, and returns null when libsndfile refuses the data. Integer files read straight through
// sf_readf_short; float and double files are scaled sample by sample in ReadFloating.
constexpr size_t kMagicBytes = 12;

// Reports the window's size, not the file's, so libsndfile sees offset 0 at the window's start.
sf_count_t VirtualLength(void* user) {
    return static_cast<sf_count_t>(static_cast<Source*>(user)->Size());
}

// SEEK_SET keeps base 0. A target past the window fails in SeekTo with the position unchanged:
// SEEK_END with offset 4 on a 1000-byte window asks for 1004 and gets -1.
sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user) {
    auto* source = static_cast<Source*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<sf_count_t>(source->Tell());
    if (whence == SEEK_END) base = static_cast<sf_count_t>(source->Size());
    const sf_count_t target = base + offset;
    if (target < 0 || !source->SeekTo(static_cast<uint64_t>(target))) return -1;
    return target;
}

// Counts are bytes here; near the window's end the Source returns fewer than asked, and 0 at the
// end.
sf_count_t VirtualRead(void* buffer, sf_count_t count, void* user) {
    return static_cast<sf_count_t>(
        static_cast<Source*>(user)->Read(buffer, static_cast<size_t>(count)));
}

// The table needs a write entry; files are opened with SFM_READ only, and this one reports nothing
// written.
sf_count_t VirtualWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t VirtualTell(void* user) {
    return static_cast<sf_count_t>(static_cast<Source*>(user)->Tell());
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Any position not listed below becomes Speaker::Unknown.
Speaker SpeakerOf(int position) {
    switch (position) {
        case SF_CHANNEL_MAP_MONO: return Speaker::Center;
        case SF_CHANNEL_MAP_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT: return Speaker::Left;
        case SF_CHANNEL_MAP_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT: return Speaker::Right;
        case SF_CHANNEL_MAP_CENTER:
        case SF_CHANNEL_MAP_FRONT_CENTER: return Speaker::Center;
        case SF_CHANNEL_MAP_LFE: return Speaker::Lfe;
        case SF_CHANNEL_MAP_REAR_LEFT: return Speaker::BackLeft;
        case SF_CHANNEL_MAP_REAR_RIGHT: return Speaker::BackRight;
        case SF_CHANNEL_MAP_SIDE_LEFT: return Speaker::SideLeft;
        case SF_CHANNEL_MAP_SIDE_RIGHT: return Speaker::SideRight;
        case SF_CHANNEL_MAP_REAR_CENTER: return Speaker::BackCenter;
        default: return Speaker::Unknown;
    }
}

// Floating-point samples are read as such and scaled here: libsndfile hands floats to a 16-bit
// read unscaled (0.8 becomes 1), and its own scaling option normalises to the file's peak.
bool IsFloating(int format) {
    const int sub = format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
}

// 1.0 scales to 32768 and is clamped to 32767; -1.0 gives -32768 exactly.
constexpr float kFullScale = 32768.0f;

// Out-of-range values clip; a NaN (damaged or hostile data) is silence.
int16_t FloatToSample(float value) {
    if (std::isnan(value)) return 0;
    // Rounds in the current rounding mode: 0.5 gives 16384, and 0.00001 gives 0.328, which rounds
    // to 0.
    const float scaled = std::nearbyint(value * kFullScale);
    return static_cast<int16_t>(std::clamp(scaled, -kFullScale, kFullScale - 1.0f));
}

// Any sub-format not listed, such as a compressed one, reports 0 bits.
int BitsOf(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 8;
        case SF_FORMAT_PCM_16: return 16;
        case SF_FORMAT_PCM_24: return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 32;
        case SF_FORMAT_DOUBLE: return 64;
        default: return 0;
    }
}

class SndfileDecoder final : public Decoder {
public:
    SndfileDecoder(std::unique_ptr<Source> source) : source_(std::move(source)) {
        // The order follows SF_VIRTUAL_IO: length, seek, read, write, tell.
        io_ = {VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};
    }

    bool Open() {
        SF_INFO info{};
        file_.reset(sf_open_virtual(&io_, SFM_READ, &info, source_.get()));
        // A file of zero frames is refused along with one lacking channels or a rate.
        if (!file_ || info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0)
            return false;
        format_.rate = info.samplerate;
        format_.channels = info.channels;
        format_.bitsPerSample = BitsOf(info.format);
        const int major = info.format & SF_FORMAT_TYPEMASK;
        // Every major type other than SF_FORMAT_AIFF, RF64 among them, is tagged as a WAV stream.
        format_.ctype = major == SF_FORMAT_AIFF ? BASS_CTYPE_STREAM_AIFF : BASS_CTYPE_STREAM_WAV;
        format_.layout = LayoutOf(info.channels);
        lengthFrames_ = static_cast<uint64_t>(info.frames);
        floating_ = IsFloating(info.format);
        return true;
    }

    size_t Read(int16_t* out, size_t frames) override {
        if (floating_) return ReadFloating(out, frames);
        // sf_readf_short counts whole frames and returns 0 or less at the end or on an error.
        const sf_count_t got = sf_readf_short(file_.get(), out, static_cast<sf_count_t>(frames));
        return got > 0 ? static_cast<size_t>(got) : 0;
    }

    bool Seek(uint64_t frame) override {
        // Success means landing on exactly the frame asked; sf_seek returns -1 on failure.
        return sf_seek(file_.get(), static_cast<sf_count_t>(frame), SEEK_SET) ==
               static_cast<sf_count_t>(frame);
    }

private:
    // Through a buffer kept from one read to the next: the worker reads the same amount each
    // time, so it is sized once.
    size_t ReadFloating(int16_t* out, size_t frames) {
        const size_t samples = frames * static_cast<size_t>(format_.channels);
        // The buffer only grows, so a smaller read reuses it as it is.
        if (floats_.size() < samples) floats_.resize(samples);
        const sf_count_t got =
            sf_readf_float(file_.get(), floats_.data(), static_cast<sf_count_t>(frames));
        if (got <= 0) return 0;
        // Only the frames actually read are converted, not the number asked for.
        const size_t count = static_cast<size_t>(got) * static_cast<size_t>(format_.channels);
        for (size_t i = 0; i < count; ++i) out[i] = FloatToSample(floats_[i]);
        return static_cast<size_t>(got);
    }

    std::vector<Speaker> LayoutOf(int channels) {
        // Only files with more than two channels ask for a channel map. Mono, stereo, and files
        // whose map libsndfile cannot give all fall back to WaveLayout.
        std::vector<int> map(static_cast<size_t>(channels));
        if (channels > 2 &&
            sf_command(file_.get(), SFC_GET_CHANNEL_MAP_INFO, map.data(),
                       static_cast<int>(map.size() * sizeof(int))) == SF_TRUE) {
            std::vector<Speaker> layout;
            for (int position : map) layout.push_back(SpeakerOf(position));
            return layout;
        }
        return WaveLayout(channels);
    }

    std::unique_ptr<Source> source_;
    SF_VIRTUAL_IO io_{};
    // Declared after source_, so the SNDFILE is closed before the Source it reads through is
    // destroyed.
    std::unique_ptr<SNDFILE, SndfileCloser> file_;
    bool floating_ = false;
    std::vector<float> floats_;
};

}  // namespace

bool SniffSndfile(Source& source) {
    char magic[kMagicBytes] = {};
    // Reads from the current position and leaves it 12 bytes further on. A source shorter than 12
    // bytes is never accepted.
    if (source.Read(magic, kMagicBytes) != kMagicBytes) return false;
    // Bytes 4 to 7 hold the chunk size and are not checked: "RIFF", any four bytes, then "WAVE"
    // passes.
    const bool riff = (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "RIFX", 4) == 0 ||
                       std::memcmp(magic, "RF64", 4) == 0) &&
                      std::memcmp(magic + 8, "WAVE", 4) == 0;
    const bool aiff = std::memcmp(magic, "FORM", 4) == 0 &&
                      (std::memcmp(magic + 8, "AIFF", 4) == 0 ||
                       std::memcmp(magic + 8, "AIFC", 4) == 0);
    return riff || aiff;
}

// The int argument is not used.
std::unique_ptr<Decoder> CreateSndfileDecoder(std::unique_ptr<Source> source, int) {
    auto decoder = std::make_unique<SndfileDecoder>(std::move(source));
    if (!decoder->Open()) return nullptr;
    return decoder;
}

}  // namespace sound
