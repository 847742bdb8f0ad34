// MPEG audio layers I, II and III through libmpg123, read through our byte source.
#include <mpg123.h>

#include <cstring>
#include <mutex>

#include "platform/sound/BassTypes.h"
#include "platform/sound/Decoder.h"
#include "platform/sound/Downmix.h"

namespace sound {

namespace {

// A file is taken for MPEG audio only when this many frames follow each other with
// consistent headers: a lone sync word turns up in any binary file.
constexpr int kRequiredFrames = 4;
constexpr size_t kSyncSearchBytes = 64 * 1024;
constexpr size_t kId3v2HeaderBytes = 10;
constexpr size_t kFrameHeaderBytes = 4;
constexpr size_t kId3v1Bytes = 128;
// Frames decoded before a seek target so that it sounds as in a continuous decode: the
// layer III bit reservoir reaches back up to 511 bytes (255 in MPEG-2), which at the lowest
// bitrates spans ten frames, plus one for the overlap of the transform.
constexpr long kSeekPreFrames = 12;

// Frame header fields, ISO/IEC 11172-3 section 2.4.2.3 and ISO/IEC 13818-3.
struct FrameHeader {
    int version = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;    // 1, 2 or 3
    int rate = 0;
    size_t bytes = 0;
};

constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

bool ParseFrameHeader(const unsigned char* h, FrameHeader& out) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;
    // Reserved values; free-format streams (bitrate index 0) are not accepted either.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || (h[3] & 3) == 2)
        return false;
    out.version = version;
    out.layer = 4 - layerBits;
    out.rate = kRates[version][rateIndex];
    const int kbps = kBitrates[version == 3 ? 0 : 1][out.layer - 1][bitrateIndex];
    const long bitrate = kbps * 1000L;
    if (out.layer == 1) {
        out.bytes = static_cast<size_t>((12 * bitrate / out.rate + padding) * 4);
    } else {
        const long factor = (out.layer == 3 && version != 3) ? 72 : 144;
        out.bytes = static_cast<size_t>(factor * bitrate / out.rate + padding);
    }
    return out.bytes > kFrameHeaderBytes;
}

uint64_t SkipId3v2(Source& source) {
    unsigned char head[kId3v2HeaderBytes] = {};
    if (source.ReadAt(0, head, sizeof head) != sizeof head || std::memcmp(head, "ID3", 3) != 0)
        return 0;
    const uint64_t size = (uint64_t{head[6]} & 0x7F) << 21 | (uint64_t{head[7]} & 0x7F) << 14 |
                          (uint64_t{head[8]} & 0x7F) << 7 | (uint64_t{head[9]} & 0x7F);
    const uint64_t footer = (head[5] & 0x10) ? kId3v2HeaderBytes : 0;
    return kId3v2HeaderBytes + size + footer;
}

// Follows the chain of frames starting at `offset`.
bool FrameChainAt(Source& source, uint64_t offset, const FrameHeader& first) {
    uint64_t end = source.Size();
    unsigned char tag[3] = {};
    if (end >= kId3v1Bytes && source.ReadAt(end - kId3v1Bytes, tag, 3) == 3 &&
        std::memcmp(tag, "TAG", 3) == 0)
        end -= kId3v1Bytes;
    FrameHeader header = first;
    for (int frames = 1;; ++frames) {
        offset += header.bytes;
        if (frames >= kRequiredFrames) return true;
        // A short file may end after fewer frames, but exactly at a frame boundary.
        if (offset == end) return frames >= 2;
        unsigned char h[kFrameHeaderBytes] = {};
        if (source.ReadAt(offset, h, sizeof h) != sizeof h) return false;
        FrameHeader next;
        if (!ParseFrameHeader(h, next) || next.version != first.version ||
            next.layer != first.layer || next.rate != first.rate)
            return false;
        header = next;
    }
}

void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

mpg123_ssize_t ReadCallback(void* user, void* buffer, size_t size) {
    return static_cast<mpg123_ssize_t>(static_cast<Source*>(user)->Read(buffer, size));
}

off_t SeekCallback(void* user, off_t offset, int whence) {
    auto* source = static_cast<Source*>(user);
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(source->Tell());
    if (whence == SEEK_END) base = static_cast<off_t>(source->Size());
    const off_t target = base + offset;
    if (target < 0 || !source->SeekTo(static_cast<uint64_t>(target))) return -1;
    return target;
}

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

class Mpg123Decoder final : public Decoder {
public:
    explicit Mpg123Decoder(std::unique_ptr<Source> source) : source_(std::move(source)) {}

    bool Open(int layer) {
        InitOnce();
        int error = MPG123_OK;
        handle_.reset(mpg123_new(nullptr, &error));
        if (!handle_) return false;
        mpg123_handle* h = handle_.get();
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        mpg123_param(h, MPG123_RESYNC_LIMIT, static_cast<long>(kSyncSearchBytes), 0);
        mpg123_param(h, MPG123_PREFRAMES, kSeekPreFrames, 0);
        mpg123_format_none(h);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(h, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
            mpg123_open_handle(h, source_.get()) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
            channels <= 0)
            return false;
        // Counting the frames makes the length exact without a Xing/Info header, and fills
        // the seek index so that seeks land exactly in VBR files too.
        if (mpg123_scan(h) != MPG123_OK) return false;
        const off_t length = mpg123_length(h);
        if (length <= 0) return false;
        format_.rate = static_cast<int>(rate);
        format_.channels = channels;
        format_.bitsPerSample = 0;
        format_.ctype = layer == 1   ? BASS_CTYPE_STREAM_MP1
                        : layer == 2 ? BASS_CTYPE_STREAM_MP2
                                     : BASS_CTYPE_STREAM_MP3;
        format_.layout = WaveLayout(channels);
        lengthFrames_ = static_cast<uint64_t>(length);
        return true;
    }

    size_t Read(int16_t* out, size_t frames) override {
        const size_t frameBytes = static_cast<size_t>(format_.channels) * 2;
        size_t doneBytes = 0;
        const size_t wanted = frames * frameBytes;
        while (doneBytes < wanted) {
            size_t got = 0;
            const int result =
                mpg123_read(handle_.get(), reinterpret_cast<unsigned char*>(out) + doneBytes,
                            wanted - doneBytes, &got);
            doneBytes += got;
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(handle_.get(), &rate, &channels, &encoding);
                // A stream glued from parts of other formats ends where the first part ends.
                if (rate != format_.rate || channels != format_.channels) break;
                continue;
            }
            if (result != MPG123_OK) break;
            if (got == 0) break;
        }
        return doneBytes / frameBytes;
    }

    bool Seek(uint64_t frame) override {
        return mpg123_seek(handle_.get(), static_cast<off_t>(frame), SEEK_SET) ==
               static_cast<off_t>(frame);
    }

private:
    std::unique_ptr<Source> source_;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle_;
};

// The layer of the first frame chain in the first bytes after any ID3v2 tag, or 0.
int FindMpegLayer(Source& source) {
    const uint64_t start = SkipId3v2(source);
    std::vector<unsigned char> window(kSyncSearchBytes + kFrameHeaderBytes);
    const size_t got = source.ReadAt(start, window.data(), window.size());
    for (size_t i = 0; i + kFrameHeaderBytes <= got; ++i) {
        FrameHeader header;
        if (ParseFrameHeader(&window[i], header) && FrameChainAt(source, start + i, header))
            return header.layer;
    }
    return 0;
}

}  // namespace

bool SniffMpeg(Source& source) { return FindMpegLayer(source) != 0; }

std::unique_ptr<Decoder> CreateMpg123Decoder(std::unique_ptr<Source> source, int) {
    const int layer = FindMpegLayer(*source);
    source->SeekTo(0);
    auto decoder = std::make_unique<Mpg123Decoder>(std::move(source));
    if (layer == 0 || !decoder->Open(layer)) return nullptr;
    return decoder;
}

}  // namespace sound
