// Bad input: each gives a 0 handle or a clean end, never a crash, a hang or unbounded memory.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Opens the way the player does: stream first, module when that gave 0.
DWORD OpenLikeThePlayer(const std::string& path) {
    const DWORD stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0x40000);
    if (stream) return stream;
    return BASS_MusicLoad(FALSE, path.c_str(), 0, 0, 0x60010, 0);
}

TEST_F(SoundTest, GarbageUnderEveryMediaExtensionIsNotPlayable) {
    for (const char* ext : {"wav", "mp1", "mp2", "mp3", "ogg", "aif", "aiff", "aifc", "xm", "it",
                            "s3m", "mtm", "mod", "umx", "mo3"}) {
        const std::string path = AudioFixture(std::string("bad-garbage.") + ext);
        EXPECT_EQ(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0x40000), 0u) << ext;
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM) << ext;
        EXPECT_EQ(BASS_MusicLoad(FALSE, path.c_str(), 0, 0, 0x60010, 0), 0u) << ext;
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM) << ext;
    }
}

TEST_F(SoundTest, EmptyAndLoneFrameFilesAreRefused) {
    for (const char* file : {"bad-empty.mp3", "bad-lone-frame.mp3"}) {
        EXPECT_EQ(OpenLikeThePlayer(AudioFixture(file)), 0u) << file;
    }
}

// Opened or refused, whatever opens plays to a clean end.
void ExpectRefusedOrPlaysToTheEnd(const std::string& path) {
    const DWORD h = OpenLikeThePlayer(path);
    if (h == 0) return;
    const QWORD length = BASS_ChannelGetLength(h);
    ASSERT_NE(length, kNoAnswer);
    // Only the last 0.2 s are played (an empty pattern of a cut module lasts 7.68 s).
    constexpr QWORD kTailBytes = 35280;
    if (length > kTailBytes) {
        ASSERT_TRUE(BASS_ChannelSetPosition(h, length - kTailBytes));
    }
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    // The channel ends (and frees itself) well within the time its length promises.
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); },
                          3000ms));
}

TEST_F(SoundTest, TruncatedFilesAndAbsurdModulesEndCleanly) {
    for (const char* file : {"bad-truncated.wav", "bad-truncated.mp3", "bad-truncated.ogg",
                             "bad-truncated.xm", "bad-absurd-patterns.xm", "bad-absurd-counts.s3m"}) {
        SCOPED_TRACE(file);
        ExpectRefusedOrPlaysToTheEnd(AudioFixture(file));
    }
}

TEST_F(SoundTest, WavHeaderClaimingFourGigabytesIsBoundedByTheFile) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("bad-4gb-header.wav").c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    // 0.1 s of sound really follows the header.
    EXPECT_EQ(BASS_ChannelGetLength(h), 4410u * 4);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); }, 2000ms));
}

TEST_F(SoundTest, AModuleSeekThatWouldRenderMinutesIsRefused) {
    // Its first row lasts 318.75 s; a seek lands on a row start and renders on from there.
    const DWORD h = OpenLikeThePlayer(AudioFixture("slow-row.s3m"));
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    constexpr QWORD kBytesPerSecond = 44100 * 4;
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h)), 318.75 + 7 * 19.92, 0.1);
    // 11 s into the second row: rendered.
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 330 * kBytesPerSecond));
    EXPECT_EQ(BASS_ChannelGetPosition(h), 330 * kBytesPerSecond);
    // 200 s into the first: refused.
    EXPECT_FALSE(BASS_ChannelSetPosition(h, 200 * kBytesPerSecond));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
}

// A 16-bit stereo WAV of `frames` frames whose header claims `rate`.
std::vector<char> WavClaimingRate(uint32_t rate, uint32_t frames) {
    const auto put32 = [](std::vector<char>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto put16 = [](std::vector<char>& out, uint16_t v) {
        out.push_back(static_cast<char>(v));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t dataBytes = frames * 4;
    std::vector<char> wav;
    const auto tag = [&](const char* text) { wav.insert(wav.end(), text, text + 4); };
    tag("RIFF");
    put32(wav, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 2);
    put32(wav, rate);
    put32(wav, rate * 4);
    put16(wav, 4);
    put16(wav, 16);
    tag("data");
    put32(wav, dataBytes);
    wav.resize(wav.size() + dataBytes, 0);
    return wav;
}

TEST_F(SoundTest, RatesBeyondAnyRealFileAreRefused) {
    // A header of a few bytes claiming 721 MHz once had the player hold gigabytes for it.
    const struct {
        uint32_t rate;
        bool opens;
    } cases[] = {{768000, true}, {768001, false}, {721464337, false}, {0x7FFFFFFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::vector<char> wav = WavClaimingRate(c.rate, 64);
        const DWORD h = BASS_StreamCreateFile(TRUE, wav.data(), 0, wav.size(), 0);
        if (!c.opens) {
            EXPECT_EQ(h, 0u);
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
            continue;
        }
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
        EXPECT_EQ(info.freq, c.rate);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); },
                              2000ms));
    }
}

TEST_F(SoundTest, DirectoriesMissingAndUnreadableFilesCannotBeOpened) {
    ScratchFolder folder;
    const std::string fifo = folder.Path() + "/pipe.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string dangling = folder.Path() + "/dangling.ogg";
    ASSERT_EQ(::symlink("/nonexistent/target.ogg", dangling.c_str()), 0);
    const std::string locked = folder.Copy("tone.ogg", "locked.ogg");
    ::chmod(locked.c_str(), 0);
    std::vector<std::string> paths = {folder.Path(), fifo, dangling, folder.Path() + "/missing.wav"};
    // Permissions do not hold for the superuser.
    if (::geteuid() != 0) paths.push_back(locked);
    for (const std::string& path : paths) {
        EXPECT_EQ(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0), 0u) << path;
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN) << path;
        EXPECT_EQ(BASS_MusicLoad(FALSE, path.c_str(), 0, 0, 0, 0), 0u) << path;
    }
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0), 0u);
}

TEST_F(SoundTest, FileNamesThatAreNotUtf8Play) {
    ScratchFolder folder;
    const std::string name = std::string("caf\xE9-\xFF\xFE") + ".ogg";
    const std::string path = folder.Copy("tone.ogg", name);
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(h), 22050u * 4);
    const DWORD music = BASS_MusicLoad(FALSE, folder.Copy("song.s3m", "\xC0\xC1.s3m").c_str(), 0, 0, 0, 0);
    EXPECT_NE(music, 0u);
}

TEST_F(SoundTest, FileDeletedWhilePlayingPlaysOn) {
    ScratchFolder folder;
    const std::string path = folder.Copy("tone.ogg", "doomed.ogg");
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0x40000);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); }));
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetLength(h) == kNoAnswer; }, 1000ms));
}

TEST_F(SoundTest, FileTruncatedWhilePlayingEndsCleanly) {
    for (const char* fixture : {"pcm16-stereo-48000.wav", "tone.mp2", "tone.ogg"}) {
        SCOPED_TRACE(fixture);
        ScratchFolder folder;
        const std::string path = folder.Copy(fixture, "shrinking");
        const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0x40000);
        ASSERT_NE(h, 0u);
        const QWORD length = BASS_ChannelGetLength(h);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        ASSERT_EQ(::truncate(path.c_str(), 1500), 0);
        // A seek into what is gone is refused or plays on to a clean end as well.
        BASS_ChannelSetPosition(h, length / 2);
        ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h); }, 3000ms));
        EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetLength(h) == kNoAnswer; }, 1000ms));
    }
}

}  // namespace
