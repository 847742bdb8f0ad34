// What a user hears when the controls are used.
// A pause sounds as the fade the player asks for before it, a resume as its slide back up,
// and every control is heard within 60 ms. While nothing plays the output hands nothing on,
// and what plays after a long silence is heard as soon.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "SoundCapture.h"
#include "SoundTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int16_t kLoud = 16000;
// What the player does: a pause slides the volume to 0 over 500 ms, waits 45 ms and pauses;
// a resume slides back over 500 ms and plays.
constexpr DWORD kSlideMs = 500;
constexpr auto kPauseFade = 45ms;
constexpr double kHeardWithinMs = 60;
constexpr double kEnvelopeToleranceMs = 10;
// The fade out of a pause and the fade in of a resume last one mixed chunk.
constexpr double kChunkMs = 256.0 * 1000.0 / kRate;
constexpr double kLevelTolerance = 0.03;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string LoudWav(const ScratchFolder& folder, double seconds) {
    const std::string path = folder.Path() + "/loud.wav";
    WriteStereoWav(path, kRate, static_cast<uint32_t>(seconds * kRate), [](uint32_t) {
        return std::pair<int16_t, int16_t>{kLoud, static_cast<int16_t>(-kLoud)};
    });
    return path;
}

double Envelope(const HeardFrame& f) { return static_cast<double>(f.left) / kLoud; }

// First index in [from, frames.size()) where `holds`; frames.size() when none.
template <typename Pred>
size_t FindFrom(const std::vector<HeardFrame>& frames, size_t from, Pred holds) {
    for (size_t i = from; i < frames.size(); ++i)
        if (holds(frames[i])) return i;
    return frames.size();
}

// How long after `asked` frame `index` is heard, less what a late output thread lost.
double HeardAfterMs(const Listener& listener, size_t index, Clock::time_point asked) {
    return Ms(listener.HeardAt(index) - asked - listener.LatenessAt(index));
}

// Every click is heard within 60 ms. Through SDL's disk driver the moment a block is written
// is seen through stdio (two blocks a write) and a reader thread on a shared machine, which
// places a block within about one block: there the clicks are heard within 60 ms at the
// median, and each within 60 ms and one block.
void ExpectHeardInTime(const Listener& listener, std::vector<double> heardMs) {
    ASSERT_FALSE(heardMs.empty());
    const double slack = listener.BlockSlackMs();
    for (const double ms : heardMs) EXPECT_LE(ms, kHeardWithinMs + slack);
    std::sort(heardMs.begin(), heardMs.end());
    EXPECT_LE(heardMs[heardMs.size() / 2], kHeardWithinMs);
}

// Each call is stamped just before it is made and just after it returns.
struct Cycle {
    Clock::time_point fadeAsked, fadeReturned, pauseAsked, pauseReturned, resumeAsked;
    // The volume the slide reached when the pause took effect, as the library reports it.
    DWORD reached = 0;
};

// Ten times what the player does to pause and resume a steady sound, then what was heard.
void PauseAndResumeTenTimes(Listener& listener, const ScratchFolder& folder) {
    ASSERT_TRUE(listener.Ready()) << BASS_ErrorGetCode();
    const DWORD h = BASS_StreamCreateFile(FALSE, LoudWav(folder, 14).c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(400ms);
    std::vector<Cycle> cycles;
    for (int c = 0; c < 10; ++c) {
        Cycle cycle;
        cycle.fadeAsked = Clock::now();
        ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 0, -101, kSlideMs));
        cycle.fadeReturned = Clock::now();
        std::this_thread::sleep_for(kPauseFade);
        cycle.pauseAsked = Clock::now();
        ASSERT_TRUE(BASS_ChannelPause(h));
        cycle.pauseReturned = Clock::now();
        ASSERT_TRUE(BASS_ChannelGetAttributes(h, nullptr, &cycle.reached, nullptr));
        // Paused for a while that falls differently on the output's blocks each time.
        std::this_thread::sleep_for(150ms + std::chrono::milliseconds(7 * c));
        cycle.resumeAsked = Clock::now();
        ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 100, 0, kSlideMs));
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        std::this_thread::sleep_for(800ms);
        cycles.push_back(cycle);
    }
    std::this_thread::sleep_for(300ms);
    const auto heard = listener.Frames();
    const auto msBetween = [&](size_t from, size_t to) {
        return (static_cast<double>(to) - static_cast<double>(from)) * 1000.0 / kRate;
    };
    size_t fullBefore = 0;  // where the sound was last back at full
    std::vector<double> heardMs;
    for (size_t c = 0; c < cycles.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "pause " << c + 1);
        const Cycle& cycle = cycles[c];
        const int64_t askedAt = listener.FrameAt(cycle.fadeAsked);
        ASSERT_GE(askedAt, 0);
        // Full until the fade is heard, within 60 ms of being asked for.
        const size_t fadeStart = FindFrom(heard, std::max(static_cast<size_t>(askedAt), fullBefore),
                                          [](auto& f) { return f.left < kLoud; });
        ASSERT_LT(fadeStart, heard.size());
        heardMs.push_back(HeardAfterMs(listener, fadeStart, cycle.fadeAsked));
        const size_t silent = FindFrom(heard, fadeStart, [](auto& f) { return f.left == 0; });
        ASSERT_LT(silent, heard.size());
        // The slide is heard for as long as the player waited before pausing, then the sound
        // fades away over one chunk. The wait the library saw shows in the volume the slide
        // reached (one step of volume is 5 ms of the slide); it lies between the calls' stamps
        // (a test thread the machine holds up between a stamp and its call moves that call).
        const double slid = (100.0 - cycle.reached) * kSlideMs / 100.0;
        EXPECT_NEAR(msBetween(fadeStart, silent), slid + kChunkMs, kEnvelopeToleranceMs);
        EXPECT_GE(slid, Ms(cycle.pauseAsked - cycle.fadeReturned) - kEnvelopeToleranceMs);
        EXPECT_LE(slid, Ms(cycle.pauseReturned - cycle.fadeAsked) + kEnvelopeToleranceMs);
        ASSERT_GT(silent - fadeStart, 256u);
        // Down the slide's straight line: at its middle and where the final chunk begins.
        const size_t middle = fadeStart + (silent - fadeStart) / 2;
        EXPECT_NEAR(Envelope(heard[middle]), 1.0 - msBetween(fadeStart, middle) / kSlideMs,
                    kLevelTolerance);
        const size_t lastChunk = silent - 256;
        const double reached = Envelope(heard[lastChunk]);
        EXPECT_NEAR(reached, 1.0 - msBetween(fadeStart, lastChunk) / kSlideMs, kLevelTolerance);
        // Silent until the resume, which is heard within 60 ms of being asked for.
        const size_t back = FindFrom(heard, silent, [](auto& f) { return f.left != 0; });
        ASSERT_LT(back + 256, heard.size());
        EXPECT_GE(Ms(listener.HeardAt(back) - cycle.resumeAsked), 0.0);
        heardMs.push_back(HeardAfterMs(listener, back, cycle.resumeAsked));
        // In over one chunk to the level reached, then up the 500 ms slide to full.
        EXPECT_NEAR(Envelope(heard[back + 256]), reached, kLevelTolerance);
        const size_t full = FindFrom(heard, back, [](auto& f) { return f.left == kLoud; });
        ASSERT_LT(full, heard.size());
        EXPECT_NEAR(msBetween(back, full), static_cast<double>(kSlideMs), kEnvelopeToleranceMs);
        const size_t halfWay = back + static_cast<size_t>(kRate * kSlideMs / 2000);
        EXPECT_NEAR(Envelope(heard[halfWay]), (reached + 1.0) / 2, kLevelTolerance);
        for (size_t i = back + 1; i < full; ++i)
            ASSERT_GE(heard[i].left, heard[i - 1].left) << "frame " << i;
        fullBefore = full;
    }
    ExpectHeardInTime(listener, heardMs);
}

TEST(SoundResponse, TenPausesAndResumesOnTheNullOutputSoundAsThePlayerAsks) {
    const ScratchFolder folder;
    SoundCapture capture;
    PauseAndResumeTenTimes(capture, folder);
}

TEST(SoundResponse, TenPausesAndResumesOnTheDeviceSoundAsThePlayerAsks) {
    const ScratchFolder folder;
    DiskCapture capture(folder.Path());
    PauseAndResumeTenTimes(capture, folder);
}

// A control and how its effect shows in what is heard.
struct Control {
    const char* name;
    std::function<void(DWORD)> use;
    std::function<void(DWORD)> undo;
};

bool NotSteady(const HeardFrame& f) { return f.left != kLoud || f.right != -kLoud; }

const std::vector<Control>& Controls() {
    static const std::vector<Control> controls = {
        {"volume", [](DWORD h) { BASS_ChannelSlideAttributes(h, -1, 40, -101, kSlideMs); },
         [](DWORD h) { BASS_ChannelSetAttributes(h, -1, 100, -101); }},
        {"mute", [](DWORD h) { BASS_ChannelSlideAttributes(h, -1, 0, -101, kSlideMs); },
         [](DWORD h) { BASS_ChannelSetAttributes(h, -1, 100, -101); }},
        {"balance", [](DWORD h) { BASS_ChannelSlideAttributes(h, -1, -1, 80, kSlideMs); },
         [](DWORD h) { BASS_ChannelSetAttributes(h, -1, -1, 0); }},
        {"pause", [](DWORD h) { BASS_ChannelPause(h); }, [](DWORD h) { BASS_ChannelPlay(h, FALSE); }},
        {"stop", [](DWORD h) { BASS_ChannelStop(h); }, [](DWORD h) { BASS_ChannelPlay(h, FALSE); }},
    };
    return controls;
}

// Each control three times, at different places in the output's blocks; each is heard within
// 60 ms of its use and not before.
void UseEachControl(Listener& listener, const ScratchFolder& folder) {
    ASSERT_TRUE(listener.Ready()) << BASS_ErrorGetCode();
    const DWORD h = BASS_StreamCreateFile(FALSE, LoudWav(folder, 14).c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(400ms);
    struct Use {
        const Control* control;
        Clock::time_point at;
    };
    std::vector<Use> uses;
    for (int round = 0; round < 3; ++round) {
        for (const Control& control : Controls()) {
            uses.push_back({&control, Clock::now()});
            control.use(h);
            std::this_thread::sleep_for(120ms + std::chrono::milliseconds(11 * round));
            control.undo(h);
            std::this_thread::sleep_for(300ms);
        }
    }
    std::this_thread::sleep_for(300ms);
    const auto heard = listener.Frames();
    std::vector<double> heardMs;
    for (const Use& use : uses) {
        SCOPED_TRACE(use.control->name);
        const int64_t at = listener.FrameAt(use.at);
        ASSERT_GE(at, 64);
        const size_t before = static_cast<size_t>(at) - 64;
        ASSERT_LT(before, heard.size());
        EXPECT_FALSE(NotSteady(heard[before])) << "changed before it was asked for";
        const size_t first = FindFrom(heard, before, NotSteady);
        ASSERT_LT(first, heard.size());
        heardMs.push_back(HeardAfterMs(listener, first, use.at));
    }
    ExpectHeardInTime(listener, heardMs);
}

TEST(SoundResponse, EveryControlIsHeardWithin60MsOnTheNullOutput) {
    const ScratchFolder folder;
    SoundCapture capture;
    UseEachControl(capture, folder);
}

TEST(SoundResponse, EveryControlIsHeardWithin60MsOnTheDevice) {
    const ScratchFolder folder;
    DiskCapture capture(folder.Path());
    UseEachControl(capture, folder);
}

// Waits until the output has handed nothing on for a while; false when it kept going.
bool StopsFlowing(const Listener& listener) {
    constexpr auto kQuietFor = 300ms;
    constexpr auto kLimit = 5000ms;
    return WaitUntil([&] {
        const size_t before = listener.Count();
        std::this_thread::sleep_for(kQuietFor);
        return listener.Count() == before;
    }, kLimit);
}

// Still nothing handed on a second later.
void ExpectStaysQuiet(const Listener& listener) {
    const size_t before = listener.Count();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(listener.Count(), before);
}

// Nothing flows before the first play; a pause is heard to the end of its fade and then the
// output goes quiet; played again after a long silence, the sound is back within 60 ms and
// fades in to where the pause left it.
void PauseUntilQuietThenResume(Listener& listener, const ScratchFolder& folder) {
    ASSERT_TRUE(listener.Ready()) << BASS_ErrorGetCode();
    ASSERT_TRUE(StopsFlowing(listener));
    // The device is opened once at start to learn that it works, and let go at once.
    constexpr size_t kStartUpFramesAtMost = 8 * 1024;
    EXPECT_LE(listener.Count(), kStartUpFramesAtMost);
    ExpectStaysQuiet(listener);
    const DWORD h = BASS_StreamCreateFile(FALSE, LoudWav(folder, 14).c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    const auto playAsked = Clock::now();
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(400ms);
    const auto fadeAsked = Clock::now();
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 0, -101, kSlideMs));
    std::this_thread::sleep_for(kPauseFade);
    ASSERT_TRUE(BASS_ChannelPause(h));
    DWORD reached = 0;
    ASSERT_TRUE(BASS_ChannelGetAttributes(h, nullptr, &reached, nullptr));
    ASSERT_TRUE(StopsFlowing(listener));
    ExpectStaysQuiet(listener);
    const size_t beforeResume = listener.Count();
    const auto resumeAsked = Clock::now();
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 100, 0, kSlideMs));
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(800ms);
    const auto heard = listener.Frames();
    const auto loud = [](const HeardFrame& f) { return f.left != 0; };
    // The first play, as soon as any control.
    const size_t first = FindFrom(heard, 0, loud);
    ASSERT_LT(first, heard.size());
    EXPECT_LE(Ms(listener.HeardAt(first) - playAsked), kHeardWithinMs + listener.BlockSlackMs());
    // The fade heard whole: the slide for as long as the player waited, then one chunk down to
    // silence, and silence after it until the output stopped.
    const int64_t fadeAt = listener.FrameAt(fadeAsked);
    ASSERT_GE(fadeAt, 0);
    const size_t fadeStart = FindFrom(heard, static_cast<size_t>(fadeAt),
                                      [](const HeardFrame& f) { return f.left < kLoud; });
    const size_t silent = FindFrom(heard, fadeStart, [](const HeardFrame& f) { return f.left == 0; });
    ASSERT_LT(silent, beforeResume);
    const double slid = (100.0 - reached) * kSlideMs / 100.0;
    EXPECT_NEAR((silent - fadeStart) * 1000.0 / kRate, slid + kChunkMs, kEnvelopeToleranceMs);
    EXPECT_EQ(FindFrom(heard, silent, loud), FindFrom(heard, beforeResume, loud));
    // Back after the silence as soon as any control, fading in to the level the pause left.
    const size_t back = FindFrom(heard, beforeResume, loud);
    ASSERT_LT(back + 256, heard.size());
    EXPECT_GE(Ms(listener.HeardAt(back) - resumeAsked), 0.0);
    EXPECT_LE(Ms(listener.HeardAt(back) - resumeAsked), kHeardWithinMs + listener.BlockSlackMs());
    EXPECT_NEAR(Envelope(heard[back + 256]), Envelope(heard[silent - 256]), kLevelTolerance);
    ASSERT_TRUE(BASS_StreamFree(h));
}

TEST(SoundResponse, TheNullOutputRestsWhileNothingPlaysAndResumesAtOnce) {
    const ScratchFolder folder;
    SoundCapture capture;
    PauseUntilQuietThenResume(capture, folder);
}

TEST(SoundResponse, TheDeviceRestsWhileNothingPlaysAndResumesAtOnce) {
    const ScratchFolder folder;
    DiskCapture capture(folder.Path());
    PauseUntilQuietThenResume(capture, folder);
}

// The player stops the last track when its end shows, a block before its last frames are
// mixed: those are still heard, and then the output goes quiet.
TEST(SoundResponse, TheDeviceRestsAfterTheLastTrackStoppedInItsLastBlock) {
    const ScratchFolder folder;
    DiskCapture capture(folder.Path());
    ASSERT_TRUE(capture.Ready()) << BASS_ErrorGetCode();
    const DWORD h = BASS_StreamCreateFile(FALSE, LoudWav(folder, 1).c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); }));
    ASSERT_TRUE(BASS_ChannelStop(h));
    ASSERT_TRUE(StopsFlowing(capture));
    ExpectStaysQuiet(capture);
    const auto heard = capture.Frames();
    const auto loudFrames = std::count_if(heard.begin(), heard.end(),
                                          [](const HeardFrame& f) { return f.left == kLoud; });
    EXPECT_EQ(loudFrames, kRate);
}

// Calls that wait for the mixer find nothing to wait for once the output rests, and return.
TEST(SoundResponse, ChannelCallsAnswerWhileTheOutputRests) {
    const ScratchFolder folder;
    DiskCapture capture(folder.Path());
    ASSERT_TRUE(capture.Ready()) << BASS_ErrorGetCode();
    const std::string path = LoudWav(folder, 14);
    const DWORD paused = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(paused, FALSE));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(BASS_ChannelPause(paused));
    ASSERT_TRUE(StopsFlowing(capture));
    EXPECT_FALSE(BASS_ChannelPause(paused));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    EXPECT_TRUE(BASS_ChannelSlideAttributes(paused, -1, 30, -101, kSlideMs));
    EXPECT_TRUE(BASS_ChannelStop(paused));
    EXPECT_EQ(BASS_ChannelGetLevel(paused), 0u);
    EXPECT_TRUE(BASS_StreamFree(paused));
    // Played and paused at once as the output starts again: the pause holds where it is due.
    const DWORD other = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(other, FALSE));
    EXPECT_TRUE(BASS_ChannelPause(other));
    const QWORD heldAt = BASS_ChannelGetPosition(other);
    EXPECT_GT(heldAt, 0u);
    ASSERT_TRUE(StopsFlowing(capture));
    EXPECT_EQ(BASS_ChannelGetPosition(other), heldAt);
    EXPECT_TRUE(BASS_ChannelStop(other));
    EXPECT_TRUE(BASS_StreamFree(other));
}

}  // namespace
