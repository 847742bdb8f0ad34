// Playing through the output in real time: ends, freeing, pause, slides, levels, what is heard.
// Ends, free-when-stopped, pause, slides, levels, and (through SDL's disk driver) what is
// actually heard.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"

namespace {

using namespace std::chrono_literals;

struct PlayCase {
    const char* file;
    bool music;
};

DWORD OpenForPlay(const PlayCase& c, DWORD flags) {
    const std::string path = AudioFixture(c.file);
    return c.music ? BASS_MusicLoad(FALSE, path.c_str(), 0, 0, flags, 0)
                   : BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, flags);
}

uint32_t LeftOf(DWORD level) { return level & 0xFFFF; }
uint32_t RightOf(DWORD level) { return level >> 16; }

// Formats at the output rate, resampled ones, a downmixed one and modules.
const PlayCase kPlayCases[] = {
    {"pcm16-stereo-44100.wav", false}, {"pcm16-stereo-48000.wav", false},
    {"pcm8-mono-22050.wav", false},    {"six-channel-48000.wav", false},
    {"tone.ogg", false},               {"tone.mp2", false},
    {"tone.mp1", false},               {"song.xm", true},
    {"song.umx", true},
};

TEST_F(SoundTest, PlaysEachFormatToItsEndWherePositionEqualsLength) {
    for (const PlayCase& c : kPlayCases) {
        SCOPED_TRACE(c.file);
        const DWORD h = OpenForPlay(c, 0);
        ASSERT_NE(h, 0u);
        const QWORD length = BASS_ChannelGetLength(h);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        DWORD loudest = 0;
        QWORD last = 0;
        bool monotonic = true;
        ASSERT_TRUE(WaitUntil([&] {
            const QWORD position = BASS_ChannelGetPosition(h);
            if (position < last) monotonic = false;
            last = position;
            loudest = std::max(loudest, LeftOf(BASS_ChannelGetLevel(h)));
            return position == length;
        }));
        EXPECT_TRUE(monotonic);
        // The position counts what has been mixed; the level follows what is heard, which
        // trails by about a device buffer: a short file may be mixed whole before any of it
        // is heard. Once its last part has been heard the level falls to 0, and without
        // free-when-stopped the channel stays, silent, at its end.
        EXPECT_TRUE(WaitUntil([&] {
            const DWORD level = BASS_ChannelGetLevel(h);
            loudest = std::max(loudest, LeftOf(level));
            return level == 0;
        }, 1000ms));
        EXPECT_GT(loudest, 1000u);
        EXPECT_EQ(BASS_ChannelGetLength(h), length);
        EXPECT_EQ(BASS_ChannelGetPosition(h), length);
        // Played again it starts from the beginning: it is heard again. (Its position is no
        // witness: the end of a file this short shows as soon as its first block is mixed.)
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        EXPECT_TRUE(WaitUntil([&] { return LeftOf(BASS_ChannelGetLevel(h)) > 1000u; }, 1000ms));
        EXPECT_TRUE(c.music ? BASS_MusicFree(h) : BASS_StreamFree(h));
    }
}

TEST_F(SoundTest, FreeWhenStoppedReleasesAtTheEnd) {
    for (const PlayCase& c : {PlayCase{"pcm16-stereo-44100.wav", false}, PlayCase{"song.mod", true}}) {
        SCOPED_TRACE(c.file);
        const DWORD h = OpenForPlay(c, c.music ? 0x60010 : 0x40000);
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        // What the player checks each pass: the 64-bit position equals the 64-bit length
        // (both all bits set once the channel is gone).
        ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); }));
        EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetLength(h) == kNoAnswer; }, 1000ms));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        EXPECT_EQ(BASS_ChannelGetLevel(h), 0xFFFFFFFFu);
    }
}

TEST_F(SoundTest, StopFreesOnlyChannelsOpenedToFreeThemselves) {
    const DWORD autofree = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0x40000);
    const DWORD kept = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(autofree, FALSE));
    ASSERT_TRUE(BASS_ChannelPlay(kept, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(kept) > 0; }));
    EXPECT_TRUE(BASS_ChannelStop(autofree));
    EXPECT_EQ(BASS_ChannelGetLength(autofree), kNoAnswer);
    EXPECT_TRUE(BASS_ChannelStop(kept));
    const QWORD stoppedAt = BASS_ChannelGetPosition(kept);
    EXPECT_NE(stoppedAt, kNoAnswer);
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(BASS_ChannelGetPosition(kept), stoppedAt);
    EXPECT_EQ(BASS_ChannelGetLevel(kept), 0u);
    // Stopping a module opened the player's way frees it as well.
    const DWORD music = BASS_MusicLoad(FALSE, AudioFixture("song.it").c_str(), 0, 0, 0x60010, 0);
    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    EXPECT_TRUE(BASS_ChannelStop(music));
    EXPECT_EQ(BASS_ChannelGetPosition(music), kNoAnswer);
}

TEST_F(SoundTest, PlayResumesWherePaused) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.mp2").c_str(), 0, 0, 0x40000);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) > 20000; }));
    ASSERT_TRUE(BASS_ChannelPause(h));
    const QWORD paused = BASS_ChannelGetPosition(h);
    std::this_thread::sleep_for(80ms);
    EXPECT_EQ(BASS_ChannelGetPosition(h), paused);
    EXPECT_EQ(BASS_ChannelGetLevel(h), 0u);
    EXPECT_FALSE(BASS_ChannelPause(h));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    EXPECT_GE(BASS_ChannelGetPosition(h), paused);
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) > paused + 8000; }));
    // Playing a playing channel changes nothing; restart goes back to the start.
    EXPECT_TRUE(BASS_ChannelPlay(h, FALSE));
    EXPECT_GT(BASS_ChannelGetPosition(h), paused);
    EXPECT_TRUE(BASS_ChannelPlay(h, TRUE));
    EXPECT_LT(BASS_ChannelGetPosition(h), paused);
}

DWORD VolumeOf(DWORD h) {
    DWORD volume = 0;
    BASS_ChannelGetAttributes(h, nullptr, &volume, nullptr);
    return volume;
}

int PanOf(DWORD h) {
    int pan = 0;
    BASS_ChannelGetAttributes(h, nullptr, nullptr, &pan);
    return pan;
}

// The null output mixes a 1024-frame block at a time in real time: attribute values, which
// the mixer publishes as it mixes, move at that grain.
class NullOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    }
    void TearDown() override { BASS_Free(); }
};

TEST_F(NullOutputTest, SlidesMoveLinearlyOnTheirOwn) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.mp2").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelSetAttributes(h, -1, 100, 0));
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 0, 60, 400));
    std::vector<std::pair<double, DWORD>> samples;  // (ms since start, volume)
    while (std::chrono::steady_clock::now() - start < 600ms) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        samples.emplace_back(ms, VolumeOf(h));
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(VolumeOf(h), 0u);
    EXPECT_EQ(PanOf(h), 60);
    // Never up, and at every moment near the straight line from 100 to 0 over 400 ms. The
    // output runs up to two blocks (~46 ms) and a poll interval apart from the clock.
    for (size_t i = 1; i < samples.size(); ++i) EXPECT_LE(samples[i].second, samples[i - 1].second);
    for (const auto& [ms, volume] : samples) {
        const double ideal = std::clamp(100.0 - ms / 4.0, 0.0, 100.0);
        EXPECT_NEAR(volume, ideal, 22.0) << "at " << ms << " ms";
    }
    const auto mid = std::find_if(samples.begin(), samples.end(), [](auto& s) { return s.first > 200; });
    ASSERT_NE(mid, samples.end());
    EXPECT_GT(mid->second, 15u);
    EXPECT_LT(mid->second, 85u);
}

TEST_F(SoundTest, NewSlideReplacesTheRunningOneAndKeepValuesStay) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.mp2").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelSetAttributes(h, -1, 100, -40));
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 0, -101, 2000));
    ASSERT_TRUE(WaitUntil([&] { return VolumeOf(h) < 95; }));
    // Replaced: from wherever it is to 80 in 100 ms; pan untouched.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 80, -101, 100));
    ASSERT_TRUE(WaitUntil([&] { return VolumeOf(h) == 80; }, 1000ms));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(VolumeOf(h), 80u);
    EXPECT_EQ(PanOf(h), -40);
}

TEST_F(NullOutputTest, SlidesHoldWhilePausedAndGoOnFromTheReachedValue) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.mp2").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 0, -101, 500));
    std::this_thread::sleep_for(60ms);
    ASSERT_TRUE(BASS_ChannelPause(h));
    const DWORD reached = VolumeOf(h);
    EXPECT_LT(reached, 100u);
    EXPECT_GT(reached, 50u);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(VolumeOf(h), reached);
    // Resume the player's way: slide back up, then play.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 100, 0, 500));
    EXPECT_EQ(VolumeOf(h), reached);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return VolumeOf(h) == 100; }, 1500ms));
}

TEST_F(SoundTest, LevelIsThePeakOfEachSideBeforeVolumeAndPan) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("levels-44100.wav").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelSetAttributes(h, -1, 10, 100));
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    DWORD level = 0;
    ASSERT_TRUE(WaitUntil([&] {
        level = BASS_ChannelGetLevel(h);
        return level != 0;
    }));
    std::this_thread::sleep_for(40ms);
    level = BASS_ChannelGetLevel(h);
    EXPECT_EQ(LeftOf(level), 16384u);
    EXPECT_EQ(RightOf(level), 8192u);
}

// A 44.1 kHz stereo WAV of `frames` frames: left sample leftOf(frame), right its negative.
template <typename LeftOf>
std::string WriteWav(const std::string& path, uint32_t frames, LeftOf leftOf) {
    auto put32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + frames * 4);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, 44100);
    put32(out, 44100 * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, frames * 4);
    for (uint32_t f = 0; f < frames; ++f) {
        const int16_t left = leftOf(f);
        put16(out, static_cast<uint16_t>(left));
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(-left)));
    }
    return path;
}

TEST_F(SoundTest, LevelFollowsWhatIsHeardNotWhatIsMixed) {
    // Half a second at 1000, then half a second at 20000.
    constexpr uint32_t kQuietFrames = 22050;
    constexpr int16_t kQuiet = 1000, kLoud = 20000;
    const ScratchFolder folder;
    const std::string path = WriteWav(folder.Path() + "/step.wav", 2 * kQuietFrames,
                                      [](uint32_t f) { return f < kQuietFrames ? kQuiet : kLoud; });
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    // The position counts what has been mixed. The level is read first: had the step been
    // heard, the position read after it is past the step.
    bool loudBeforeMixed = false;
    int mixedButNotHeard = 0;  // polls that found the step mixed and the meter still quiet
    ASSERT_TRUE(WaitUntil([&] {
        const uint32_t left = LeftOf(BASS_ChannelGetLevel(h));
        const bool stepMixed = BASS_ChannelGetPosition(h) >= QWORD{kQuietFrames} * 4;
        if (!stepMixed && left > static_cast<uint32_t>(kQuiet)) loudBeforeMixed = true;
        if (stepMixed && left <= static_cast<uint32_t>(kQuiet)) ++mixedButNotHeard;
        return left == static_cast<uint32_t>(kLoud);
    }, 3000ms));
    EXPECT_FALSE(loudBeforeMixed);
    EXPECT_GT(mixedButNotHeard, 0);
    EXPECT_TRUE(BASS_StreamFree(h));
}

TEST_F(SoundTest, TheLevelHoldsUntilItIsDueAndMovesOnThen) {
    // Louder with every frame: each window of levels has a higher peak than the one before.
    const ScratchFolder folder;
    const std::string path = WriteWav(folder.Path() + "/ramp.wav", 3 * 44100, [](uint32_t f) {
        return static_cast<int16_t>(1000 + f / 8);
    });
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    // Until the first chunk is heard it stands in for the level; wait for the ramp to be heard.
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetLevel(h) != 0; }));
    const uint32_t first = LeftOf(BASS_ChannelGetLevel(h));
    ASSERT_TRUE(WaitUntil([&] { return LeftOf(BASS_ChannelGetLevel(h)) > first; }));
    // One window is 8 chunks of 256 frames at 44.1 kHz: 46.4 ms.
    constexpr DWORD kWindowMs = 47;
    for (int round = 0; round < 8; ++round) {
        const auto asked = std::chrono::steady_clock::now();
        const DWORD due = VeskSound_LevelDueMs(h);
        ASSERT_GE(due, 1u);
        ASSERT_LE(due, kWindowMs);
        const uint32_t before = LeftOf(BASS_ChannelGetLevel(h));
        std::this_thread::sleep_for(std::chrono::milliseconds(due / 2));
        const uint32_t meanwhile = LeftOf(BASS_ChannelGetLevel(h));
        // Only a read that surely came before the due moment can say the level held.
        if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(due)) {
            EXPECT_EQ(meanwhile, before) << "the level moved before it was due";
        }
        std::this_thread::sleep_until(asked + std::chrono::milliseconds(due));
        EXPECT_GT(LeftOf(BASS_ChannelGetLevel(h)), before) << "due, yet the level held";
    }
    EXPECT_TRUE(BASS_StreamFree(h));
    EXPECT_EQ(VeskSound_LevelDueMs(h), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

// Context switches of every thread of the process but the calling one: they count how often
// the library's threads (and the audio system's) wake up.
long OtherThreadsSwitches() {
    long total = 0;
    const std::string self = std::to_string(::gettid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// True once no other thread has woken for a while.
bool BecomesQuiet(std::chrono::milliseconds limit) {
    return WaitUntil([] {
        const long before = OtherThreadsSwitches();
        std::this_thread::sleep_for(300ms);
        return OtherThreadsSwitches() == before;
    }, limit);
}

TEST_F(SoundTest, NoThreadWakesWhileNothingPlaysAndPlayingStartsTheOutputAgain) {
    EXPECT_TRUE(BecomesQuiet(4000ms));
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    const long playingFrom = OtherThreadsSwitches();
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) > 0; }));
    // The first block may have been mixed before `playingFrom` was read; the output wakes
    // for every further one.
    EXPECT_TRUE(WaitUntil([&] { return OtherThreadsSwitches() > playingFrom; }, 1000ms));
    ASSERT_TRUE(BASS_ChannelPause(h));
    EXPECT_TRUE(BecomesQuiet(4000ms));
    // Resumed, it plays on to its end.
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); }));
}

TEST_F(SoundTest, InItsLastBlockAChannelPausesStopsPlaysAgainAndFreesAsUsual) {
    // 13230 frames: the end shows after the first 8192 are mixed, and the last block is mixed
    // one device block (186 ms) later. A loaded machine can wake the test after that: the
    // channel has then ended and plays from the start when resumed. Such a try is made again.
    const std::string path = AudioFixture("pcm16-stereo-44100.wav");
    constexpr int kLastBlockTries = 5;
    DWORD h = 0;
    QWORD length = 0;
    DWORD levelWhilePaused = 0;
    bool pausedInLastBlock = false;
    for (int attempt = 0; attempt < kLastBlockTries && !pausedInLastBlock; ++attempt) {
        if (h != 0) {
            ASSERT_TRUE(BASS_StreamFree(h));
        }
        h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        length = BASS_ChannelGetLength(h);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == length; }));
        // Paused there and resumed: the rest plays and the channel is heard to its end.
        ASSERT_TRUE(BASS_ChannelPause(h));
        levelWhilePaused = BASS_ChannelGetLevel(h);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        pausedInLastBlock = BASS_ChannelGetPosition(h) == length;
    }
    ASSERT_TRUE(pausedInLastBlock) << "every pause came after the last block was mixed";
    EXPECT_EQ(levelWhilePaused, 0u);
    EXPECT_NE(BASS_ChannelGetLevel(h), 0u);
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetLevel(h) == 0; }));
    EXPECT_EQ(BASS_ChannelGetPosition(h), length);
    // From the start again, to the end.
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    EXPECT_LT(BASS_ChannelGetPosition(h), length / 2);
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == length; }));
    // Stopped there: its last block is still mixed, and it answers as a stopped channel.
    EXPECT_TRUE(BASS_ChannelStop(h));
    EXPECT_EQ(BASS_ChannelGetPosition(h), length);
    EXPECT_FALSE(BASS_ChannelPause(h));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    EXPECT_TRUE(BASS_ChannelSetAttributes(h, -1, 40, 0));
    // Played again at once: from the start, to the end once more.
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    EXPECT_LT(BASS_ChannelGetPosition(h), length / 2);
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == length; }));
    DWORD volume = 0;
    EXPECT_TRUE(BASS_ChannelGetAttributes(h, nullptr, &volume, nullptr));
    EXPECT_EQ(volume, 40u);
    // Stopped in its last block again, then freed before that block was mixed.
    EXPECT_TRUE(BASS_ChannelStop(h));
    EXPECT_TRUE(BASS_StreamFree(h));
    EXPECT_EQ(BASS_ChannelGetLength(h), kNoAnswer);
    // Nothing is left attached: the output goes idle.
    EXPECT_TRUE(BecomesQuiet(4000ms));
}

// What the disk driver heard, as stereo frames.
class HeardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = getenv("SDL_AUDIODRIVER");
        savedDriver_ = driver ? driver : "";
        file_ = folder_.Path() + "/heard.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    }
    void TearDown() override {
        BASS_Free();
        setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
    }
    // Stops the output and returns every frame it wrote.
    std::vector<std::pair<int16_t, int16_t>> Heard() {
        BASS_Free();
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::pair<int16_t, int16_t>> frames(bytes.size() / 4);
        for (size_t i = 0; i < frames.size(); ++i) {
            int16_t l = 0, r = 0;
            std::memcpy(&l, &bytes[i * 4], 2);
            std::memcpy(&r, &bytes[i * 4 + 2], 2);
            frames[i] = {l, r};
        }
        return frames;
    }
    // The position shows the end a block before the last frames are mixed; the level falls
    // to 0 once they have been heard, and by then the file holds them.
    static bool HeardToEnd(DWORD h) {
        return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h) && BASS_ChannelGetLevel(h) == 0;
    }
    void PlayToEnd(DWORD h) {
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        ASSERT_TRUE(WaitUntil([&] { return HeardToEnd(h); }));
    }
    static size_t CountNonSilent(const std::vector<std::pair<int16_t, int16_t>>& frames) {
        return static_cast<size_t>(std::count_if(frames.begin(), frames.end(),
                                                 [](auto& f) { return f.first != 0 || f.second != 0; }));
    }

    ScratchFolder folder_;
    std::string file_;
    std::string savedDriver_;
};

TEST_F(HeardTest, VolumeAndPanScaleWhatIsHeard) {
    struct Case {
        int volume, pan, left, right;
    };
    for (const Case& c : {Case{100, 0, 10000, -10000}, Case{50, 0, 5000, -5000},
                          Case{100, 100, 0, -10000}, Case{100, -50, 10000, -5000}}) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("constant-44100.wav").c_str(), 0, 0, 0);
        ASSERT_TRUE(BASS_ChannelSetAttributes(h, -1, c.volume, c.pan));
        PlayToEnd(h);
        const auto heard = Heard();
        // Every non-silent frame is the constant, scaled; 0.25 s of them.
        size_t matching = 0;
        for (const auto& [l, r] : heard) {
            if (l == 0 && r == 0) continue;
            EXPECT_NEAR(l, c.left, 1);
            EXPECT_NEAR(r, c.right, 1);
            ++matching;
        }
        EXPECT_EQ(matching, 11025u);
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    }
}

TEST_F(HeardTest, ChannelsSoundingTogetherAreAdded) {
    // Two halves of the constant: 5000 while one sounds alone, 10000 while both sound.
    const std::string path = AudioFixture("constant-44100.wav");
    // Both start within a few milliseconds, so nearly all of their 11025 frames overlap; a
    // loaded machine may put the second start a block or more later, and then the two are
    // started again (every run must still add up exactly).
    constexpr int kAttempts = 4;
    size_t together = 0;
    for (int attempt = 0; attempt < kAttempts && together <= 8000u; ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
        }
        const DWORD first = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        const DWORD second = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        ASSERT_TRUE(BASS_ChannelSetAttributes(first, -1, 50, 0));
        ASSERT_TRUE(BASS_ChannelSetAttributes(second, -1, 50, 0));
        ASSERT_TRUE(BASS_ChannelPlay(first, FALSE));
        ASSERT_TRUE(BASS_ChannelPlay(second, FALSE));
        ASSERT_TRUE(WaitUntil([&] { return HeardToEnd(first) && HeardToEnd(second); }));
        size_t alone = 0;
        together = 0;
        for (const auto& [l, r] : Heard()) {
            if (l == 0 && r == 0) continue;
            if (std::abs(l - 10000) <= 1 && std::abs(r + 10000) <= 1) {
                ++together;
            } else {
                EXPECT_NEAR(l, 5000, 1);
                EXPECT_NEAR(r, -5000, 1);
                ++alone;
            }
        }
        EXPECT_EQ(alone + 2 * together, 2 * 11025u) << "attempt " << attempt;
    }
    EXPECT_GT(together, 8000u);
}

TEST_F(HeardTest, SeekLandsOnTheExactFrame) {
    // The ramp's left sample is its own frame number.
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("ramp-44100.wav").c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 7000 * 4));
    EXPECT_EQ(BASS_ChannelGetPosition(h), 7000u * 4);
    PlayToEnd(h);
    const auto heard = Heard();
    const auto first = std::find_if(heard.begin(), heard.end(), [](auto& f) { return f.first != 0; });
    ASSERT_NE(first, heard.end());
    EXPECT_EQ(first->first, 7000);
    EXPECT_EQ(first->second, -7000);
    // Then every frame follows on to the last one, 11024.
    int16_t expected = 7000;
    for (auto it = first; it != heard.end() && it->first != 0; ++it) EXPECT_EQ(it->first, expected++);
    EXPECT_EQ(expected, 11025);
}

TEST_F(HeardTest, OtherRatesAreResampledForTheDevice) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("constant-22050.wav").c_str(), 0, 0, 0);
    // Positions stay in the file's own rate.
    EXPECT_EQ(BASS_ChannelGetLength(h), 5512u * 4);
    PlayToEnd(h);
    const auto heard = Heard();
    const size_t loud = CountNonSilent(heard);
    // 5512 frames at 22050 Hz last twice as many frames at 44100 Hz.
    EXPECT_NEAR(static_cast<double>(loud), 11024.0, 4.0);
    for (const auto& [l, r] : heard) {
        if (l != 0) {
            EXPECT_NEAR(l, 10000, 1);
        }
    }
}

// A WAV of `frames` stereo frames whose left sample is never 0 and tells the frame apart
// (frame % 32000 + 1), the right one its negative.
std::string WriteCountingWav(const std::string& path, uint32_t frames) {
    return WriteWav(path, frames, [](uint32_t f) { return static_cast<int16_t>(f % 32000 + 1); });
}

TEST_F(HeardTest, SeekWhilePlayingGoesOnWithoutAGap) {
    constexpr uint32_t kFrames = 3 * 44100;
    constexpr uint32_t kTarget = 2 * 44100;
    const std::string path = WriteCountingWav(folder_.Path() + "/counting.wav", kFrames);
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    // Soon after the start, when the decoder has just filled ahead and would otherwise rest.
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) > 0; }));
    ASSERT_TRUE(BASS_ChannelSetPosition(h, QWORD{kTarget} * 4));
    ASSERT_TRUE(WaitUntil([&] { return HeardToEnd(h); }));
    const auto heard = Heard();
    // The old place fades out over one chunk while the target fades in: the chunk's last
    // frame is the target's frame 255, back at full, and no frame before it is as high.
    constexpr uint32_t kFadeFrames = 256;
    const uint32_t fullAgain = kTarget + kFadeFrames - 1;
    const int16_t landing = static_cast<int16_t>(fullAgain % 32000 + 1);
    const auto first = std::find_if(heard.begin(), heard.end(), [&](auto& f) { return f.first == landing; });
    ASSERT_NE(first, heard.end());
    ASSERT_GE(first - heard.begin(), static_cast<std::ptrdiff_t>(kFadeFrames));
    // Through the crossfade no step is larger than a chunk's share of the distance between
    // the two places (at most the whole range).
    for (auto it = first - kFadeFrames; it != first; ++it)
        EXPECT_LE(std::abs((it + 1)->first - it->first), 32000 / static_cast<int>(kFadeFrames) + 2)
            << "frame " << (it - heard.begin());
    // Every frame from there to the end, in order, none lost to a late decoder.
    uint32_t frame = fullAgain;
    for (auto it = first; it != heard.end() && frame < kFrames; ++it, ++frame) {
        ASSERT_EQ(it->first, static_cast<int16_t>(frame % 32000 + 1)) << "frame " << frame;
        ASSERT_EQ(it->second, static_cast<int16_t>(-it->first));
    }
    EXPECT_EQ(frame, kFrames);
}


TEST_F(HeardTest, PauseResumeStopAndFreeMidSoundFadeInsteadOfClicking) {
    // Two seconds of a constant loud sound; the fades last one 256-frame chunk.
    constexpr uint32_t kFrames = 2 * 44100;
    constexpr int kLoud = 20000;
    constexpr size_t kFadeFrames = 256;
    const std::string path =
        WriteWav(folder_.Path() + "/loud.wav", kFrames, [](uint32_t) { return int16_t{kLoud}; });
    for (const bool freeIt : {false, true}) {
        SCOPED_TRACE(freeIt ? "freed" : "stopped");
        const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) > 0; }));
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(BASS_ChannelPause(h));
        const QWORD pausedAt = BASS_ChannelGetPosition(h);
        // Long enough for the fade and some silence after it to be mixed.
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(BASS_ChannelGetPosition(h), pausedAt);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) > pausedAt; }));
        std::this_thread::sleep_for(50ms);
        QWORD stoppedAt = 0;
        if (freeIt) {
            ASSERT_TRUE(BASS_StreamFree(h));
        } else {
            ASSERT_TRUE(BASS_ChannelStop(h));
            stoppedAt = BASS_ChannelGetPosition(h);
        }
        std::this_thread::sleep_for(400ms);
        const auto heard = Heard();
        const auto start = std::find_if(heard.begin(), heard.end(), [](auto& f) { return f.first != 0; });
        ASSERT_NE(start, heard.end());
        // From the sound's own first frame on: no step larger than one step of a fade, and
        // three fades of at most a chunk each (out at the pause, in at the resume, out at the
        // end) between runs of the full sound and of silence.
        int largestStep = 0;
        size_t full = 0, fades = 0, fadeLength = 0, longestFade = 0;
        for (auto it = start; it != heard.end(); ++it) {
            ASSERT_EQ(it->second, -it->first) << "frame " << (it - heard.begin());
            if (it != start) largestStep = std::max(largestStep, std::abs(it->first - (it - 1)->first));
            const bool partial = it->first != 0 && it->first != kLoud;
            if (partial && fadeLength == 0) ++fades;
            fadeLength = partial ? fadeLength + 1 : 0;
            longestFade = std::max(longestFade, fadeLength);
            if (it->first == kLoud) ++full;
        }
        EXPECT_LE(largestStep, kLoud / static_cast<int>(kFadeFrames) + 1);
        EXPECT_EQ(fades, 3u);
        EXPECT_LE(longestFade, kFadeFrames);
        // The frames faded out at the pause are the ones faded back in (the last of which
        // is back at full); all others are heard once, in full.
        if (!freeIt) {
            EXPECT_EQ(full, stoppedAt / 4 - (kFadeFrames - 1));
        }
        EXPECT_EQ(heard.back().first, 0);
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    }
}

TEST_F(HeardTest, MovingOnAtTheEndKeepsTheWholeTailAndTheNextTrackFollows) {
    // The player's way: free-when-stopped channels; at position == length it fades, stops
    // and starts the next one. The end shows a block before the last frames are mixed; they
    // are mixed all the same, as they stood, and the next track follows on the next frame.
    const std::string path = AudioFixture("constant-44100.wav");  // 11025 frames at 10000
    const DWORD first = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_AUTOFREE);
    ASSERT_TRUE(BASS_ChannelPlay(first, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(first) == BASS_ChannelGetLength(first); }));
    BASS_ChannelSlideAttributes(first, -1, 0, -101, 500);
    BASS_ChannelStop(first);
    const DWORD second = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_AUTOFREE);
    ASSERT_TRUE(BASS_ChannelSetAttributes(second, -1, 50, 0));
    ASSERT_TRUE(BASS_ChannelPlay(second, FALSE));
    // Collected once mixed to its end.
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetLength(second) == kNoAnswer; }));
    const auto heard = Heard();
    size_t full = 0, half = 0, lastFull = 0, firstHalf = heard.size();
    for (size_t i = 0; i < heard.size(); ++i) {
        const auto [l, r] = heard[i];
        if (l == 10000 && r == -10000) {
            ++full;
            lastFull = i;
        } else if (l == 5000 && r == -5000) {
            ++half;
            firstHalf = std::min(firstHalf, i);
        } else {
            ASSERT_TRUE(l == 0 && r == 0) << "frame " << i << ": " << l << " " << r;
        }
    }
    EXPECT_EQ(full, 11025u);
    EXPECT_EQ(half, 11025u);
    EXPECT_EQ(firstHalf, lastFull + 1);
}

}  // namespace
