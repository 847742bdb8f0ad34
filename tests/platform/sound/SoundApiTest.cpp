// The call table: initialisation, opening every format, what the queries answer, handles.
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "SoundTestSupport.h"

namespace {

// A successful Init sets the error code to BASS_OK. A second Init fails without undoing the first.
// After one Free, a second Free fails with BASS_ERROR_INIT.
TEST(SoundInit, SecondInitFailsWithAlreadyInitialised) {
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

// Devices 99 and -7 are refused as devices, while rates of 1000 and 500000 Hz are refused as
// formats. None of these leaves the library initialised.
TEST(SoundInit, RefusesBadDevicesAndRates) {
    struct Case {
        int device;
        DWORD freq;
        int error;
    };
    for (const Case& c : {Case{99, 44100, BASS_ERROR_DEVICE}, Case{-7, 44100, BASS_ERROR_DEVICE},
                          Case{-1, 1000, BASS_ERROR_FORMAT}, Case{-1, 500000, BASS_ERROR_FORMAT}}) {
        EXPECT_FALSE(BASS_Init(c.device, c.freq, 0, nullptr, nullptr)) << c.device << " " << c.freq;
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.device << " " << c.freq;
    }
    // A refused init leaves the library usable.
    EXPECT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(BASS_Free());
}

TEST(SoundInit, NoUsableDriverGivesCode3) {
    // The driver variable's old value is saved so it can be put back before device 0 is tried
    // below.
    const char* saved = getenv("SDL_AUDIODRIVER");
    const std::string previous = saved ? saved : "";
    // Naming a driver that does not exist makes opening the default device (-1) fail with
    // BASS_ERROR_DRIVER rather than a device or format error.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    // The null output needs no driver.
    EXPECT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(BASS_Free());
}

// This test uses no fixture, so nothing is initialised. The failures differ by call: stream
// creation returns 0 with BASS_ERROR_INIT, the length returns kNoAnswer, and the level returns
// 0xFFFFFFFF.
TEST(SoundInit, ChannelCallsBeforeInitFail) {
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(BASS_ChannelGetLength(1), kNoAnswer);
    EXPECT_EQ(BASS_ChannelGetLevel(1), 0xFFFFFFFFu);
}

// Each row names a fixture file, tells whether it opens as a module, and gives the rate, channel
// count and type it must report.
struct FormatCase {
    const char* file;
    bool music;
    DWORD rate;
    DWORD chans;
    DWORD ctype;
    uint64_t frames;      // expected length in frames
    uint64_t tolerance;   // frames either way
};

// Lengths: sox and make_pcm.py write exact frame counts; lame's Info header makes the MP3
// length exact (1 s); the MP2 and the MP3 without Info header count whole decoded frames
// (including the encoder's delay); the Layer I file is 115 frames of 384 samples with no
// delay; the modules (also the one inside the Unreal package) play 8 rows of 0.12 s.
const FormatCase kFormats[] = {
    {"pcm8-mono-22050.wav", false, 22050, 1, BASS_CTYPE_STREAM_WAV, 11025, 0},
    {"pcm16-stereo-44100.wav", false, 44100, 2, BASS_CTYPE_STREAM_WAV, 13230, 0},
    {"pcm16-stereo-48000.wav", false, 48000, 2, BASS_CTYPE_STREAM_WAV, 14400, 0},
    {"six-channel-48000.wav", false, 48000, 6, BASS_CTYPE_STREAM_WAV, 4800, 0},
    {"tone.aiff", false, 22050, 2, BASS_CTYPE_STREAM_AIFF, 11025, 0},
    {"tone.aifc", false, 22050, 1, BASS_CTYPE_STREAM_AIFF, 11025, 0},
    {"tone.ogg", false, 44100, 2, BASS_CTYPE_STREAM_OGG, 22050, 0},
    {"vbr.mp3", false, 44100, 2, BASS_CTYPE_STREAM_MP3, 44100, 0},
    {"id3v1.mp3", false, 44100, 2, BASS_CTYPE_STREAM_MP3, 44100, 0},
    {"cbr-noinfo.mp3", false, 44100, 2, BASS_CTYPE_STREAM_MP3, 44100, 2304},
    {"tone.mp2", false, 44100, 2, BASS_CTYPE_STREAM_MP2, 44100, 2304},
    {"tone.mp1", false, 44100, 2, BASS_CTYPE_STREAM_MP1, 115 * 384, 0},
    {"song.mod", true, 44100, 2, BASS_CTYPE_MUSIC_MOD, 42336, 441},
    {"song.s3m", true, 44100, 2, BASS_CTYPE_MUSIC_MOD, 42336, 441},
    {"song.xm", true, 44100, 2, BASS_CTYPE_MUSIC_MOD, 42336, 441},
    {"song.it", true, 44100, 2, BASS_CTYPE_MUSIC_MOD, 42336, 441},
    {"song.mtm", true, 44100, 2, BASS_CTYPE_MUSIC_MOD, 42336, 441},
    {"song.umx", true, 44100, 2, BASS_CTYPE_MUSIC_MOD, 42336, 441},
};

// Modules go through BASS_MusicLoad, whose final 0 asks for no rate of its own. The table expects
// such modules at 44100.
DWORD Open(const FormatCase& c, DWORD flags) {
    const std::string path = AudioFixture(c.file);
    return c.music ? BASS_MusicLoad(FALSE, path.c_str(), 0, 0, flags, 0)
                   : BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, flags);
}

TEST_F(SoundTest, OpensEveryFormatWithItsRateChannelsAndLength) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.file);
        // The flags value is not interpreted here; the test only checks that BASS_ChannelGetInfo
        // hands it back unchanged.
        const DWORD h = Open(c, 0x60010);
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
        DWORD freq = 0, volume = 0;
        // Pan starts at 7 so a reported 0 proves the call wrote it.
        int pan = 7;
        ASSERT_TRUE(BASS_ChannelGetAttributes(h, &freq, &volume, &pan));
        EXPECT_EQ(freq, c.rate);
        EXPECT_EQ(volume, 100u);
        EXPECT_EQ(pan, 0);
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
        EXPECT_EQ(info.freq, c.rate);
        EXPECT_EQ(info.chans, c.chans);
        EXPECT_EQ(info.ctype, c.ctype);
        EXPECT_EQ(info.flags, 0x60010u);
        // Bytes of 16-bit PCM, counting at most two channels.
        const uint64_t bytesPerFrame = std::min<DWORD>(c.chans, 2) * 2;
        const QWORD length = BASS_ChannelGetLength(h);
        ASSERT_NE(length, kNoAnswer);
        EXPECT_EQ(length % bytesPerFrame, 0u);
        const uint64_t frames = length / bytesPerFrame;
        // For the modules, 8 rows of 0.12 s are 0.96 s, which is 42336 frames at 44100 Hz. The
        // tolerance of 441 frames is 10 ms.
        EXPECT_LE(frames, c.frames + c.tolerance);
        EXPECT_GE(frames, c.frames - c.tolerance);
        EXPECT_EQ(BASS_ChannelGetPosition(h), 0u);
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(h, length), double(frames) / c.rate, 1e-4);
        // A channel that is open but not playing reports level 0, unlike the 0xFFFFFFFF a bad
        // handle gets.
        EXPECT_EQ(BASS_ChannelGetLevel(h), 0u);  // not playing
        EXPECT_TRUE(c.music ? BASS_MusicFree(h) : BASS_StreamFree(h));
    }
}

TEST_F(SoundTest, ModulesRenderAtTheRequestedRate) {
    const DWORD h = BASS_MusicLoad(FALSE, AudioFixture("song.xm").c_str(), 0, 0, 0, 22050);
    ASSERT_NE(h, 0u);
    DWORD freq = 0;
    ASSERT_TRUE(BASS_ChannelGetAttributes(h, &freq, nullptr, nullptr));
    EXPECT_EQ(freq, 22050u);
    // The module's duration stays at 0.96 s at 22050 Hz, so the rate changes the number of frames,
    // not the length in seconds.
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h)), 0.96, 0.01);
    EXPECT_TRUE(BASS_MusicFree(h));
}

TEST_F(SoundTest, TagsGiveTheId3v1BlockOrTheModuleName) {
    const DWORD tagged = BASS_StreamCreateFile(FALSE, AudioFixture("id3v1.mp3").c_str(), 0, 0, 0);
    ASSERT_NE(tagged, 0u);
    const char* tag = BASS_ChannelGetTags(tagged, BASS_TAG_ID3);
    ASSERT_NE(tag, nullptr);
    // The ID3v1 block is returned raw: "TAG", then 30-byte fields, with the title at offset 3 and
    // the artist at offset 33.
    EXPECT_EQ(std::string(tag, 3), "TAG");
    EXPECT_STREQ(tag + 3, "Song");
    EXPECT_STREQ(tag + 33, "Artist");
    EXPECT_EQ(BASS_ChannelGetTags(tagged, BASS_TAG_MUSIC_NAME), nullptr);

    // Fields that fill all 30 bytes have no zero of their own; the block still ends in one.
    const DWORD full = BASS_StreamCreateFile(FALSE, AudioFixture("id3v1-full.mp3").c_str(), 0, 0, 0);
    ASSERT_NE(full, 0u);
    const char* fullTag = BASS_ChannelGetTags(full, BASS_TAG_ID3);
    ASSERT_NE(fullTag, nullptr);
    // The title fills its 30 bytes with no terminator of its own, so it is compared by length.
    EXPECT_EQ(std::string(fullTag + 3, 30), "A title of exactly thirty byte");
    // Offset 128 is the first byte past the 128-byte block, where a zero is expected.
    EXPECT_EQ(fullTag[128], '\0');

    const DWORD plain = BASS_StreamCreateFile(FALSE, AudioFixture("vbr.mp3").c_str(), 0, 0, 0);
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(BASS_ChannelGetTags(plain, BASS_TAG_ID3), nullptr);

    // The Unreal package is expected to report the name of the S3M module it carries.
    const std::pair<const char*, const char*> names[] = {
        {"song.mod", "Vesk MOD Tune"}, {"song.s3m", "Vesk S3M Tune"}, {"song.xm", "Vesk XM Tune"},
        {"song.it", "Vesk IT Tune"},   {"song.mtm", "Vesk MTM Tune"},
        {"song.umx", "Vesk S3M Tune"}};
    for (const auto& [file, name] : names) {
        const DWORD music = BASS_MusicLoad(FALSE, AudioFixture(file).c_str(), 0, 0, 0x60010, 0);
        ASSERT_NE(music, 0u) << file;
        const char* text = BASS_ChannelGetTags(music, BASS_TAG_MUSIC_NAME);
        ASSERT_NE(text, nullptr) << file;
        EXPECT_STREQ(text, name);
        EXPECT_EQ(BASS_ChannelGetTags(music, BASS_TAG_ID3), nullptr) << file;
        BASS_MusicFree(music);
    }
}

TEST_F(SoundTest, UnknownAndFreedHandlesAreRefusedEverywhere) {
    const DWORD freed = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(freed, 0u);
    ASSERT_TRUE(BASS_StreamFree(freed));
    // A freed handle, handle 0 and a handle never issued must all be refused the same way.
    for (DWORD h : {freed, DWORD{0}, DWORD{123456789}}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(BASS_ChannelGetLength(h), kNoAnswer);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        EXPECT_EQ(BASS_ChannelGetPosition(h), kNoAnswer);
        EXPECT_EQ(BASS_ChannelGetLevel(h), 0xFFFFFFFFu);
        EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 1000), -1.0f);
        EXPECT_FALSE(BASS_ChannelSetPosition(h, 0));
        EXPECT_FALSE(BASS_ChannelPlay(h, FALSE));
        EXPECT_FALSE(BASS_ChannelPause(h));
        EXPECT_FALSE(BASS_ChannelStop(h));
        EXPECT_FALSE(BASS_ChannelSetAttributes(h, -1, 50, 0));
        EXPECT_FALSE(BASS_ChannelSlideAttributes(h, -1, 0, -101, 500));
        DWORD freq = 0;
        EXPECT_FALSE(BASS_ChannelGetAttributes(h, &freq, nullptr, nullptr));
        BASS_CHANNELINFO info{};
        EXPECT_FALSE(BASS_ChannelGetInfo(h, &info));
        // A refused BASS_ChannelGetInfo leaves the caller's structure as it was, so chans stays 0.
        EXPECT_EQ(info.chans, 0u);
        EXPECT_EQ(BASS_ChannelGetTags(h, 0), nullptr);
        EXPECT_FALSE(BASS_StreamFree(h));
        EXPECT_FALSE(BASS_MusicFree(h));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
}

TEST_F(SoundTest, HandlesAreNeverReused) {
    std::set<DWORD> seen;
    // Forty create-and-free cycles must yield forty distinct handles, even though each one is
    // freed before the next is made.
    for (int i = 0; i < 40; ++i) {
        const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("pcm8-mono-22050.wav").c_str(), 0,
                                              0, 0);
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(seen.insert(h).second) << h;
        BASS_StreamFree(h);
    }
    // Nor across a Free and a new Init.
    BASS_Free();
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0);
    EXPECT_EQ(seen.count(h), 0u);
    // After Free and a new Init, numbering continues above the highest handle seen, rather than
    // starting over.
    EXPECT_GT(h, *seen.rbegin());
}

TEST_F(SoundTest, FreeingMatchesTheKindOfChannel) {
    const DWORD stream = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0);
    const DWORD music = BASS_MusicLoad(FALSE, AudioFixture("song.mod").c_str(), 0, 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_NE(music, 0u);
    EXPECT_FALSE(BASS_MusicFree(stream));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Freeing a module through BASS_StreamFree fails without freeing it, which is why
    // BASS_MusicFree still succeeds below.
    EXPECT_FALSE(BASS_StreamFree(music));
    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_TRUE(BASS_MusicFree(music));
}

TEST_F(SoundTest, StreamCallGivesZeroForModulesSoTheCallerFallsBack) {
    for (const char* file : {"song.mod", "song.s3m", "song.xm", "song.it", "song.mtm", "song.umx"}) {
        // The stream call refuses every module with BASS_ERROR_FILEFORM, and the same file then
        // loads through BASS_MusicLoad.
        EXPECT_EQ(BASS_StreamCreateFile(FALSE, AudioFixture(file).c_str(), 0, 0, 0x40000), 0u) << file;
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM) << file;
        EXPECT_NE(BASS_MusicLoad(FALSE, AudioFixture(file).c_str(), 0, 0, 0x60010, 0), 0u) << file;
    }
    // And stream files are not modules.
    EXPECT_EQ(BASS_MusicLoad(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0x60010, 0), 0u);
}

// ReadAll returns the file's bytes in full; a file that cannot be opened gives an empty vector.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SoundTest, OpensFromMemoryAndFromPartOfAFile) {
    const std::vector<char> ogg = ReadAll(AudioFixture("tone.ogg"));
    const DWORD fromMemory = BASS_StreamCreateFile(TRUE, ogg.data(), 0, ogg.size(), 0);
    ASSERT_NE(fromMemory, 0u);
    // 22050 frames of 16-bit stereo are 22050 * 4 bytes, the same length the file itself gives.
    EXPECT_EQ(BASS_ChannelGetLength(fromMemory), 22050u * 4);

    const std::vector<char> mod = ReadAll(AudioFixture("song.mod"));
    const DWORD music = BASS_MusicLoad(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), 0, 0);
    ASSERT_NE(music, 0u);
    EXPECT_STREQ(BASS_ChannelGetTags(music, BASS_TAG_MUSIC_NAME), "Vesk MOD Tune");

    // A file carried inside another: the WAV starts after 1000 bytes of something else.
    ScratchFolder folder;
    const std::vector<char> wav = ReadAll(AudioFixture("pcm16-stereo-44100.wav"));
    const std::string packed = folder.Path() + "/packed.bin";
    {
        std::ofstream out(packed, std::ios::binary);
        out << std::string(1000, 'x');
        out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
        out << std::string(500, 'y');
    }
    // The offset skips the 1000 leading bytes and the length stops before the 500 trailing ones,
    // so only the WAV's own 13230 frames are counted.
    const DWORD part = BASS_StreamCreateFile(FALSE, packed.c_str(), 1000, wav.size(), 0);
    ASSERT_NE(part, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(part), 13230u * 4);
}

TEST_F(SoundTest, AttributesAreSetAtOnceAndCheckedForRange) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0);
    // A frequency of -1 keeps the rate at the file's 44100, while volume and pan are applied at
    // once.
    ASSERT_TRUE(BASS_ChannelSetAttributes(h, -1, 40, -30));
    DWORD freq = 0, volume = 0;
    int pan = 0;
    ASSERT_TRUE(BASS_ChannelGetAttributes(h, &freq, &volume, &pan));
    EXPECT_EQ(freq, 44100u);
    EXPECT_EQ(volume, 40u);
    EXPECT_EQ(pan, -30);
    // -1 and -101 keep the current values.
    ASSERT_TRUE(BASS_ChannelSetAttributes(h, 22050, -1, -101));
    ASSERT_TRUE(BASS_ChannelGetAttributes(h, &freq, &volume, &pan));
    EXPECT_EQ(freq, 22050u);
    EXPECT_EQ(volume, 40u);
    EXPECT_EQ(pan, -30);
    struct Bad {
        int freq, volume, pan;
    };
    // Volume must stay within 0 to 100, pan within -100 to 100 (with -101 meaning keep), and the
    // rate above 50 and below 200000. The slide call refuses the same values.
    for (const Bad& b : {Bad{-1, 101, 0}, Bad{-1, -2, 0}, Bad{-1, 50, 101}, Bad{-1, 50, -102},
                         Bad{50, 50, 0}, Bad{200000, 50, 0}}) {
        EXPECT_FALSE(BASS_ChannelSetAttributes(h, b.freq, b.volume, b.pan));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
        EXPECT_FALSE(BASS_ChannelSlideAttributes(h, b.freq, b.volume, b.pan, 100));
    }
    ASSERT_TRUE(BASS_ChannelGetAttributes(h, &freq, &volume, &pan));
    // None of the refused calls changed anything, so the volume is still 40.
    EXPECT_EQ(volume, 40u);
}

TEST_F(SoundTest, PositionsOutsideTheChannelAreRefused) {
    const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture("tone.ogg").c_str(), 0, 0, 0);
    const QWORD length = BASS_ChannelGetLength(h);
    EXPECT_FALSE(BASS_ChannelSetPosition(h, length + 4));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    EXPECT_TRUE(BASS_ChannelSetPosition(h, length / 2));
    EXPECT_EQ(BASS_ChannelGetPosition(h), length / 2);
    // A position inside a frame is taken to the frame's start.
    EXPECT_TRUE(BASS_ChannelSetPosition(h, 4003));
    EXPECT_EQ(BASS_ChannelGetPosition(h), 4000u);
}

}  // namespace
