// Tests of fade-outs on channels decoded by hand.
// Reading ahead without consuming, the fade's gains, and a slot's way from the API thread
// through the mix back to free.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FunctionDecoder.h"
#include "platform/sound/FadeSlots.h"
#include "platform/sound/MixStages.h"

namespace {

using namespace sound;
using namespace sound::mixing;

constexpr int kOutputRate = 44100;

// Left sample of frame f: distinct and climbing, so interpolation shows.
int16_t Climbing(uint64_t f) { return static_cast<int16_t>(f * 7 % 30000); }

TEST(FadeSlots, PeekingAheadAtTheSameRateCopiesWithoutConsuming) {
    auto channel = DecodedChannel(1, kOutputRate, 100, Climbing);
    std::vector<float> out(2 * kFadeFrames, -1.0f);
    EXPECT_EQ(PeekAhead(*channel, kOutputRate, out.data(), 40), 40u);
    EXPECT_EQ(out[2 * 40], -1.0f) << "nothing past the frames asked for";
    EXPECT_EQ(PeekAhead(*channel, kOutputRate, out.data(), kFadeFrames), 100u);
    for (size_t f = 0; f < 100; ++f) {
        ASSERT_EQ(out[2 * f], Climbing(f)) << f;
        ASSERT_EQ(out[2 * f + 1], -Climbing(f)) << f;
    }
    EXPECT_EQ(channel->ring.Readable(), 100u);
    EXPECT_EQ(channel->position.load(), 0u);
}

// What the fade reads ahead is what the mix would have played next, wherever the resampler
// stood: PeekAhead, then the real mix of the same frames, compared frame by frame.
TEST(FadeSlots, PeekingAheadGivesWhatTheMixWouldPlayNext) {
    struct Case {
        const char* what;
        int rate;
        uint64_t frames;
        size_t mixedBefore;  // output frames mixed before peeking
        double rateAfter;    // the channel's rate from the peek on (0: unchanged)
    };
    const Case cases[] = {
        {"same rate, nothing mixed yet", 44100, 5000, 0, 0},
        {"same rate, mixed on", 44100, 5000, 100, 0},
        {"half rate, mixed on", 22050, 5000, 100, 0},
        {"a faster rate, mixed on", 48000, 5000, 77, 0},
        {"a slower rate, nothing mixed yet", 32000, 5000, 0, 0},
        // The resampler is primed, so even at the output's rate it interpolates on.
        {"back at the output's rate after resampling", 22050, 5000, 100, 44100},
        {"fewer frames left than a fade", 44100, 150, 100, 0},
        {"resampled near the end", 22050, 100, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto channel = DecodedChannel(1, c.rate, c.frames, Climbing);
        std::vector<int16_t> before(2 * (c.mixedBefore + 1));
        SoleSink beforeSink{before.data()};
        if (c.mixedBefore > 0)
            MixChannel(*channel, beforeSink, c.mixedBefore, 0, kOutputRate, HeardLevels::Clock::now());
        if (c.rateAfter > 0) channel->mix.attributes[AttrFreq].value = c.rateAfter;
        const size_t readable = channel->ring.Readable();

        std::vector<float> peeked(2 * kFadeFrames, 0.0f);
        const size_t n = PeekAhead(*channel, kOutputRate, peeked.data(), kFadeFrames);
        EXPECT_EQ(channel->ring.Readable(), readable) << "peeking consumed frames";

        std::vector<float> mixed(2 * kFadeFrames, 0.0f);
        AccumulateSink sink{mixed.data()};
        const ChunkOutcome outcome =
            MixChannel(*channel, sink, kFadeFrames, 0, kOutputRate, HeardLevels::Clock::now());
        EXPECT_GT(n, 0u);
        EXPECT_EQ(n, outcome.stoppedAt);
        for (size_t i = 0; i < 2 * n; ++i) ASSERT_EQ(peeked[i], mixed[i]) << "sample " << i;
    }
}

TEST(FadeSlots, TheFadeScalesBySideGainsFromFullToSilence) {
    constexpr float kSample = 1000.0f;
    std::vector<float> samples(2 * kFadeFrames, kSample);
    ApplyFadeOutGains(samples.data(), kFadeFrames, 0.5f, 0.25f);
    // One fade step is 1 / kFadeFrames of the gain.
    const float stepLeft = kSample * 0.5f / kFadeFrames;
    const float stepRight = kSample * 0.25f / kFadeFrames;
    for (size_t i = 0; i < kFadeFrames; ++i) {
        const auto stepsLeft = static_cast<float>(kFadeFrames - 1 - i);
        ASSERT_FLOAT_EQ(samples[2 * i], stepLeft * stepsLeft) << i;
        ASSERT_FLOAT_EQ(samples[2 * i + 1], stepRight * stepsLeft) << i;
    }
    EXPECT_EQ(samples[2 * (kFadeFrames - 1)], 0.0f);
}

TEST(FadeSlots, ASlotIsMixedAcrossChunksAndFreedOnceAllIsMixed) {
    constexpr int16_t kValue = 1024;
    auto channel = DecodedChannel(1, kOutputRate, 10000, [](uint64_t) { return kValue; });
    channel->mix.attributes[AttrVolume].value = 50;
    FadeSlots slots;
    EXPECT_FALSE(slots.AnyPending());
    ASSERT_TRUE(slots.Start(*channel, kOutputRate));
    EXPECT_TRUE(slots.AnyPending());

    FadeSlots::Ready ready{};
    ASSERT_EQ(slots.CollectReady(ready), 1u);
    EXPECT_TRUE(FadeSlots::AnyLeft(ready, 1));
    constexpr size_t kFirst = 200;
    constexpr float kUntouched = 7.0f;
    std::vector<float> acc(2 * kFadeFrames, kUntouched);
    FadeSlots::AddInto(ready, 1, acc.data(), kFirst);
    const float step = kValue * 0.5f / kFadeFrames;
    EXPECT_FLOAT_EQ(acc[0], kUntouched + step * (kFadeFrames - 1));
    EXPECT_FLOAT_EQ(acc[1], kUntouched - step * (kFadeFrames - 1));
    EXPECT_EQ(acc[2 * kFirst], kUntouched);
    FadeSlots::FreeMixed(ready, 1);
    EXPECT_TRUE(slots.AnyPending()) << "freed with frames still to mix";

    // The next chunk goes on from frame kFirst and takes only what is left.
    std::fill(acc.begin(), acc.end(), kUntouched);
    FadeSlots::AddInto(ready, 1, acc.data(), kFadeFrames);
    EXPECT_FLOAT_EQ(acc[0], kUntouched + step * (kFadeFrames - 1 - kFirst));
    EXPECT_EQ(acc[2 * (kFadeFrames - kFirst)], kUntouched);
    EXPECT_FALSE(FadeSlots::AnyLeft(ready, 1));
    FadeSlots::FreeMixed(ready, 1);
    EXPECT_FALSE(slots.AnyPending());
    EXPECT_EQ(slots.CollectReady(ready), 0u);
    EXPECT_EQ(channel->ring.Readable(), 10000u) << "the fade consumed the channel's frames";
}

TEST(FadeSlots, NoSlotIsTakenWithoutSoundOrWhenAllAreTaken) {
    // Resampling needs two frames to sound at all.
    auto single = DecodedChannel(1, 22050, 1, Climbing);
    FadeSlots slots;
    EXPECT_FALSE(slots.Start(*single, kOutputRate));
    EXPECT_FALSE(slots.AnyPending());

    auto channel = DecodedChannel(2, kOutputRate, 10000, Climbing);
    for (size_t i = 0; i < kMaxFades; ++i) ASSERT_TRUE(slots.Start(*channel, kOutputRate)) << i;
    EXPECT_FALSE(slots.Start(*channel, kOutputRate));
    FadeSlots::Ready ready{};
    EXPECT_EQ(slots.CollectReady(ready), kMaxFades);
}

}  // namespace
