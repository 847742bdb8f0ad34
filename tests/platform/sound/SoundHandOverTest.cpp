// The mixer handing over from a channel at its end to the next one, without a gap.
// The end shows ahead of the last frame, and the next channel starts on the frame after the last one of
// the ending channel, whatever the rates and the block size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "FunctionDecoder.h"
#include "platform/sound/Channel.h"
#include "platform/sound/Mixer.h"

namespace {

constexpr int kOutputRate = 44100;
constexpr int16_t kFirstValue = 1000;

struct HandOverCase {
    int firstRate;
    uint64_t firstFrames;
    size_t blockFrames;
};

TEST(MixerHandOver, TheNextChannelStartsOnTheFrameAfterTheEndingOne) {
    const HandOverCase cases[] = {
        {44100, 12000, 8192},  // ends in the second block
        {44100, 8192 + 100, 8192},
        {22050, 7000, 8192},   // resampled: about 14000 output frames
        {48000, 20000, 8192},
        {44100, 3000, 1024},   // the null output's block
        {32000, 2500, 1024},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstRate << " Hz, " << c.firstFrames << " frames, blocks of "
                                        << c.blockFrames);
        sound::Mixer mixer(kOutputRate);
        auto first = DecodedChannel(1, c.firstRate, c.firstFrames, [](uint64_t) { return kFirstValue; });
        // The next track's left sample tells its frames apart: 2000 + frame.
        auto next = DecodedChannel(2, kOutputRate, 100000,
                                   [](uint64_t f) { return static_cast<int16_t>(f % 30000 + 2000); });
        ASSERT_TRUE(mixer.Attach(first.get()));
        std::vector<int16_t> heard;
        std::vector<int16_t> block(c.blockFrames * 2);
        auto now = sound::HeardLevels::Clock::now();
        const auto mixBlock = [&] {
            mixer.Mix(block.data(), c.blockFrames, now);
            now += std::chrono::milliseconds(50);
            for (size_t i = 0; i < c.blockFrames; ++i) heard.push_back(block[2 * i]);
        };
        // Until the end shows, which must come before the last frame is mixed.
        int blocks = 0;
        while (!first->endsSoon.load() && blocks < 100) {
            ASSERT_FALSE(first->ended.load());
            mixBlock();
            ++blocks;
        }
        ASSERT_TRUE(first->endsSoon.load());
        EXPECT_FALSE(first->ended.load());
        EXPECT_EQ(first->position.load(), c.firstFrames);
        // The player starts the next one now.
        next->mix.followsEnding = true;
        ASSERT_TRUE(mixer.Attach(next.get()));
        // The end shows up to kEndNoticeFrames (or a block) ahead: mixed on until it is reached.
        const size_t noticeBlocks =
            (std::max(sound::Mixer::kEndNoticeFrames, c.blockFrames) + c.blockFrames - 1) / c.blockFrames;
        for (size_t b = 0; b <= noticeBlocks && !first->ended.load(); ++b) mixBlock();
        mixBlock();
        EXPECT_TRUE(first->ended.load());
        // First's frames, then the next one's from its first frame on, not one frame between.
        size_t i = 0;
        while (i < heard.size() && heard[i] == kFirstValue) ++i;
        const double expectedFirst =
            static_cast<double>(c.firstFrames) * kOutputRate / c.firstRate;
        EXPECT_NEAR(static_cast<double>(i), expectedFirst, 2.0);
        ASSERT_LT(i, heard.size());
        for (int16_t expected = 2000; i < heard.size(); ++i, ++expected)
            ASSERT_EQ(heard[i], expected) << "output frame " << i;
        mixer.Detach(first.get());
        mixer.Detach(next.get());
    }
}

TEST(MixerHandOver, AFollowerStartsAtOnceWhenTheEndingChannelIsTakenAway) {
    sound::Mixer mixer(kOutputRate);
    auto first = DecodedChannel(1, kOutputRate, 10000, [](uint64_t) { return kFirstValue; });
    auto next = DecodedChannel(2, kOutputRate, 10000, [](uint64_t) { return int16_t{3000}; });
    std::vector<int16_t> block(8192 * 2);
    ASSERT_TRUE(mixer.Attach(first.get()));
    mixer.Mix(block.data(), 8192, sound::HeardLevels::Clock::now());
    ASSERT_TRUE(first->endsSoon.load());
    next->mix.followsEnding = true;
    ASSERT_TRUE(mixer.Attach(next.get()));
    // Freed or sought away before its rest was mixed: nothing to wait for.
    ASSERT_TRUE(mixer.Detach(first.get()));
    mixer.Mix(block.data(), 8192, sound::HeardLevels::Clock::now());
    EXPECT_EQ(block[0], 3000);
    EXPECT_EQ(block[2 * 8191], 3000);
    EXPECT_FALSE(next->mix.followsEnding);
    mixer.Detach(next.get());
}

}  // namespace
