// The audio library on a PulseAudio server, as a desktop user has it: what the server plays.
// A private server with a null sink stands in for the user's; its monitor is recorded. The
// library plays through a stream of its own there, lets the stream go while nothing plays and
// takes a new one on play, and the stream holds no more than a control may wait behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "SoundCapture.h"
#include "SoundTestSupport.h"
#include "support/PulseSession.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr double kLeftHz = 440;
constexpr double kRightHz = 660;
constexpr double kAmplitude = 12000;
constexpr uint32_t kToneFrames = kRate * 20;
constexpr char kApplication[] = "Vesk";
// A control is heard within 60 ms: what the stream holds, and one request of the server
// (about 9 ms) that the change may wait for, must stay under it.
constexpr auto kMostHeld = 51ms;

// One side of recorded stereo frames.
struct Side {
    double rms = 0;
    double hz = 0;  // from the upward zero crossings
};

Side Measure(const std::vector<int16_t>& samples, int side) {
    const size_t frames = samples.size() / 2;
    double sum = 0;
    int crossings = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double v = samples[2 * i + side];
        sum += v * v;
        if (i > 0 && samples[2 * (i - 1) + side] < 0 && v >= 0) ++crossings;
    }
    if (frames == 0) return {};
    return {std::sqrt(sum / static_cast<double>(frames)),
            crossings * static_cast<double>(kRate) / static_cast<double>(frames)};
}

std::vector<testsupport::PulseStream> OurStreams(const testsupport::PulseSession& pulse) {
    std::vector<testsupport::PulseStream> ours;
    for (const auto& stream : pulse.Streams())
        if (stream.application == kApplication) ours.push_back(stream);
    return ours;
}

class SoundPulse : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pulse.Ready()) GTEST_SKIP() << "no PulseAudio server could be started";
        WriteStereoWav(tone, kRate, kToneFrames, [](uint32_t i) {
            const double t = static_cast<double>(i) / kRate;
            return std::pair<int16_t, int16_t>(
                static_cast<int16_t>(kAmplitude * std::sin(2 * M_PI * kLeftHz * t)),
                static_cast<int16_t>(kAmplitude * std::sin(2 * M_PI * kRightHz * t)));
        });
        ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
        initialised = true;
    }
    void TearDown() override {
        if (initialised) BASS_Free();
    }

    // The tone as recorded from the server, each side checked against what the file holds.
    // A null sink left without streams renders ahead by up to its longest latency (2 s), so
    // a stream made then is heard once that has run out; hardware sinks take it back at once.
    void ExpectToneHeard(const char* when) {
        const auto giveUp = std::chrono::steady_clock::now() + 4s;
        while (Measure(pulse.Record(200ms), 0).rms < kAmplitude / 4 &&
               std::chrono::steady_clock::now() < giveUp) {
        }
        const std::vector<int16_t> heard = pulse.Record(600ms);
        ASSERT_GT(heard.size(), size_t{kRate / 2}) << when;
        const Side left = Measure(heard, 0);
        const Side right = Measure(heard, 1);
        const double rms = kAmplitude / std::sqrt(2.0);
        EXPECT_NEAR(left.rms, rms, rms * 0.1) << when;
        EXPECT_NEAR(right.rms, rms, rms * 0.1) << when;
        EXPECT_NEAR(left.hz, kLeftHz, 15) << when;
        EXPECT_NEAR(right.hz, kRightHz, 15) << when;
    }

    testsupport::PulseSession pulse;
    ScratchFolder folder;
    const std::string tone = folder.Path() + "/tone.wav";
    bool initialised = false;
};

TEST_F(SoundPulse, PlaysThroughAStreamOfItsOwnThatHoldsLessThanAControlMayWait) {
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, tone.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return OurStreams(pulse).size() == 1; }, 3000ms));
    ExpectToneHeard("playing");
    const auto ours = OurStreams(pulse);
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_FALSE(ours[0].corked);
    EXPECT_LE(ours[0].bufferLatency + ours[0].sinkLatency, kMostHeld)
        << "buffer " << ours[0].bufferLatency.count() << " us, sink "
        << ours[0].sinkLatency.count() << " us";
}

TEST_F(SoundPulse, LetsItsStreamGoWhileNothingPlaysAndPlaysOnWhereItPaused) {
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, tone.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return OurStreams(pulse).size() == 1; }, 3000ms));
    ASSERT_TRUE(BASS_ChannelPause(stream));
    const QWORD pausedAt = BASS_ChannelGetPosition(stream);
    EXPECT_TRUE(WaitUntil([&] { return OurStreams(pulse).empty(); }, 5000ms))
        << "a stream is left on the server while nothing plays";
    const std::vector<int16_t> quiet = pulse.Record(300ms);
    EXPECT_LT(Measure(quiet, 0).rms, 1.0);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), pausedAt);

    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return OurStreams(pulse).size() == 1; }, 3000ms));
    ExpectToneHeard("played again");
    EXPECT_GT(BASS_ChannelGetPosition(stream), pausedAt);
}

}  // namespace
