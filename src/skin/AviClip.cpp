// Reading an AVI clip's chunks, stream header and DIB frames into images.
#include "skin/AviClip.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>

// Layout follows Microsoft's "AVI RIFF File Reference": RIFF('AVI ' LIST('hdrl' 'avih'
// LIST('strl' 'strh' 'strf')...) LIST('movi' {'00db' | LIST('rec ' ...)}...) ['idx1']).
// Chunks are a four-character code, a little-endian 32-bit size and the data, padded to an
// even length. Frames are BITMAPINFOHEADER DIBs: rows padded to four bytes, bottom-up unless
// the height is negative.

namespace skin {
namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kAvihMinBytes = 40;
constexpr std::size_t kStrhMinBytes = 32;
constexpr std::size_t kBitmapInfoMinBytes = 40;
constexpr int kMaxSidePx = 4096;
constexpr std::uint32_t kBiRgb = 0;
constexpr double kMicrosecondsPerMs = 1000.0;

using Bytes = std::span<const unsigned char>;

std::uint32_t U32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t U16(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string_view FourCc(Bytes b, std::size_t at) {
    return {reinterpret_cast<const char*>(b.data() + at), 4};
}

struct Chunk {
    std::string_view id;
    Bytes body;
};

// Walks the chunks of a chunk body. A chunk that claims more bytes than there are (a cut-off
// file) is handed out with what there is of it, and ends the walk; every reader checks the
// sizes it needs, so a short frame or header is simply not used.
class ChunkWalker {
public:
    explicit ChunkWalker(Bytes data) : data_(data) {}

    bool Next(Chunk& chunk) {
        if (data_.size() - pos_ < kChunkHeaderBytes) return false;
        const std::uint64_t size = U32(data_, pos_ + 4);
        const std::size_t start = pos_ + kChunkHeaderBytes;
        const std::size_t available = data_.size() - start;
        chunk.id = FourCc(data_, pos_);
        if (size > available) {
            chunk.body = data_.subspan(start, available);
            pos_ = data_.size();
            return true;
        }
        chunk.body = data_.subspan(start, static_cast<std::size_t>(size));
        const std::uint64_t next = start + size + (size & 1);
        pos_ = next > data_.size() ? data_.size() : static_cast<std::size_t>(next);
        return true;
    }

private:
    Bytes data_;
    std::size_t pos_ = 0;
};

bool IsList(const Chunk& chunk, std::string_view type) {
    return chunk.id == "LIST" && chunk.body.size() >= 4 && FourCc(chunk.body, 0) == type;
}

struct StreamFormat {
    bool isVideo = false;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    bool haveBitmap = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
};

struct Header {
    std::uint32_t microsecondsPerFrame = 0;
    bool haveStream = false;
    StreamFormat video;
};

void ReadStreamList(Bytes body, Header& header) {
    StreamFormat stream;
    ChunkWalker walker(body);
    for (Chunk c; walker.Next(c);) {
        if (c.id == "strh" && c.body.size() >= kStrhMinBytes) {
            stream.isVideo = FourCc(c.body, 0) == "vids";
            stream.scale = U32(c.body, 20);
            stream.rate = U32(c.body, 24);
        } else if (c.id == "strf" && c.body.size() >= kBitmapInfoMinBytes) {
            stream.haveBitmap = true;
            stream.width = static_cast<std::int32_t>(U32(c.body, 4));
            stream.height = static_cast<std::int32_t>(U32(c.body, 8));
            stream.bitCount = U16(c.body, 14);
            stream.compression = U32(c.body, 16);
        }
    }
    // The first video stream is the clip; any other stream is not looked at.
    if (stream.isVideo && stream.haveBitmap && !header.haveStream) {
        header.video = stream;
        header.haveStream = true;
    }
}

void ReadHeaderList(Bytes body, Header& header) {
    ChunkWalker walker(body);
    for (Chunk c; walker.Next(c);) {
        if (c.id == "avih" && c.body.size() >= kAvihMinBytes) {
            header.microsecondsPerFrame = U32(c.body, 0);
        } else if (IsList(c, "strl")) {
            ReadStreamList(c.body.subspan(4), header);
        }
    }
}

bool IsFirstStreamFrame(std::string_view id) {
    return id == "00db" || id == "00dc";
}

QImage DibToImage(Bytes dib, int width, int height, bool bottomUp) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    if (dib.size() < stride * static_cast<std::size_t>(height)) return {};
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) return {};
    for (int y = 0; y < height; ++y) {
        const std::size_t sourceRow = static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        const unsigned char* in = dib.data() + sourceRow * stride;
        unsigned char* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return image;
}

// 'rec ' lists group the chunks of one moment; they sit directly in 'movi' and never nest.
void ReadFrames(Bytes body, int width, int height, bool bottomUp, std::vector<QImage>& frames,
                bool insideRecord = false) {
    ChunkWalker walker(body);
    for (Chunk c; walker.Next(c);) {
        if (IsList(c, "rec ") && !insideRecord) {
            ReadFrames(c.body.subspan(4), width, height, bottomUp, frames, true);
        } else if (IsFirstStreamFrame(c.id)) {
            QImage frame = DibToImage(c.body, width, height, bottomUp);
            if (!frame.isNull()) frames.push_back(std::move(frame));
        }
    }
}

double FrameMs(const Header& header) {
    if (header.microsecondsPerFrame > 0) return header.microsecondsPerFrame / kMicrosecondsPerMs;
    if (header.video.scale > 0 && header.video.rate > 0) {
        return 1000.0 * header.video.scale / header.video.rate;
    }
    return 0;
}

}  // namespace

std::optional<AviClip> ReadAviClip(std::span<const unsigned char> data) {
    if (data.size() < 12 || FourCc(data, 0) != "RIFF" || FourCc(data, 8) != "AVI ") return std::nullopt;
    // A RIFF size beyond the data (a cut-off file) is read as far as the data goes.
    const std::uint64_t riffSize = U32(data, 4);
    const std::size_t bodyEnd =
        static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), 8 + riffSize));
    if (bodyEnd < 12) return std::nullopt;
    const Bytes body = data.subspan(12, bodyEnd - 12);

    Header header;
    bool headerRead = false;
    std::vector<Bytes> movies;
    ChunkWalker walker(body);
    for (Chunk c; walker.Next(c);) {
        if (IsList(c, "hdrl") && !headerRead) {
            ReadHeaderList(c.body.subspan(4), header);
            headerRead = true;
        } else if (IsList(c, "movi")) {
            movies.push_back(c.body.subspan(4));
        }
    }
    if (!header.haveStream) return std::nullopt;
    const StreamFormat& v = header.video;
    const std::int64_t height = std::abs(static_cast<std::int64_t>(v.height));
    if (v.bitCount != 24 || v.compression != kBiRgb || v.width <= 0 || v.width > kMaxSidePx ||
        height <= 0 || height > kMaxSidePx) {
        return std::nullopt;
    }
    AviClip clip;
    clip.width = v.width;
    clip.height = static_cast<int>(height);
    clip.frameMs = FrameMs(header);
    if (clip.frameMs <= 0) return std::nullopt;
    for (const Bytes movie : movies) ReadFrames(movie, clip.width, clip.height, v.height > 0, clip.frames);
    if (clip.frames.empty()) return std::nullopt;
    return clip;
}

}  // namespace skin
