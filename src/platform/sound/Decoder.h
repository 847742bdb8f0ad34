// The decoder contract, and the table that finds the decoder for a source.
// One wrapper per decoding library, each in its own file, each a pair of "sniff" (does this
// source really hold my format?) and "create". A decoder is used by one thread at a time; no
// call throws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/Source.h"

namespace sound {

// Where a decoded channel is meant to sound; drives the downmix to stereo.
enum class Speaker { Left, Right, Center, Lfe, BackLeft, BackRight, SideLeft, SideRight,
                     BackCenter, Unknown };

struct DecodedFormat {
    int rate = 0;          // frames per second
    int channels = 0;      // channels the decoder delivers (the file's own count)
    int bitsPerSample = 0; // resolution in the file; 0 when not meaningful
    uint32_t ctype = 0;    // BASS_CTYPE_* of the channel
    std::vector<Speaker> layout;  // one entry per channel
};

class Decoder {
public:
    virtual ~Decoder() = default;
    const DecodedFormat& Format() const { return format_; }
    // Exact length in frames.
    uint64_t LengthFrames() const { return lengthFrames_; }
    // Decodes up to `frames` frames of interleaved 16-bit samples (Format().channels per
    // frame). Returns the frames written; 0 at the end or when the data cannot be read.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Places the next Read at `frame` exactly.
    virtual bool Seek(uint64_t frame) = 0;
    // The module's name (empty for streams and unnamed modules).
    virtual std::string Name() const { return {}; }

protected:
    DecodedFormat format_;
    uint64_t lengthFrames_ = 0;
};

enum class DecoderKind { Stream, Music };

using SniffFn = bool (*)(Source& source);
using CreateFn = std::unique_ptr<Decoder> (*)(std::unique_ptr<Source> source, int renderRate);

struct DecoderEntry {
    const char* name;
    DecoderKind kind;
    SniffFn sniff;
    CreateFn create;
};

// Registered in DecoderTable.cpp, in trial order.
bool SniffSndfile(Source& source);
std::unique_ptr<Decoder> CreateSndfileDecoder(std::unique_ptr<Source> source, int renderRate);
bool SniffVorbis(Source& source);
std::unique_ptr<Decoder> CreateVorbisDecoder(std::unique_ptr<Source> source, int renderRate);
bool SniffMpeg(Source& source);
std::unique_ptr<Decoder> CreateMpg123Decoder(std::unique_ptr<Source> source, int renderRate);
bool SniffModule(Source& source);
std::unique_ptr<Decoder> CreateOpenmptDecoder(std::unique_ptr<Source> source, int renderRate);

enum class OpenError { None, FileForm, Memory };

// Sniffs `source` with each decoder of `kind` in turn and creates the first that claims it.
// renderRate: the rate modules render at (ignored by streams).
std::unique_ptr<Decoder> OpenDecoder(DecoderKind kind, std::unique_ptr<Source> source,
                                     int renderRate, OpenError& error);

}  // namespace sound
