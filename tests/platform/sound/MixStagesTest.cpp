// The mixer's stages one by one, on rings filled by hand.
// Gains of a chunk, copying and resampling out of a ring into either sink, and settling a
// channel after its chunk.
#include <gtest/gtest.h>

#include <vector>

#include "FunctionDecoder.h"
#include "platform/sound/MixStages.h"

namespace {

using namespace sound;
using namespace sound::mixing;

// A ring holding `frames` frames whose left sample is valueOf(f) and right sample its negative.
void Fill(FrameRing& ring, size_t frames, const std::function<int16_t(size_t)>& valueOf) {
    // The ring gets room for at least 16 frames even when fewer are filled; Fill(ring, 3, ...)
    // allocates 16 and commits 3.
    ring.Allocate(frames < 16 ? 16 : frames);
    for (size_t f = 0; f < frames; ++f) {
        size_t contiguous = 0;
        // Each pass writes exactly one frame, so the contiguous count WriteSpan reports is left
        // unread.
        int16_t* at = ring.WriteSpan(contiguous);
        at[0] = valueOf(f);
        at[1] = static_cast<int16_t>(-valueOf(f));
        // Committing one frame at a time makes each frame readable as soon as both of its samples
        // are stored, left first, then right.
        ring.CommitWrite(1);
    }
}

// The state has no slide and no fade-in, and its rate equals the 44100 output rate used
// throughout, so only volume and pan shape the gains.
MixState Steady(double volume, double pan) {
    MixState mix;
    mix.attributes[AttrFreq].value = 44100;
    mix.attributes[AttrVolume].value = volume;
    mix.attributes[AttrPan].value = pan;
    return mix;
}

// Ties go away from zero (0.5 to 1, -0.5 to -1), other values go to the nearest integer (-1.49 to
// -1), and anything past the 16-bit range is clamped to 32767 or -32768.
TEST(MixStages, ToSampleRoundsHalfAwayFromZeroAndSaturates) {
    const struct {
        float in;
        int16_t out;
    } cases[] = {{0.4f, 0}, {0.5f, 1}, {-0.5f, -1}, {-1.49f, -1}, {40000.f, 32767}, {-40000.f, -32768}};
    for (const auto& c : cases) EXPECT_EQ(ToSample(c.in), c.out) << c.in;
}

// The left samples are 10, -20, 5, 1 and -32768, so the left peak is 32768, one more than an
// int16_t can hold; the right samples are -3, 7, 5, 1 and 2, so the right peak is 7.
TEST(MixStages, PeaksFoldBothSidesIncludingTheTailAndTheLowestSample) {
    // 5 frames: the vector loop takes 4, the tail 1.
    const std::vector<int16_t> samples{10, -3, -20, 7, 5, 5, 1, 1, -32768, 2};
    // Both peaks start at 0 and are passed by reference for FoldPeaks to update.
    int left = 0, right = 0;
    FoldPeaks(samples.data(), 5, left, right);
    EXPECT_EQ(left, 32768);
    EXPECT_EQ(right, 7);
}

TEST(MixStages, GainsFollowVolumePanSlidesAndFadeIn) {
    MixState half = Steady(50, 0);
    // A volume of 50 with centred pan gives 0.5 on each side, so a centred pan leaves both sides
    // at the volume's full gain.
    Gains g = ChunkGains(half, 256, 0);
    EXPECT_FLOAT_EQ(g.startLeft, 0.5f);
    EXPECT_FLOAT_EQ(g.startRight, 0.5f);
    EXPECT_TRUE(g.Constant());

    // A pan of 100 silences the left side and leaves the right side at full volume.
    MixState right = Steady(100, 100);
    g = ChunkGains(right, 256, 0);
    EXPECT_FLOAT_EQ(g.startLeft, 0.0f);
    EXPECT_FLOAT_EQ(g.startRight, 1.0f);

    // A slide from 0 to 100 over this chunk's 256 frames ramps to full at its end.
    MixState sliding = Steady(0, 0);
    sliding.attributes[AttrVolume].step = 100.0 / 256;
    sliding.attributes[AttrVolume].remaining = 256;
    sliding.attributes[AttrVolume].target = 100;
    // ChunkGains advances the slide as well as reading it: after 256 frames of 100/256 each, the
    // stored volume has reached its target of 100.
    g = ChunkGains(sliding, 256, 0);
    EXPECT_FLOAT_EQ(g.startLeft, 0.0f);
    EXPECT_FLOAT_EQ(g.startLeft + g.rampLeft * 256, 1.0f);
    EXPECT_EQ(sliding.attributes[AttrVolume].value, 100);

    // Fading in from frame 56: silence before, the full gain at the chunk's end.
    MixState fading = Steady(100, 0);
    fading.fadeIn = true;
    // With a fade-in from frame 56, the gain runs linearly from 0 at frame 55 to 1 at frame 255,
    // so the ramp is 1/200 and the start gain is -55/200 = -0.275.
    g = ChunkGains(fading, 256, 56);
    EXPECT_NEAR(g.startLeft + g.rampLeft * 55, 0.0f, 1e-6);
    EXPECT_NEAR(g.startLeft + g.rampLeft * 255, 1.0f, 1e-6);
}

TEST(MixStages, SameRateCopiesExactlyUntilTheRingRunsOut) {
    FrameRing ring;
    Fill(ring, 100, [](size_t f) { return static_cast<int16_t>(f * 3); });
    std::vector<int16_t> out(2 * 128, 7);
    SoleSink sink{out.data()};
    // Gains are given as startLeft, startRight, rampLeft, rampRight, so this is a flat gain of 1
    // on both sides.
    const Gains unity{1, 1, 0, 0};
    // The request covers 128 frames but the ring holds 100, so done and consumed both stop at 100.
    // The right peak is the absolute value of -297, so it matches the left peak of 99 * 3.
    const Pulled pulled = CopyFromRing(ring, sink, 0, 128, unity);
    EXPECT_EQ(pulled.done, 100u);
    EXPECT_EQ(pulled.consumed, 100u);
    EXPECT_EQ(pulled.peakLeft, 99 * 3);
    EXPECT_EQ(pulled.peakRight, 99 * 3);
    for (size_t f = 0; f < 100; ++f) {
        ASSERT_EQ(out[2 * f], static_cast<int16_t>(f * 3)) << f;
        ASSERT_EQ(out[2 * f + 1], static_cast<int16_t>(-static_cast<int>(f) * 3)) << f;
    }
    EXPECT_EQ(out[200], 7) << "past what the ring held the sink was not written";
    // Silence zeroes the frames from where the copy stopped to the chunk's end, starting with
    // frame 100 at sample 200.
    sink.Silence(pulled.done, 128);
    EXPECT_EQ(out[200], 0);
    EXPECT_EQ(ring.Readable(), 0u);
}

TEST(MixStages, TwoChannelsAddUpAndOneAloneRoundsAsTheSumWould) {
    FrameRing a, b;
    Fill(a, 64, [](size_t f) { return static_cast<int16_t>(f + 1); });
    Fill(b, 64, [](size_t) { return static_cast<int16_t>(1000); });
    std::vector<float> acc(2 * 64, 0.0f);
    AccumulateSink together{acc.data()};
    const Gains half{0.5f, 0.25f, 0, 0};
    // The AccumulateSink adds each channel into the floats. At frame 10 the sum is (11 + 1000) *
    // 0.5 on the left and -(11 + 1000) * 0.25 on the right.
    CopyFromRing(a, together, 0, 64, half);
    CopyFromRing(b, together, 0, 64, half);
    EXPECT_FLOAT_EQ(acc[2 * 10], (11 + 1000) * 0.5f);
    EXPECT_FLOAT_EQ(acc[2 * 10 + 1], -(11 + 1000) * 0.25f);

    // A new ring is needed because the copy out of a emptied it.
    FrameRing again;
    Fill(again, 64, [](size_t f) { return static_cast<int16_t>(f + 1); });
    std::vector<int16_t> out(2 * 64);
    SoleSink alone{out.data()};
    // The SoleSink rounds each product once through ToSample, so a channel mixed alone yields the
    // same int16 that rounding a one-channel float sum would.
    CopyFromRing(again, alone, 0, 64, half);
    for (size_t f = 0; f < 64; ++f) {
        ASSERT_EQ(out[2 * f], ToSample((f + 1) * 0.5f)) << f;
        ASSERT_EQ(out[2 * f + 1], ToSample(-(static_cast<float>(f) + 1) * 0.25f)) << f;
    }
}

// A ramp counts from the chunk's first frame, whichever sink and whichever way the frames
// arrive (a block copied at the ring's rate, or one interpolated frame at a time).
TEST(MixStages, RampedGainsGiveTheSameFramesThroughEverySinkPath) {
    constexpr size_t kAt = 30, kFrames = 64, kChunk = kAt + kFrames;
    // Gains are evaluated at the chunk's frame number, not at the index within the run: at frame
    // 30 the left gain is 0.2 + 0.01 * 30 = 0.5.
    const Gains ramp{0.2f, 0.9f, 0.01f, -0.005f};
    std::vector<int16_t> source(2 * kFrames);
    for (size_t f = 0; f < kFrames; ++f) {
        source[2 * f] = static_cast<int16_t>(100 * f + 5);
        source[2 * f + 1] = static_cast<int16_t>(-300 * static_cast<int>(f) - 7);
    }
    std::vector<float> byBlock(2 * kChunk, 0.0f), byFrame(2 * kChunk, 0.0f);
    AccumulateSink blockSink{byBlock.data()}, frameSink{byFrame.data()};
    blockSink.Block(source.data(), kFrames, kAt, ramp);
    std::vector<int16_t> soleBlock(2 * kChunk, 7), soleFrame(2 * kChunk, 7);
    SoleSink soleBlockSink{soleBlock.data()}, soleFrameSink{soleFrame.data()};
    soleBlockSink.Block(source.data(), kFrames, kAt, ramp);
    for (size_t f = 0; f < kFrames; ++f) {
        frameSink.Frame(kAt + f, source[2 * f], source[2 * f + 1], ramp);
        soleFrameSink.Frame(kAt + f, source[2 * f], source[2 * f + 1], ramp);
    }
    for (size_t f = kAt; f < kChunk; ++f) {
        const auto t = static_cast<float>(f);
        const float left = source[2 * (f - kAt)] * (ramp.startLeft + ramp.rampLeft * t);
        const float right = source[2 * (f - kAt) + 1] * (ramp.startRight + ramp.rampRight * t);
        // The block path only has to be close to the formula, but the frame path must match it
        // exactly, and both SoleSink paths must equal its rounding.
        ASSERT_NEAR(byBlock[2 * f], left, 1e-2) << f;
        ASSERT_NEAR(byBlock[2 * f + 1], right, 1e-2) << f;
        ASSERT_EQ(byFrame[2 * f], byBlock[2 * f]) << f;
        ASSERT_EQ(byFrame[2 * f + 1], byBlock[2 * f + 1]) << f;
        ASSERT_EQ(soleBlock[2 * f], ToSample(byBlock[2 * f])) << f;
        ASSERT_EQ(soleBlock[2 * f + 1], ToSample(byBlock[2 * f + 1])) << f;
        ASSERT_EQ(soleFrame[2 * f], soleBlock[2 * f]) << f;
        ASSERT_EQ(soleFrame[2 * f + 1], soleBlock[2 * f + 1]) << f;
    }
    // A SoleSink leaves the frames before the run's start untouched, so they keep the 7 they were
    // filled with.
    for (size_t i = 0; i < 2 * kAt; ++i) ASSERT_EQ(soleBlock[i], 7) << "before the run, sample " << i;
}

TEST(MixStages, ResamplingInterpolatesAndGoesOnWhereTheLastChunkStopped) {
    FrameRing ring;
    Fill(ring, 40, [](size_t f) { return static_cast<int16_t>(f * 100); });
    MixState mix = Steady(100, 0);
    std::vector<int16_t> out(2 * 32);
    SoleSink sink{out.data()};
    const Gains unity{1, 1, 0, 0};
    // Half the output rate: every second output frame lies between two ring frames.
    Pulled first = ResampleFromRing(ring, mix, sink, 0, 16, 0.5, unity);
    // The second call starts at output frame 16 and takes up from the ring position the first call
    // left in mix, so the interpolated line runs on without a seam.
    Pulled second = ResampleFromRing(ring, mix, sink, 16, 32, 0.5, unity);
    EXPECT_EQ(first.done, 16u);
    EXPECT_EQ(second.done, 32u);
    for (size_t f = 0; f < 32; ++f) ASSERT_EQ(out[2 * f], static_cast<int16_t>(f * 50)) << f;
    // 32 output frames at half rate consume 16 ring frames, split between the two calls.
    EXPECT_EQ(first.consumed + second.consumed, 16u);
    EXPECT_TRUE(mix.primed);
}

TEST(MixStages, SettlingMovesThePositionAndTellsAnEndFromAStarvedChunk) {
    // Each run copies a 100-frame channel into a 256-frame chunk, so the copy always stops short;
    // decodeEnded alone decides whether SettleChunk reports the shortfall as an end or as
    // starvation.
    const auto settle = [](bool decodeEnded) {
        auto channel = DecodedChannel(1, 44100, 100, [](uint64_t f) { return static_cast<int16_t>(f); });
        channel->decodeEnded.store(decodeEnded);
        std::vector<int16_t> out(2 * 256);
        SoleSink sink{out.data()};
        const Pulled pulled = CopyFromRing(channel->ring, sink, 0, 256, Gains{1, 1, 0, 0});
        const ChunkOutcome outcome =
            SettleChunk(*channel, pulled, 0, 256, HeardLevels::Clock::now());
        EXPECT_EQ(outcome.stoppedAt, 100u);
        // The position advances by the 100 frames actually taken, not by the chunk's 256.
        EXPECT_EQ(channel->position.load(), 100u);
        EXPECT_TRUE(channel->mix.sounded);
        return std::make_pair(outcome.starved, channel->ended.load());
    };
    EXPECT_EQ(settle(true), std::make_pair(false, true)) << "decoded to its end: ended";
    EXPECT_EQ(settle(false), std::make_pair(true, false)) << "the decoder is late: starved";
}

// A channel's chunk: requests are taken up until its end has shown, and what the ring
// lacks is silence.
TEST(MixStages, AChannelsChunkTakesRequestsUntilItsEndShowsAndFillsTheRestWithSilence) {
    constexpr int16_t kValue = 1000;
    constexpr uint64_t kFrames = 100;
    constexpr size_t kChunk = 256;
    struct Case {
        const char* what;
        bool endsSoon;
        int16_t heard;
    };
    // While playing on, the volume request is taken and the channel is heard at half. Once the end
    // has shown, the request stays pending, and the channel plays on at 100 and publishes 100.
    const Case cases[] = {{"playing on", false, kValue / 2}, {"its end has shown", true, kValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto channel = DecodedChannel(1, 44100, kFrames, [](uint64_t) { return kValue; });
        channel->endsSoon.store(c.endsSoon);
        // Volume to 50 at once.
        channel->requests[AttrVolume].store(AttributeRequest{1, 0, 50}.Pack());
        std::vector<int16_t> out(2 * kChunk, 7);
        SoleSink sink{out.data()};
        const ChunkOutcome outcome =
            MixChannel(*channel, sink, kChunk, 0, 44100, HeardLevels::Clock::now());
        EXPECT_EQ(outcome.stoppedAt, kFrames);
        // Not starving while ending needs DecodedChannel to have decoded all 100 frames and marked
        // the decoder's end, since the whole sound fits the two-second ring.
        EXPECT_FALSE(outcome.starved);
        EXPECT_TRUE(channel->ended.load());
        EXPECT_EQ(out[0], c.heard);
        EXPECT_EQ(out[2 * (kFrames - 1)], c.heard);
        EXPECT_EQ(channel->published[AttrVolume].load(), c.endsSoon ? 100.0f : 50.0f);
        // The frames past the channel's end must be zeroed, not left at the 7 the buffer was
        // filled with.
        for (size_t i = 2 * kFrames; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "sample " << i;
    }
}

}  // namespace
