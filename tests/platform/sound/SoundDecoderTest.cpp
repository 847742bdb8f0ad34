// Each decoder wrapper on its own: lengths, exact seeks, and the downmix's range.
// The length it reports is what it decodes, a seek lands on the exact frame, and the downmix
// keeps more than two channels within range.
#include <algorithm>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/sound/Decoder.h"
#include "platform/sound/Downmix.h"

namespace {

using sound::DecoderKind;

std::unique_ptr<sound::Decoder> OpenFixture(const char* file, DecoderKind kind) {
    sound::SourceError sourceError{};
    auto source = sound::OpenFileSource(AudioFixture(file), 0, 0, sourceError);
    if (!source) return nullptr;
    sound::OpenError error{};
    return sound::OpenDecoder(kind, std::move(source), 44100, error);
}

std::vector<int16_t> DecodeAll(sound::Decoder& decoder) {
    const size_t channels = static_cast<size_t>(decoder.Format().channels);
    std::vector<int16_t> all;
    std::vector<int16_t> block(1000 * channels);
    for (;;) {
        const size_t got = decoder.Read(block.data(), 1000);
        if (got == 0) break;
        all.insert(all.end(), block.begin(), block.begin() + static_cast<long>(got * channels));
    }
    return all;
}

struct DecoderCase {
    const char* file;
    DecoderKind kind;
};

const DecoderCase kDecoderCases[] = {
    {"pcm8-mono-22050.wav", DecoderKind::Stream}, {"six-channel-48000.wav", DecoderKind::Stream},
    {"tone.aifc", DecoderKind::Stream},           {"tone.ogg", DecoderKind::Stream},
    {"vbr.mp3", DecoderKind::Stream},             {"cbr-noinfo.mp3", DecoderKind::Stream},
    {"tone.mp2", DecoderKind::Stream},            {"tone.mp1", DecoderKind::Stream},
    {"song.mod", DecoderKind::Music},             {"song.it", DecoderKind::Music},
    {"song.umx", DecoderKind::Music},
};

TEST(SoundDecoder, LengthIsWhatTheDecoderDelivers) {
    for (const DecoderCase& c : kDecoderCases) {
        SCOPED_TRACE(c.file);
        auto decoder = OpenFixture(c.file, c.kind);
        ASSERT_NE(decoder, nullptr);
        const auto all = DecodeAll(*decoder);
        const uint64_t frames = all.size() / static_cast<size_t>(decoder->Format().channels);
        // Modules: the length is the song's duration in whole frames, rendering stops
        // within a tick of it.
        const uint64_t slack = c.kind == DecoderKind::Music ? 1000 : 0;
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(decoder->LengthFrames()),
                    static_cast<double>(slack));
    }
}

TEST(SoundDecoder, SeekLandsOnTheExactFrameOfAContinuousDecode) {
    for (const DecoderCase& c : kDecoderCases) {
        SCOPED_TRACE(c.file);
        auto reference = OpenFixture(c.file, c.kind);
        ASSERT_NE(reference, nullptr);
        const auto all = DecodeAll(*reference);
        const size_t channels = static_cast<size_t>(reference->Format().channels);
        const uint64_t frames = all.size() / channels;
        for (const uint64_t target : {frames / 3, frames / 2 + 17, frames - 300}) {
            auto decoder = OpenFixture(c.file, c.kind);
            ASSERT_TRUE(decoder->Seek(target)) << target;
            std::vector<int16_t> got(200 * channels);
            ASSERT_EQ(decoder->Read(got.data(), 200), 200u) << target;
            const auto expected = all.begin() + static_cast<long>(target * channels);
            if (c.kind == DecoderKind::Stream) {
                // Sample-exact for streams (MPEG decoders warm up before the target).
                int worst = 0;
                for (size_t i = 0; i < got.size(); ++i)
                    worst = std::max(worst, std::abs(got[i] - expected[static_cast<long>(i)]));
                EXPECT_LE(worst, 1) << "seek to " << target;
            } else {
                // Modules restart at a row and render on: the timeline is exact, the mixer's
                // state (resampler history, ramps) may differ for a few frames.
                size_t equal = 0;
                for (size_t i = 0; i < got.size(); ++i)
                    if (std::abs(got[i] - expected[static_cast<long>(i)]) <= 64) ++equal;
                EXPECT_GT(equal, got.size() * 9 / 10) << "seek to " << target;
            }
        }
    }
}

TEST(SoundDecoder, LayerOneGivesEachChannelItsOwnTone) {
    auto decoder = OpenFixture("tone.mp1", DecoderKind::Stream);
    ASSERT_NE(decoder, nullptr);
    ASSERT_EQ(decoder->Format().channels, 2);
    const auto all = DecodeAll(*decoder);
    ASSERT_EQ(all.size(), 115u * 384u * 2u);
    int peakLeft = 0, peakRight = 0;
    size_t differing = 0;
    for (size_t i = 0; i + 1 < all.size(); i += 2) {
        peakLeft = std::max(peakLeft, std::abs(int{all[i]}));
        peakRight = std::max(peakRight, std::abs(int{all[i + 1]}));
        if (std::abs(all[i] - all[i + 1]) > 1000) ++differing;
    }
    // The file's subband amplitudes give peaks near 0.6 of full scale on both sides.
    EXPECT_GT(peakLeft, 12000);
    EXPECT_GT(peakRight, 12000);
    EXPECT_LT(peakLeft, 32767);
    EXPECT_LT(peakRight, 32767);
    EXPECT_GT(differing, all.size() / 4);
}

TEST(SoundDecoder, StreamsAreSniffedByContentNotByName) {
    // A module is never a stream and a stream never a module, whatever its name says.
    EXPECT_EQ(OpenFixture("song.xm", DecoderKind::Stream), nullptr);
    EXPECT_EQ(OpenFixture("tone.mp2", DecoderKind::Music), nullptr);
    EXPECT_EQ(OpenFixture("bad-garbage.mp3", DecoderKind::Stream), nullptr);
    EXPECT_EQ(OpenFixture("bad-lone-frame.mp3", DecoderKind::Stream), nullptr);
}

TEST(SoundDownmix, FoldsSurroundIntoStereoWithoutClipping) {
    using S = sound::Speaker;
    const sound::Downmix fiveOne(sound::WaveLayout(6));
    // Every channel at full scale: the mean stays at full scale, no wrap-around.
    const std::vector<int16_t> loud(6, 32767);
    int16_t out[2] = {};
    fiveOne.ToStereo(loud.data(), out, 1);
    EXPECT_GE(out[0], 32700);
    EXPECT_GE(out[1], 32700);
    // Front left alone reaches only the left side; the LFE reaches neither.
    const std::vector<int16_t> leftOnly = {20000, 0, 0, 0, 0, 0};
    fiveOne.ToStereo(leftOnly.data(), out, 1);
    EXPECT_GT(out[0], 0);
    EXPECT_EQ(out[1], 0);
    const std::vector<int16_t> lfeOnly = {0, 0, 0, 30000, 0, 0};
    fiveOne.ToStereo(lfeOnly.data(), out, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // Mono goes to both sides unchanged; stereo passes through.
    const sound::Downmix mono(std::vector<S>{S::Center});
    const int16_t one = -1234;
    mono.ToStereo(&one, out, 1);
    EXPECT_EQ(out[0], -1234);
    EXPECT_EQ(out[1], -1234);
}

}  // namespace
