// A channel taken out of the mix while heard fades out and, resumed, fades back in.
// Paused, stopped or freed, it fades out over one chunk in the next block instead of stopping
// dead; resumed, it fades back in from where it paused, and resumed before that block it
// plays on as if never paused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "FunctionDecoder.h"
#include "platform/sound/Mixer.h"

namespace {

constexpr int kOutputRate = 44100;
// The pause-at tests index chunk 31 of a block and read a whole fade after it, so a block must
// hold at least 32 chunks of kFade frames.
constexpr size_t kBlockFrames = 8192;
// One fade lasts kFade frames, and ChunkHeardAt counts kFade output frames to each chunk, so a
// fade spans exactly one chunk.
constexpr size_t kFade = sound::Mixer::kFadeFrames;
// A constant level, so a fade's step per frame is about kLoud / kFade, which the step checks below
// allow for.
constexpr int16_t kLoud = 20000;
// The longest span mixed is three blocks at 48000 Hz, about 26750 source frames, or 8192 frames
// from frame 50000 after the seek, so no test reaches the end.
constexpr uint64_t kLengthFrames = 200000;

// Left samples of one block mixed now.
std::vector<int> MixBlock(sound::Mixer& mixer) {
    // The block is interleaved stereo: left at even indices, right at odd ones.
    std::vector<int16_t> block(kBlockFrames * 2);
    mixer.Mix(block.data(), kBlockFrames, sound::HeardLevels::Clock::now());
    std::vector<int> left(kBlockFrames);
    for (size_t i = 0; i < kBlockFrames; ++i) {
        left[i] = block[2 * i];
        // Every mixed block must carry right as the negated left, so the tests check the left side
        // alone.
        EXPECT_EQ(block[2 * i + 1], -block[2 * i]) << "frame " << i;
    }
    return left;
}

// Left sample of frame f: a slow climb that tells the frames apart.
int16_t Counting(uint64_t f) { return static_cast<int16_t>(1000 + f % 25000); }

// The output rate, one below it and one above it, so the fade is checked with no resampling and
// with resampling both ways.
const int kRates[] = {44100, 22050, 48000};

TEST(MixerFade, APausedChannelFadesToSilenceInTheNextBlock) {
    for (const int rate : kRates) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        sound::Mixer mixer(kOutputRate);
        auto channel = DecodedChannel(1, rate, kLengthFrames, [](uint64_t) { return kLoud; });
        ASSERT_TRUE(mixer.Attach(channel.get()));
        std::vector<int> heard = MixBlock(mixer);
        ASSERT_TRUE(mixer.Detach(channel.get()));
        // Read after Detach and before FadeOut, so it marks where the channel left off.
        const uint64_t pausedAt = channel->position.load();
        // True because the channel was heard in the block just mixed.
        ASSERT_TRUE(mixer.FadeOut(*channel));
        // The fade stays pending until the next Mix plays it.
        EXPECT_TRUE(mixer.AnyFadePending());
        const std::vector<int> next = MixBlock(mixer);
        heard.insert(heard.end(), next.begin(), next.end());
        EXPECT_FALSE(mixer.AnyFadePending());
        // The fade reads ahead without consuming: the position stays.
        EXPECT_EQ(channel->position.load(), pausedAt);
        // The block before the pause is untouched at full level.
        for (size_t i = 0; i < kBlockFrames; ++i) ASSERT_EQ(heard[i], kLoud) << "frame " << i;
        // From full, with no step larger than a fade step, to silence within one chunk.
        EXPECT_GE(heard[kBlockFrames], kLoud - kLoud / static_cast<int>(kFade) - 1);
        int largestStep = 0;
        for (size_t i = 1; i < heard.size(); ++i)
            largestStep = std::max(largestStep, std::abs(heard[i] - heard[i - 1]));
        // The largest jump, from full into the fade or inside it, is one fade step plus a rounding
        // unit.
        EXPECT_LE(largestStep, kLoud / static_cast<int>(kFade) + 1);
        // Frame i of the fade is scaled by (kFade - 1 - i) / kFade, so its last frame, i = kFade -
        // 1, is already zero.
        for (size_t i = kBlockFrames + kFade - 1; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], 0) << "frame " << i;
    }
}

// What a channel of the counting sound gives over `blocks` blocks when never paused.
std::vector<int> Uninterrupted(int rate, int blocks) {
    // A separate mixer and channel, so the reference shares no state with the mixer under test.
    sound::Mixer mixer(kOutputRate);
    auto channel = DecodedChannel(1, rate, kLengthFrames, Counting);
    EXPECT_TRUE(mixer.Attach(channel.get()));
    std::vector<int> heard;
    for (int b = 0; b < blocks; ++b) {
        const std::vector<int> block = MixBlock(mixer);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    mixer.Detach(channel.get());
    return heard;
}

TEST(MixerFade, ResumedAfterTheFadeItFadesBackInFromWhereItPaused) {
    for (const int rate : kRates) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        // Block two of the reference holds the frames that would have followed the pause.
        const std::vector<int> reference = Uninterrupted(rate, 2);
        sound::Mixer mixer(kOutputRate);
        auto channel = DecodedChannel(1, rate, kLengthFrames, Counting);
        ASSERT_TRUE(mixer.Attach(channel.get()));
        // Only moves the channel on by one block; the output is not checked.
        MixBlock(mixer);
        ASSERT_TRUE(mixer.Detach(channel.get()));
        const uint64_t pausedAt = channel->position.load();
        ASSERT_TRUE(mixer.FadeOut(*channel));
        const std::vector<int> fadedOut = MixBlock(mixer);
        // Attaching again is the resume; the read-ahead fade must not have moved the position.
        ASSERT_TRUE(mixer.Attach(channel.get()));
        EXPECT_EQ(channel->position.load(), pausedAt);
        const std::vector<int> resumed = MixBlock(mixer);
        // Out: the frames that would have come next, fading; back in: the same frames
        // fading in, then on from there: none skipped, only the faded ones repeated.
        for (size_t i = 0; i < kFade; ++i) {
            // The frame that would have been heard at frame i of the second block.
            const double next = reference[kBlockFrames + i];
            // Fading out scales by (kFade - 1 - i) / kFade, so frame 0 is at (kFade - 1) / kFade
            // of full.
            EXPECT_NEAR(fadedOut[i], next * static_cast<double>(kFade - 1 - i) / kFade, 1.0) << i;
            // Fading in scales by (i + 1) / kFade, reaching full at i = kFade - 1.
            EXPECT_NEAR(resumed[i], next * static_cast<double>(i + 1) / kFade, 1.0) << i;
        }
        for (size_t i = kFade; i < kBlockFrames; ++i) {
            ASSERT_EQ(fadedOut[i], 0) << "frame " << i;
            // After the fade it matches the reference exactly: only the kFade faded frames are
            // heard twice.
            ASSERT_EQ(resumed[i], reference[kBlockFrames + i]) << "frame " << i;
        }
        mixer.Detach(channel.get());
    }
}

TEST(MixerFade, SoughtWhilePausedItFadesInAtTheNewPlace) {
    constexpr uint64_t kTarget = 50000;
    sound::Mixer mixer(kOutputRate);
    // At the output rate there is no resampling, so output frame i is Counting(kTarget + i).
    auto channel = DecodedChannel(1, kOutputRate, kLengthFrames, Counting);
    ASSERT_TRUE(mixer.Attach(channel.get()));
    MixBlock(mixer);
    ASSERT_TRUE(mixer.Detach(channel.get()));
    ASSERT_TRUE(mixer.FadeOut(*channel));
    MixBlock(mixer);
    {
        // The decoder, the mix state and the ring are changed together under decodeMutex.
        std::lock_guard lock(channel->decodeMutex);
        ASSERT_TRUE(channel->SeekDecoder(kTarget));
        channel->ResetMix(kTarget);
        // The ring is refilled from kTarget, so the resume mixes no frames from before the seek.
        channel->FillRing(channel->ring.Capacity());
    }
    ASSERT_TRUE(mixer.Attach(channel.get()));
    const std::vector<int> resumed = MixBlock(mixer);
    for (size_t i = 0; i < kFade; ++i)
        EXPECT_NEAR(resumed[i], Counting(kTarget + i) * static_cast<double>(i + 1) / kFade, 1.0) << i;
    for (size_t i = kFade; i < kBlockFrames; ++i) ASSERT_EQ(resumed[i], Counting(kTarget + i)) << i;
    mixer.Detach(channel.get());
}

struct UncutCase {
    int rate;
    int volume, pan;
};

TEST(MixerFade, ResumedBeforeTheFadeIsMixedItPlaysOnUncut) {
    // The last case adds a volume and a pan, so the check also covers that the gain is kept across
    // the pause and resume.
    for (const UncutCase& c : {UncutCase{44100, 100, 0}, UncutCase{22050, 100, 0},
                               UncutCase{48000, 100, 0}, UncutCase{44100, 40, -30}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, volume " << c.volume << ", pan " << c.pan);
        // Builds the reference channel and the paused one with the same sound, volume and pan.
        const auto open = [&] {
            auto channel = DecodedChannel(1, c.rate, kLengthFrames, Counting);
            channel->mix.attributes[sound::AttrVolume].value = c.volume;
            channel->mix.attributes[sound::AttrPan].value = c.pan;
            return channel;
        };
        // Two mixers run in step; only the second one sees the pause.
        sound::Mixer reference(kOutputRate), mixer(kOutputRate);
        auto steady = open();
        auto paused = open();
        ASSERT_TRUE(reference.Attach(steady.get()));
        ASSERT_TRUE(mixer.Attach(paused.get()));
        std::vector<int16_t> expected(kBlockFrames * 2), heard(kBlockFrames * 2);
        // One timestamp for every Mix, so neither mixer gets a different heard time.
        const auto now = sound::HeardLevels::Clock::now();
        for (int b = 0; b < 3; ++b) {
            reference.Mix(expected.data(), kBlockFrames, now);
            // At b == 1 the pause and resume both fall between block 0 and block 1, before any
            // fade is mixed.
            if (b == 1) {
                // Paused and resumed between two blocks.
                ASSERT_TRUE(mixer.Detach(paused.get()));
                ASSERT_TRUE(mixer.FadeOut(*paused));
                ASSERT_TRUE(mixer.Attach(paused.get()));
            }
            mixer.Mix(heard.data(), kBlockFrames, now);
            // Every sample of both sides must match the reference within one unit, so no fade and
            // no gap is heard.
            for (size_t i = 0; i < kBlockFrames * 2; ++i)
                ASSERT_NEAR(heard[i], expected[i], 1) << "block " << b << ", sample " << i;
        }
        reference.Detach(steady.get());
        mixer.Detach(paused.get());
    }
}

TEST(MixerFade, TheFadeOutlivesAStoppedAndFreedChannel) {
    sound::Mixer mixer(kOutputRate);
    auto channel = DecodedChannel(1, kOutputRate, kLengthFrames, [](uint64_t) { return kLoud; });
    // A second channel at 3000 keeps playing, so the fade is heard added on top of it.
    auto other = DecodedChannel(2, kOutputRate, kLengthFrames, [](uint64_t) { return int16_t{3000}; });
    ASSERT_TRUE(mixer.Attach(channel.get()));
    ASSERT_TRUE(mixer.Attach(other.get()));
    MixBlock(mixer);
    ASSERT_TRUE(mixer.Detach(channel.get()));
    ASSERT_TRUE(mixer.FadeOut(*channel));
    // The channel is destroyed before the fade is mixed; the next Mix must play the fade without
    // it.
    channel.reset();
    // Added to what still plays.
    const std::vector<int> heard = MixBlock(mixer);
    // The sum of the steady 3000 and kLoud fading out.
    for (size_t i = 0; i < kFade; ++i)
        EXPECT_NEAR(heard[i], 3000 + kLoud * static_cast<double>(kFade - 1 - i) / kFade, 1.0) << i;
    // After the fade only the other channel is left.
    for (size_t i = kFade; i < kBlockFrames; ++i) ASSERT_EQ(heard[i], 3000) << "frame " << i;
    mixer.Detach(other.get());
}

TEST(MixerFade, NothingFadesThatWasNotBeingHeard) {
    // For a channel that was not being heard: FadeOut refuses, nothing is pending and the next
    // block is silent.
    const auto nothingFades = [](sound::Mixer& mixer, sound::Channel& channel) {
        EXPECT_FALSE(mixer.FadeOut(channel));
        EXPECT_FALSE(mixer.AnyFadePending());
        for (const int sample : MixBlock(mixer)) ASSERT_EQ(sample, 0);
    };
    {
        // Never mixed, so never heard.
        SCOPED_TRACE("attached, not mixed yet");
        sound::Mixer mixer(kOutputRate);
        auto channel = DecodedChannel(1, kOutputRate, kLengthFrames, [](uint64_t) { return kLoud; });
        ASSERT_TRUE(mixer.Attach(channel.get()));
        ASSERT_TRUE(mixer.Detach(channel.get()));
        nothingFades(mixer, *channel);
    }
    {
        // After the fade is played, resumed and paused again before a block is mixed: nothing new
        // was heard, so there is nothing to fade.
        SCOPED_TRACE("resumed after a fade, paused again before mixed");
        sound::Mixer mixer(kOutputRate);
        auto channel = DecodedChannel(1, kOutputRate, kLengthFrames, [](uint64_t) { return kLoud; });
        ASSERT_TRUE(mixer.Attach(channel.get()));
        MixBlock(mixer);
        ASSERT_TRUE(mixer.Detach(channel.get()));
        ASSERT_TRUE(mixer.FadeOut(*channel));
        MixBlock(mixer);
        ASSERT_TRUE(mixer.Attach(channel.get()));
        ASSERT_TRUE(mixer.Detach(channel.get()));
        nothingFades(mixer, *channel);
        // It still fades in when it plays at last.
        ASSERT_TRUE(mixer.Attach(channel.get()));
        const std::vector<int> resumed = MixBlock(mixer);
        // It starts near silence, showing the fade-in was still due.
        EXPECT_LT(resumed[0], kLoud / 100);
        EXPECT_EQ(resumed[kFade], kLoud);
        mixer.Detach(channel.get());
    }
    {
        SCOPED_TRACE("mixed to its end");
        sound::Mixer mixer(kOutputRate);
        // 3000 frames fit in one block, so a single Mix reaches the end.
        auto channel = DecodedChannel(1, kOutputRate, 3000, [](uint64_t) { return kLoud; });
        ASSERT_TRUE(mixer.Attach(channel.get()));
        MixBlock(mixer);
        ASSERT_TRUE(channel->ended.load());
        ASSERT_TRUE(mixer.Detach(channel.get()));
        nothingFades(mixer, *channel);
    }
}

}  // namespace

namespace {

// Nanoseconds since the clock's epoch, the form holdAt and requestDue are stored in.
int64_t Ns(sound::HeardLevels::Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The moment chunk `chunk` of a block heard from `start` is heard.
sound::HeardLevels::Clock::time_point ChunkHeardAt(sound::HeardLevels::Clock::time_point start,
                                                   size_t chunk) {
    // Chunk c starts c * kFade output frames into the block; at 44100 Hz that is c * kFade * 1e9 /
    // 44100 ns.
    return start + std::chrono::nanoseconds(static_cast<int64_t>(chunk * kFade * 1'000'000'000 / kOutputRate));
}

TEST(MixerFade, APauseDueInsideABlockIsHeardFromItsChunkAndKeepsThePlace) {
    for (const int rate : kRates) {
        // The first chunk, a middle one and chunk 31.
        for (const size_t dueChunk : {size_t{0}, size_t{5}, size_t{31}}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, chunk " << dueChunk);
            const std::vector<int> reference = Uninterrupted(rate, 3);
            sound::Mixer mixer(kOutputRate);
            auto channel = DecodedChannel(1, rate, kLengthFrames, Counting);
            ASSERT_TRUE(mixer.Attach(channel.get()));
            const auto start = sound::HeardLevels::Clock::now();
            std::vector<int16_t> block(kBlockFrames * 2);
            // Block one plays uninterrupted and is heard from start.
            mixer.Mix(block.data(), kBlockFrames, start);
            const uint64_t before = channel->position.load();
            // Due a little after the chunk's start: it is heard from the next chunk on.
            const auto next = start + std::chrono::nanoseconds(
                                          static_cast<int64_t>(kBlockFrames * 1'000'000'000ull / kOutputRate));
            // The hold is due 1 µs before chunk dueChunk is heard; the fade must start on that
            // chunk's first frame. For chunk 0 that moment lies just before the block.
            channel->holdAt.store(Ns(ChunkHeardAt(next, dueChunk)) - 1000);
            mixer.Mix(block.data(), kBlockFrames, next);
            // The mixer marks the hold as carried out within this block.
            ASSERT_TRUE(channel->holdDone.load());
            const size_t from = dueChunk * kFade;
            for (size_t i = 0; i < from; ++i)
                ASSERT_EQ(block[2 * i], reference[kBlockFrames + i]) << "frame " << i;
            for (size_t i = 0; i < kFade; ++i) {
                const double faded = reference[kBlockFrames + from + i] *
                                     static_cast<double>(kFade - 1 - i) / kFade;
                ASSERT_NEAR(block[2 * (from + i)], faded, 1.0) << "frame " << from + i;
            }
            for (size_t i = from + kFade; i < kBlockFrames; ++i) ASSERT_EQ(block[2 * i], 0) << i;
            // Held: nothing more is consumed, and it comes back fading in from where it stopped.
            const uint64_t held = channel->position.load();
            // The position moved by the frames mixed before the hold.
            EXPECT_GE(held, before);
            mixer.Mix(block.data(), kBlockFrames, next);
            // Held, a further block consumes no frames.
            EXPECT_EQ(channel->position.load(), held);
            ASSERT_TRUE(mixer.Detach(channel.get()));
            // Detach and attach resume the held channel.
            ASSERT_TRUE(mixer.Attach(channel.get()));
            const std::vector<int> resumed = MixBlock(mixer);
            for (size_t i = 0; i < kFade; ++i)
                EXPECT_NEAR(resumed[i], reference[kBlockFrames + from + i] * static_cast<double>(i + 1) / kFade,
                            1.0) << i;
            // After the fade-in it goes on from the frame after the faded ones.
            EXPECT_EQ(resumed[kFade], reference[kBlockFrames + from + kFade]);
            mixer.Detach(channel.get());
        }
    }
}

TEST(MixerFade, ARequestIsAppliedInTheChunkHeardWhenItIsDue) {
    // Chunk 9 of the first block.
    constexpr size_t kDueChunk = 9;
    sound::Mixer mixer(kOutputRate);
    auto channel = DecodedChannel(1, kOutputRate, kLengthFrames, [](uint64_t) { return kLoud; });
    const auto start = sound::HeardLevels::Clock::now();
    // The test expects volume 50 to halve the level and generation 1 to be recorded as applied.
    const sound::AttributeRequest half{1, 0, 50};
    // Due when chunk kDueChunk of the block mixed at start is heard.
    channel->requestDue[sound::AttrVolume].store(Ns(ChunkHeardAt(start, kDueChunk)));
    channel->requests[sound::AttrVolume].store(half.Pack());
    ASSERT_TRUE(mixer.Attach(channel.get()));
    std::vector<int16_t> block(kBlockFrames * 2);
    mixer.Mix(block.data(), kBlockFrames, start);
    for (size_t i = 0; i < kBlockFrames; ++i)
        ASSERT_EQ(block[2 * i], i < kDueChunk * kFade ? kLoud : kLoud / 2) << "frame " << i;
    // The request is marked applied within the block.
    EXPECT_EQ(channel->appliedGeneration[sound::AttrVolume].load(), 1u);
    mixer.Detach(channel.get());
}

}  // namespace
