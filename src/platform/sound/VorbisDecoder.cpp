// Ogg Vorbis through libvorbisfile, read through our byte source.
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "platform/sound/BassTypes.h"
#include "platform/sound/Decoder.h"
#include "platform/sound/Downmix.h"

namespace sound {

namespace {

// An Ogg page header is 27 bytes plus up to 255 lacing bytes; the identification packet
// ("\x01vorbis") starts right after it.
constexpr size_t kFirstPageBytes = 27 + 255 + 7;
// Up to 63 holes are skipped in one Read. The 64th ends that call with the frames decoded so far.
constexpr int kHoleRetries = 64;

// Returns whole items only. A size of 0 returns 0 before the division.
size_t OggRead(void* buffer, size_t size, size_t count, void* user) {
    if (size == 0) return 0;
    return static_cast<Source*>(user)->Read(buffer, size * count) / size;
}

// Returns 0 on success and -1 on failure, as ov_callbacks expects. An offset outside the window is
// refused by SeekTo.
int OggSeek(void* user, ogg_int64_t offset, int whence) {
    auto* source = static_cast<Source*>(user);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(source->Tell());
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(source->Size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || !source->SeekTo(static_cast<uint64_t>(target))) return -1;
    return 0;
}

long OggTell(void* user) { return static_cast<long>(static_cast<Source*>(user)->Tell()); }

// Channel order as the Vorbis I format document gives it, section 4.3.9.
std::vector<Speaker> VorbisLayout(int channels) {
    using S = Speaker;
    // More than eight channels have no defined order here, so each is Unknown.
    switch (channels) {
        case 1: return {S::Center};
        case 2: return {S::Left, S::Right};
        case 3: return {S::Left, S::Center, S::Right};
        case 4: return {S::Left, S::Right, S::BackLeft, S::BackRight};
        case 5: return {S::Left, S::Center, S::Right, S::BackLeft, S::BackRight};
        case 6: return {S::Left, S::Center, S::Right, S::BackLeft, S::BackRight, S::Lfe};
        case 7:
            return {S::Left, S::Center, S::Right, S::SideLeft, S::SideRight, S::BackCenter, S::Lfe};
        case 8:
            return {S::Left,     S::Center,   S::Right,     S::SideLeft,
                    S::SideRight, S::BackLeft, S::BackRight, S::Lfe};
        default: return std::vector<Speaker>(static_cast<size_t>(channels), S::Unknown);
    }
}

class VorbisDecoder final : public Decoder {
public:
    explicit VorbisDecoder(std::unique_ptr<Source> source) : source_(std::move(source)) {}
    ~VorbisDecoder() override {
        // ov_clear runs only after ov_open_callbacks has succeeded.
        if (open_) ov_clear(&file_);
    }
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    bool Open() {
        // With no close callback, ov_clear leaves the Source alone. source_ is destroyed after the
        // destructor body has run ov_clear.
        const ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
        if (ov_open_callbacks(source_.get(), &file_, nullptr, 0, callbacks) != 0) return false;
        // Set before the checks below, so a file refused after opening is still cleared by the
        // destructor.
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        // Link -1 gives ov_info the current link and ov_pcm_total the length over all links.
        // ov_pcm_total is negative for an unseekable stream, which the check refuses.
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        if (!info || info->channels <= 0 || info->rate <= 0 || total <= 0) return false;
        format_.rate = static_cast<int>(info->rate);
        format_.channels = info->channels;
        format_.ctype = BASS_CTYPE_STREAM_OGG;
        format_.layout = VorbisLayout(info->channels);
        lengthFrames_ = static_cast<uint64_t>(total);
        return true;
    }

    size_t Read(int16_t* out, size_t frames) override {
        // Two bytes per sample: stereo gives 4 bytes a frame.
        const size_t frameBytes = static_cast<size_t>(format_.channels) * 2;
        size_t done = 0;
        int holes = 0;
        while (done < frames) {
            int link = 0;
            // Asks for little-endian, 16-bit, signed samples, written after the frames already
            // done. ov_read may return less than asked, so the loop goes on until frames are
            // filled or it stops.
            const long got = ov_read(&file_, reinterpret_cast<char*>(out) + done * frameBytes,
                                     static_cast<int>((frames - done) * frameBytes), 0, 2, 1,
                                     &link);
            if (got == OV_HOLE && ++holes < kHoleRetries) continue;
            if (got <= 0) break;
            // A chained link with another layout cannot continue this channel.
            const vorbis_info* info = ov_info(&file_, link);
            // The read ends at such a link, and done counts only the frames before it.
            if (!info || info->channels != format_.channels) break;
            done += static_cast<size_t>(got) / frameBytes;
        }
        return done;
    }

    bool Seek(uint64_t frame) override {
        return ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) == 0;
    }

private:
    std::unique_ptr<Source> source_;
    OggVorbis_File file_{};
    bool open_ = false;
};

}  // namespace

bool SniffVorbis(Source& source) {
    char page[kFirstPageBytes] = {};
    const size_t got = source.Read(page, sizeof page);
    // 35 bytes is the 27-byte page header, one lacing byte and the 7-byte identification.
    if (got < 35 || std::memcmp(page, "OggS", 4) != 0) return false;
    static constexpr char kIdentification[] = "\x01vorbis";
    // The search starts at byte 27 because the lacing bytes before the packet number from 0 to
    // 255.
    for (size_t i = 27; i + 7 <= got; ++i)
        if (std::memcmp(page + i, kIdentification, 7) == 0) return true;
    return false;
}

// The int argument is not used.
std::unique_ptr<Decoder> CreateVorbisDecoder(std::unique_ptr<Source> source, int) {
    auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
    if (!decoder->Open()) return nullptr;
    return decoder;
}

}  // namespace sound
