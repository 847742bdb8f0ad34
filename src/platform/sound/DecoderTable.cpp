// The decoders in trial order, and opening a source with the first that claims it.
#include "platform/sound/Decoder.h"

#include <iterator>

namespace sound {

namespace {

// Containers with a magic word are tried before MPEG audio, whose frame sync could appear
// by chance inside them.
constexpr DecoderEntry kDecoders[] = {
    {"sndfile", DecoderKind::Stream, SniffSndfile, CreateSndfileDecoder},
    {"vorbisfile", DecoderKind::Stream, SniffVorbis, CreateVorbisDecoder},
    {"mpg123", DecoderKind::Stream, SniffMpeg, CreateMpg123Decoder},
    {"openmpt", DecoderKind::Music, SniffModule, CreateOpenmptDecoder},
};

// No file sold or recorded goes above this; a damaged header that claims more would have
// the player hold seconds of it in memory (gigabytes from a file of a few bytes).
constexpr int kHighestFileRateHz = 768000;

bool PlayableRate(const Decoder& decoder) {
    return decoder.Format().rate > 0 && decoder.Format().rate <= kHighestFileRateHz;
}

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(DecoderKind kind, std::unique_ptr<Source> source,
                                     int renderRate, OpenError& error) {
    error = OpenError::FileForm;
    for (const DecoderEntry& entry : kDecoders) {
        if (entry.kind != kind) continue;
        source->SeekTo(0);
        if (!entry.sniff(*source)) continue;
        source->SeekTo(0);
        // The sniff was sure; a create that fails means a damaged file, not another format.
        auto decoder = entry.create(std::move(source), renderRate);
        if (!decoder || !PlayableRate(*decoder)) return nullptr;
        error = OpenError::None;
        return decoder;
    }
    return nullptr;
}

}  // namespace sound
