// Levels stamped with when they are heard: the slots, and the mixer stamping them.
// The mixer stamps them from the time its output gives, on a made-up clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/sound/Channel.h"
#include "platform/sound/HeardLevels.h"
#include "platform/sound/Mixer.h"
#include "FunctionDecoder.h"

namespace {

using sound::HeardLevels;
using Clock = HeardLevels::Clock;
using Otherwise = HeardLevels::Otherwise;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr uint32_t Level(uint32_t left, uint32_t right) { return left | (right << 16); }

// A moment whose 100-us tick count is `ticks` (modulo 2^32 it is what the slots keep).
Clock::time_point AtTicks(int64_t ticks) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(HeardLevels::Ticks(ticks)));
}

constexpr auto kChunk = microseconds(5000);
constexpr auto kWindow = microseconds(20000);  // four chunks

// Chunks heard one after another from `start`, one level each.
void RecordRun(HeardLevels& levels, Clock::time_point start, const std::vector<uint32_t>& run) {
    for (size_t i = 0; i < run.size(); ++i) levels.Record(run[i], start + kChunk * static_cast<int>(i));
}

TEST(HeardLevels, StepStartIsTheLastMultipleOfTheStepAtOrBeforeNow) {
    struct Case {
        int64_t nowTicks;
        int64_t stepTicks;
        int64_t expectedTicks;
    };
    const Case cases[] = {
        {1'000'000, 200, 1'000'000},  // on a step start
        {1'000'199, 200, 1'000'000},  // the last tick of a step
        {1'000'200, 200, 1'000'200},  // the next step
        {1'000'123, 1, 1'000'123},    // a one-tick step changes nothing
        {1'000'123, 0, 1'000'123},    // no step: now itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nowTicks);
        const auto step = std::chrono::duration_cast<Clock::duration>(HeardLevels::Ticks(c.stepTicks));
        EXPECT_EQ(HeardLevels::StepStart(AtTicks(c.nowTicks), step), AtTicks(c.expectedTicks));
    }
    // Any moment within one step reads the same window, so the same level.
    HeardLevels levels;
    RecordRun(levels, AtTicks(1'000'000), {Level(10, 10), Level(900, 900), Level(20, 20),
                                           Level(30, 30), Level(40, 40), Level(50, 50)});
    const auto window = std::chrono::duration_cast<Clock::duration>(kWindow);
    const uint32_t first = levels.PeakAt(HeardLevels::StepStart(AtTicks(1'000'200), window),
                                         window, Otherwise::Nearest);
    for (int64_t t = 1'000'200; t < 1'000'400; t += 17) {
        EXPECT_EQ(levels.PeakAt(HeardLevels::StepStart(AtTicks(t), window), window,
                                Otherwise::Nearest),
                  first);
    }
    EXPECT_EQ(first, Level(900, 900));
}

TEST(HeardLevels, PeakOfEachSideOverTheChunksHeardWithinTheWindow) {
    const Clock::time_point start = AtTicks(1'000'000);
    HeardLevels levels;
    // Chunk i starts to be heard at start + 5 ms * i.
    RecordRun(levels, start,
              {Level(100, 100), Level(9000, 10), Level(10, 7000), Level(300, 300), Level(200, 200),
               Level(50, 60), Level(40, 30), Level(20, 20), Level(5, 5)});
    struct Case {
        microseconds at;  // after start
        Otherwise otherwise;
        uint32_t expected;
    };
    const Case cases[] = {
        // Chunks 0..3 started within the last 20 ms: left from chunk 1, right from chunk 2.
        {microseconds(15000), Otherwise::Nearest, Level(9000, 7000)},
        // Chunk 4 just started: chunks 1..4.
        {microseconds(20000), Otherwise::Nearest, Level(9000, 7000)},
        // Chunk 1 fell out of the window; chunk 2 has not yet.
        {microseconds(25000), Otherwise::Nearest, Level(300, 7000)},
        {microseconds(29900), Otherwise::Nearest, Level(300, 7000)},
        {microseconds(30000), Otherwise::Nearest, Level(300, 300)},
        // The last four chunks, in either mode.
        {microseconds(40000), Otherwise::Upcoming, Level(50, 60)},
        // Chunk 0 only, the instant it starts.
        {microseconds(0), Otherwise::Upcoming, Level(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.count() << " us");
        EXPECT_EQ(levels.PeakAt(start + c.at, kWindow, c.otherwise), c.expected);
    }
}

TEST(HeardLevels, OutsideTheRecordedSpanTheNearestOrTheNextChunkStandsIn) {
    const Clock::time_point start = AtTicks(5'000'000);
    HeardLevels levels;
    RecordRun(levels, start, {Level(1111, 2222), Level(3000, 3000), Level(4444, 5555)});
    struct Case {
        microseconds at;
        Otherwise otherwise;
        uint32_t expected;
    };
    const Case cases[] = {
        // Nothing heard yet: the first chunk, whichever way.
        {microseconds(-100000), Otherwise::Nearest, Level(1111, 2222)},
        {microseconds(-100), Otherwise::Upcoming, Level(1111, 2222)},
        // All heard long ago: the last one, or nothing once only upcoming chunks count.
        {microseconds(500000), Otherwise::Nearest, Level(4444, 5555)},
        {microseconds(500000), Otherwise::Upcoming, 0},
        // The last chunk left the window a moment ago.
        {microseconds(30000), Otherwise::Upcoming, 0},
        {microseconds(29900), Otherwise::Upcoming, Level(4444, 5555)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.count() << " us");
        EXPECT_EQ(levels.PeakAt(start + c.at, kWindow, c.otherwise), c.expected);
    }
    const HeardLevels empty;
    EXPECT_EQ(empty.PeakAt(start, kWindow, Otherwise::Nearest), 0u);
    EXPECT_EQ(empty.PeakAt(start, kWindow, Otherwise::Upcoming), 0u);
}

TEST(HeardLevels, StampsAcrossTheWrapOfTheTickCounter) {
    // The counter passes 2^32 between the second and the third chunk.
    const Clock::time_point start = AtTicks((int64_t{1} << 32) - 80);
    HeardLevels levels;
    RecordRun(levels, start, {Level(10, 10), Level(20, 20), Level(30000, 30000), Level(40, 40)});
    EXPECT_EQ(levels.PeakAt(start + microseconds(10000), kWindow, Otherwise::Nearest),
              Level(30000, 30000));
    EXPECT_EQ(levels.PeakAt(start + microseconds(5000), kWindow, Otherwise::Nearest), Level(20, 20));
    // Well after the wrap: everything is in the past, nothing upcoming.
    EXPECT_EQ(levels.PeakAt(start + milliseconds(1000), kWindow, Otherwise::Upcoming), 0u);
    EXPECT_EQ(levels.PeakAt(start + milliseconds(1000), kWindow, Otherwise::Nearest), Level(40, 40));
}

TEST(HeardLevels, TheOldestChunksGiveWayToNewOnes) {
    const Clock::time_point start = AtTicks(9'000'000);
    HeardLevels levels;
    std::vector<uint32_t> run(HeardLevels::kSlots + 10, Level(500, 500));
    run[0] = Level(32768, 32768);  // overwritten by chunk kSlots
    RecordRun(levels, start, run);
    // At chunk 0's time the earliest chunk kept (chunk 10) is the nearest.
    EXPECT_EQ(levels.PeakAt(start, kWindow, Otherwise::Nearest), Level(500, 500));
}

class MixerStampsTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;
    static constexpr size_t kDeviceFrames = 8192;
    static constexpr uint64_t kQuietFrames = 4096;  // 16 chunks of 256 frames
    static constexpr uint64_t kLengthFrames = 12000;
    // A stereo step: quiet frames at +-1000, then loud ones at +-20000.
    static int16_t QuietThenLoud(uint64_t frame) { return frame < kQuietFrames ? 1000 : 20000; }

    void SetUp() override {
        std::lock_guard lock(channel_.decodeMutex);
        channel_.EnsureRing(1.0);
        channel_.FillRing(channel_.ring.Capacity());
        ASSERT_TRUE(mixer_.Attach(&channel_));
    }
    void TearDown() override { mixer_.Detach(&channel_); }

    // When the chunk starting at output frame `frame` of the first block starts to be heard.
    Clock::time_point HeardAtFrame(uint64_t frame) const {
        return heardAt_ + std::chrono::nanoseconds(static_cast<int64_t>(frame * 1'000'000'000 / kRate));
    }
    uint32_t LeftAt(Clock::time_point now, Otherwise otherwise) const {
        return channel_.levels.PeakAt(now, kWindow, otherwise) & 0xFFFF;
    }

    static constexpr auto kWindow =
        std::chrono::nanoseconds(4 * sound::Mixer::kChunkFrames * 1'000'000'000 / kRate);
    sound::Mixer mixer_{kRate};
    sound::Channel channel_{1, sound::DecoderKind::Stream, 0,
                            std::make_unique<FunctionDecoder>(kRate, kLengthFrames, QuietThenLoud)};
    // The block is mixed at `mixedAt` and the output says it is heard 186 ms later.
    const Clock::time_point mixedAt_ = AtTicks(2'000'000);
    const Clock::time_point heardAt_ = mixedAt_ + milliseconds(186);
    std::vector<int16_t> out_ = std::vector<int16_t>(kDeviceFrames * 2);
};

TEST_F(MixerStampsTest, TheStepShowsWhenItIsHeardNotWhenItIsMixed) {
    mixer_.Mix(out_.data(), kDeviceFrames, heardAt_);
    // The whole step has been mixed (and the rest fits in the next block)...
    EXPECT_TRUE(channel_.endsSoon.load());
    EXPECT_EQ(out_[2 * kQuietFrames], 20000);
    // ...but right after mixing, and until the step reaches the ear, the meter is quiet.
    struct Case {
        Clock::time_point now;
        uint32_t left;
    };
    const Case cases[] = {
        {mixedAt_, 1000},
        {HeardAtFrame(0), 1000},
        {HeardAtFrame(kQuietFrames) - microseconds(200), 1000},
        {HeardAtFrame(kQuietFrames), 20000},
        {HeardAtFrame(kDeviceFrames - 1), 20000},
    };
    for (const Case& c : cases) {
        const auto after = std::chrono::duration_cast<microseconds>(c.now - mixedAt_);
        SCOPED_TRACE(testing::Message() << after.count() << " us after mixing");
        EXPECT_EQ(LeftAt(c.now, Otherwise::Nearest), c.left);
    }
}

TEST_F(MixerStampsTest, TheTailOfAnEndedChannelIsShownUntilHeard) {
    mixer_.Mix(out_.data(), kDeviceFrames, heardAt_);
    // The next block takes the rest: 3808 frames, then the end.
    const Clock::time_point secondHeardAt = HeardAtFrame(kDeviceFrames);
    mixer_.Mix(out_.data(), kDeviceFrames, secondHeardAt);
    ASSERT_TRUE(channel_.ended.load());
    EXPECT_EQ(channel_.position.load(), kLengthFrames);
    const auto tailEnd = HeardAtFrame(kLengthFrames);
    // Mixed to its end, the channel is still heard: its last chunks stand until they pass.
    EXPECT_EQ(LeftAt(mixedAt_ + milliseconds(200), Otherwise::Upcoming), 1000u);
    EXPECT_EQ(LeftAt(HeardAtFrame(kDeviceFrames) + milliseconds(50), Otherwise::Upcoming), 20000u);
    EXPECT_EQ(LeftAt(tailEnd - milliseconds(1), Otherwise::Upcoming), 20000u);
    EXPECT_EQ(LeftAt(tailEnd + kWindow, Otherwise::Upcoming), 0u);
}

}  // namespace
