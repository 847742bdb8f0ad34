// Tests of the mixer's stages over all attached channels, on channels decoded by hand.
// Which still sound, adding them up with followers starting where ending ones stop, and
// marking ends.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "FunctionDecoder.h"
#include "platform/sound/ChannelSetStages.h"

namespace {

using namespace sound;
using namespace sound::mixing;

constexpr int kOutputRate = 44100;
constexpr size_t kChunk = 256;
// kChunk is the number of frames mixed per AccumulateChannels call in these tests; kBlock is the
// block size that MarkEndsSoon checks a channel's rest against.
constexpr size_t kBlock = 8192;

// Every frame decodes to value; as the gain test shows, the right sample comes out as its
// negation.
std::unique_ptr<Channel> Constant(DWORD handle, uint64_t frames, int16_t value,
                                  int rate = kOutputRate) {
    return DecodedChannel(handle, rate, frames, [value](uint64_t) { return value; });
}

// Left samples of an interleaved float chunk.
std::vector<float> LeftOf(const std::vector<float>& acc) {
    std::vector<float> left(acc.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = acc[2 * i];
    return left;
}

// Counts channels that have not ended. sole is the last such channel in list order (index 2 when
// all sound, 1 when the last has ended) and is null only when none sound. A follower counts only
// while it has not ended.
TEST(ChannelSetStages, CountingSkipsEndedChannelsAndNotesFollowers) {
    struct Case {
        const char* what;
        std::array<bool, 3> ended, follows;
        size_t count;
        int sole;  // index, -1 for none
        bool anyFollowing;
    };
    const Case cases[] = {
        {"all sound", {false, false, false}, {false, false, false}, 3, 2, false},
        {"the last ended", {false, false, true}, {false, false, false}, 2, 1, false},
        {"one alone", {true, false, true}, {false, false, false}, 1, 1, false},
        {"none left", {true, true, true}, {false, false, false}, 0, -1, false},
        {"one follows", {false, false, false}, {false, true, false}, 3, 2, true},
        {"an ended follower is no follower", {false, true, false}, {false, true, false}, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<Channel>> owned;
        std::vector<Channel*> attached;
        for (size_t i = 0; i < 3; ++i) {
            owned.push_back(Constant(static_cast<DWORD>(i + 1), 1000, 100));
            owned.back()->ended.store(c.ended[i]);
            owned.back()->mix.followsEnding = c.follows[i];
            attached.push_back(owned.back().get());
        }
        const SoundingChannels sounding = CountSounding(attached.data(), attached.size());
        EXPECT_EQ(sounding.count, c.count);
        EXPECT_EQ(sounding.sole, c.sole < 0 ? nullptr : attached[static_cast<size_t>(c.sole)]);
        EXPECT_EQ(sounding.anyFollowing, c.anyFollowing);
    }
}

// A volume of 50 halves the quiet channel's 100 to 50, so each left sample is 50 + 1000 = 1050 and
// each right one is -1050; false means no channel ran short, and both positions advance by the
// whole chunk.
TEST(ChannelSetStages, ChannelsAddUpAtTheirGains) {
    auto quiet = Constant(1, 10000, 100);
    auto loud = Constant(2, 10000, 1000);
    quiet->mix.attributes[AttrVolume].value = 50;
    Channel* attached[] = {quiet.get(), loud.get()};
    std::vector<float> acc(2 * kChunk, 0.0f);
    EXPECT_FALSE(AccumulateChannels(attached, 2, acc.data(), kChunk, kOutputRate,
                                    HeardLevels::Clock::now()));
    for (size_t f = 0; f < kChunk; ++f) {
        ASSERT_FLOAT_EQ(acc[2 * f], 1050.0f) << f;
        ASSERT_FLOAT_EQ(acc[2 * f + 1], -1050.0f) << f;
    }
    EXPECT_EQ(quiet->position.load(), kChunk);
    EXPECT_EQ(loud->position.load(), kChunk);
}

TEST(ChannelSetStages, AFollowerStartsOnTheFrameAfterTheLastEndingChannelStops) {
    constexpr int16_t kEnding = 100, kNext = 500;
    struct Ending {
        int rate;
        uint64_t frames;
    };
    struct Case {
        const char* what;
        std::vector<Ending> ending;
        size_t nextStartsAt;
    };
    // In the resampled case, output frame f reads source position f/2: f = 97 is 48.5, between
    // frames 48 and 49, while f = 98 would need frame 50, which the 50-frame channel lacks, so the
    // follower starts at 98.
    const Case cases[] = {
        {"same rate", {{44100, 100}}, 100},
        // Half the rate: frame pairs 0..49 interpolated at half steps up to 48.5.
        {"resampled", {{22050, 50}}, 98},
        {"the later of two", {{44100, 60}, {44100, 100}}, 100},
        {"the later of two, listed first", {{44100, 170}, {44100, 30}}, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<Channel>> owned;
        std::vector<Channel*> attached;
        for (const Ending& e : c.ending) {
            owned.push_back(Constant(static_cast<DWORD>(owned.size() + 1), e.frames, kEnding, e.rate));
            owned.back()->endsSoon.store(true);
            attached.push_back(owned.back().get());
        }
        auto next = Constant(9, 10000, kNext);
        next->mix.followsEnding = true;
        // Listed first: it still waits for the channels after it.
        attached.insert(attached.begin(), next.get());
        std::vector<float> acc(2 * kChunk, 0.0f);
        EXPECT_FALSE(AccumulateChannels(attached.data(), attached.size(), acc.data(), kChunk,
                                        kOutputRate, HeardLevels::Clock::now()));
        for (const auto& channel : owned) EXPECT_TRUE(channel->ended.load());
        EXPECT_FALSE(next->mix.followsEnding);
        // The follower has played from its start frame to the end of the chunk, so its position is
        // 256 minus that frame, for example 156 in the same-rate case.
        EXPECT_EQ(next->position.load(), kChunk - c.nextStartsAt);
        const std::vector<float> left = LeftOf(acc);
        for (size_t f = 0; f < kChunk; ++f) {
            // Where two ending channels overlap they add up.
            float ending = 0;
            for (size_t k = 0; k < c.ending.size(); ++k) {
                const Channel& channel = *owned[k];
                // A same-rate channel is heard for its own length; the single resampled case is
                // heard up to the follower's start, as traced above.
                const bool heard = c.ending[k].rate == kOutputRate ? f < channel.lengthFrames
                                                                   : f < c.nextStartsAt;
                if (heard) ending += kEnding;
            }
            const float expected = ending + (f >= c.nextStartsAt ? kNext : 0.0f);
            ASSERT_FLOAT_EQ(left[f], expected) << "frame " << f;
        }
    }
}

// The ending channel has 1000 frames, more than the 256-frame chunk, so it does not end; the
// follower keeps its flag, stays at position 0 and adds nothing, leaving 100 in every left sample.
TEST(ChannelSetStages, AFollowerWaitsWhileAChannelIsStillEnding) {
    auto ending = Constant(1, 1000, 100);
    ending->endsSoon.store(true);
    auto next = Constant(2, 10000, 500);
    next->mix.followsEnding = true;
    Channel* attached[] = {ending.get(), next.get()};
    std::vector<float> acc(2 * kChunk, 0.0f);
    AccumulateChannels(attached, 2, acc.data(), kChunk, kOutputRate, HeardLevels::Clock::now());
    EXPECT_FALSE(ending->ended.load());
    EXPECT_TRUE(next->mix.followsEnding);
    EXPECT_EQ(next->position.load(), 0u);
    for (size_t f = 0; f < kChunk; ++f) ASSERT_FLOAT_EQ(acc[2 * f], 100.0f) << f;
}

// The 100-frame channel runs dry inside a 256-frame chunk. If its decoder has finished, that is
// its end and not starvation; if the decoder is behind, AccumulateChannels reports starvation and
// the channel is not marked ended.
TEST(ChannelSetStages, RunningOutBeforeTheDecoderEndsStarvesAndDoesNotEnd) {
    for (const bool decodeEnded : {true, false}) {
        SCOPED_TRACE(decodeEnded ? "decoded to the end" : "decoder late");
        auto channel = Constant(1, 100, 100);
        channel->decodeEnded.store(decodeEnded);
        auto other = Constant(2, 10000, 1);
        Channel* attached[] = {channel.get(), other.get()};
        std::vector<float> acc(2 * kChunk, 0.0f);
        const bool starved = AccumulateChannels(attached, 2, acc.data(), kChunk, kOutputRate,
                                                HeardLevels::Clock::now());
        EXPECT_EQ(starved, !decodeEnded);
        EXPECT_EQ(channel->ended.load(), decodeEnded);
    }
}

// The count is the 101 ring frames scaled to the output rate, rounded down, plus one: 101 + 1 =
// 102 at the same rate, 202 + 1 = 203 at half rate, and 50.5 rounded down to 50, plus 1 = 51 at
// double rate. A rate of 10 counts as 100, which is 441 output frames per ring frame. While still
// decoding, the count is UINT64_MAX.
TEST(ChannelSetStages, FramesLeftCountTheRingAtTheChannelsRate) {
    struct Case {
        const char* what;
        bool decodeEnded;
        double rate;
        uint64_t left;
    };
    // 100 frames in the ring, counted as 101 (look-ahead) plus a rounding frame.
    const Case cases[] = {
        {"still decoding", false, 44100, UINT64_MAX},
        {"same rate", true, 44100, 102},
        {"half rate", true, 22050, 203},
        {"double rate", true, 88200, 51},
        {"below the lowest rate", true, 10, 101 * 441 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto channel = Constant(1, 100, 100);
        ASSERT_EQ(channel->ring.Readable(), 100u);
        channel->decodeEnded.store(c.decodeEnded);
        channel->mix.attributes[AttrFreq].value = c.rate;
        EXPECT_EQ(FramesLeftAfterDecoding(*channel, kOutputRate), c.left);
    }
}

// An end is marked when the counted rest fits the block: kBlock - 2 frames count as 8190 + 1 + 1 =
// 8192, which fits, while kBlock - 1 gives 8193. A channel that is still decoding, has a follower
// waiting or has already ended is not marked.
TEST(ChannelSetStages, AnEndIsMarkedWhenTheRestFitsInTheNextBlock) {
    struct Case {
        const char* what;
        uint64_t frames;
        bool decodeEnded, follows, ended;
        bool marked;
    };
    const Case cases[] = {
        {"a short rest", 100, true, false, false, true},
        {"the largest rest that fits", kBlock - 2, true, false, false, true},
        {"one frame more", kBlock - 1, true, false, false, false},
        {"still decoding", 100, false, false, false, false},
        {"a follower waiting", 100, true, true, false, false},
        {"already ended", 100, true, false, true, false},
    };
    constexpr uint64_t kMixedSoFar = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto channel = Constant(1, c.frames, 100);
        channel->decodeEnded.store(c.decodeEnded);
        channel->mix.followsEnding = c.follows;
        channel->ended.store(c.ended);
        // Position 7 is not the ring's count, so the boundary above depends on the ring alone;
        // marking sets the position to the channel's frame count, and an unmarked channel keeps 7.
        channel->position.store(kMixedSoFar);
        Channel* attached[] = {channel.get()};
        MarkEndsSoon(attached, 1, kBlock, kOutputRate);
        EXPECT_EQ(channel->endsSoon.load(), c.marked);
        EXPECT_EQ(channel->position.load(), c.marked ? c.frames : kMixedSoFar);
    }
}

}  // namespace
