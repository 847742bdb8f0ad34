// Channel times and titles on real channels: time texts, bytes per second, titles from tags.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "SoundTestSupport.h"
#include "playback/ChannelTimes.h"

namespace {

TEST(ChannelTimes, TimeTextPadsAndCutsEachField) {
    struct Case {
        int64_t minutes, seconds;
        const char* text;
    };
    // Each field is zero-padded to two characters and keeps only its first two. 7 becomes "07",
    // 123 becomes "12", -1 stays "-1", and 75 is not carried into hours.
    for (const Case& c : {Case{0, 0, "0:00:00"}, Case{3, 45, "0:03:45"}, Case{75, 0, "0:75:00"},
                          Case{123, 7, "0:12:07"}, Case{0, -1, "0:00:-1"}, Case{-2, -5, "0:-2:-5"},
                          Case{0, 59, "0:00:59"}}) {
        EXPECT_EQ(ChannelTimeText(c.minutes, c.seconds), c.text) << c.minutes << " " << c.seconds;
    }
}

// A WAV of silence `seconds` long at 44.1 kHz stereo: the header says so and the file is
// that long, but sparse, so it costs no disk.
std::string MakeLongWav(const ScratchFolder& folder, uint32_t seconds) {
    // 44,100 frames per second of 4 bytes each, so 225 seconds make 39,690,000 data bytes.
    const uint32_t dataBytes = seconds * 44100u * 4u;
    const std::string path = folder.Path() + "/long-" + std::to_string(seconds) + ".wav";
    std::string header = "RIFF";
    auto put32 = [&header](uint32_t v) { header.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&header](uint16_t v) { header.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts everything after its own 8 bytes: the 36 bytes of header that remain
    // plus the data.
    put32(36 + dataBytes);
    header += "WAVEfmt ";
    // A 16-byte fmt chunk: PCM format 1, two channels, 44,100 Hz, 176,400 bytes per second, 4-byte
    // blocks, 16 bits per sample.
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    header += "data";
    put32(dataBytes);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    // Extending with ftruncate leaves a hole that reads back as zero bytes, which is silence,
    // without writing the data.
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(header.size() + dataBytes)), 0);
    ::close(fd);
    return path;
}

TEST_F(SoundTest, DurationsOfStreams) {
    ScratchFolder folder;
    const DWORD song = BASS_StreamCreateFile(FALSE, MakeLongWav(folder, 225).c_str(), 0, 0, 0x60010);
    ASSERT_NE(song, 0u);
    // 44,100 frames times 2 channels times 2 bytes.
    EXPECT_EQ(ChannelBytesPerSecond(song), 176400);
    // 225 seconds are 3 minutes and 45 seconds.
    EXPECT_EQ(FormatStreamDuration(song), "0:03:45");
    EXPECT_EQ(ChannelDurationSeconds(song), 225);
    EXPECT_EQ(FormatPlayPosition(song), "0:00:00");
    // 125 seconds plus 1000 bytes: the part of a second is dropped, so it shows 2:05.
    ASSERT_TRUE(BASS_ChannelSetPosition(song, 125ull * 176400 + 1000));
    EXPECT_EQ(FormatPlayPosition(song), "0:02:05");

    // 4500 seconds are shown as 75 minutes, because the minutes are not carried into hours.
    const DWORD long75 = BASS_StreamCreateFile(FALSE, MakeLongWav(folder, 75 * 60).c_str(), 0, 0, 0);
    ASSERT_NE(long75, 0u);
    EXPECT_EQ(FormatStreamDuration(long75), "0:75:00");
}

TEST_F(SoundTest, BytesPerSecondCountsAtMostTwoChannels) {
    struct Case {
        const char* file;
        bool music;
        int32_t bytesPerSecond;
    };
    // The six-channel 48 kHz stream gives 192,000, which is 48,000 times 2 channels times 2 bytes,
    // so channels beyond two are not counted.
    for (const Case& c : {Case{"six-channel-48000.wav", false, 192000},
                          Case{"pcm8-mono-22050.wav", false, 44100},
                          Case{"tone.aifc", false, 44100},
                          Case{"tone.ogg", false, 176400},
                          Case{"song.s3m", true, 176400}}) {
        const std::string path = AudioFixture(c.file);
        const DWORD h = c.music ? BASS_MusicLoad(FALSE, path.c_str(), 0, 0, 0x60010, 0)
                                : BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0x60010);
        ASSERT_NE(h, 0u) << c.file;
        EXPECT_EQ(ChannelBytesPerSecond(h), c.bytesPerSecond) << c.file;
        // Every one of these lasts under a second.
        EXPECT_EQ(FormatStreamDuration(h), "0:00:00") << c.file;
        EXPECT_EQ(ChannelDurationSeconds(h), 0) << c.file;
    }
}

// Handle 0 is no channel. Bytes per second are 0, the duration is -1, and the module duration
// shows it as the field "-1".
TEST_F(SoundTest, UnknownChannelGivesTheUnplayableMark) {
    EXPECT_EQ(ChannelBytesPerSecond(0), 0);
    EXPECT_EQ(ChannelDurationSeconds(0), -1);
    EXPECT_EQ(FormatModuleDuration(0), "0:00:-1");
    EXPECT_EQ(ReadChannelTitle(0, 0), "");
    EXPECT_EQ(ReadChannelTitle(0, 0x10000), "");
    // No rate to divide by: the position of a channel that has gone shows as zero.
    EXPECT_EQ(FormatPlayPosition(0), "0:00:00");
    // A handle number that names no channel also shows zero.
    EXPECT_EQ(FormatStreamDuration(987654), "0:00:00");
}

// A 30-byte ID3v1 field: `text`, then `padding` bytes up to the field's size.
std::string Id3Field(const std::string& text, const std::string& padding) {
    std::string field = text;
    // The padding bytes cycle, so a two-character padding alternates to fill the field.
    for (size_t i = 0; field.size() < 30; ++i) field += padding[i % padding.size()];
    // A text of 30 bytes or more is cut to exactly 30 bytes, with no padding.
    return field.substr(0, 30);
}

// vbr.mp3 (which has no tag) with a 128-byte ID3v1 block of the given title and artist
// fields, and an album, year, comment and genre as taggers write them.
std::string WithId3(const ScratchFolder& folder, const std::string& name, const std::string& title,
                    const std::string& artist) {
    std::ifstream in(AudioFixture("vbr.mp3"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 3 + 30 + 30 + 30 + 4 + 30 + 1 bytes make the 128 bytes of an ID3v1 block. Title and artist
    // are passed in already sized to 30 bytes.
    const std::string tag = "TAG" + title + artist + Id3Field("Album", " ") + "1999" +
                            Id3Field("Comment", std::string(1, '\0')) + "\x11";
    EXPECT_EQ(tag.size(), 128u);
    const std::string path = folder.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes << tag;
    return path;
}

TEST_F(SoundTest, TitlesFromId3v1AndModuleNames) {
    ScratchFolder folder;
    const std::string nul(1, '\0');
    const std::string thirty = "A title of exactly thirty byte";
    struct Case {
        std::string path;
        DWORD tagKind;
        bool music;
        std::string title;
    };
    // The title is "artist - title". Trailing NULs and spaces are dropped from each field, in any
    // mix, but leading and inner spaces stay. Full 30-byte fields stay whole, and fields that are
    // all blank give " - ".
    const Case cases[] = {
        {AudioFixture("id3v1.mp3"), 0, false, "Artist - Song"},
        {AudioFixture("id3v1-full.mp3"), 0, false,
         "An artist who fills thirty byt - A title of exactly thirty byte"},
        {AudioFixture("id3v1-spaces.mp3"), 0, false, "Blank Padded - Rezoner"},
        {AudioFixture("vbr.mp3"), 0, false, ""},
        {WithId3(folder, "nul.mp3", Id3Field("Song", nul), Id3Field("Band", nul)), 0, false,
         "Band - Song"},
        {WithId3(folder, "space.mp3", Id3Field("Rezoner", " "), Id3Field("Night Drive", " ")), 0,
         false, "Night Drive - Rezoner"},
        {WithId3(folder, "mixed.mp3", Id3Field("Song ", nul + " "), Id3Field("Band", " " + nul)),
         0, false, "Band - Song"},
        {WithId3(folder, "inner.mp3", Id3Field("  Two  words", " "), Id3Field("A  B", nul)), 0,
         false, "A  B -   Two  words"},
        {WithId3(folder, "full.mp3", thirty, Id3Field("Band", " ")), 0, false,
         "Band - " + thirty},
        {WithId3(folder, "blank.mp3", std::string(30, ' '), std::string(30, ' ')), 0, false,
         " - "},
        {WithId3(folder, "empty.mp3", std::string(30, '\0'), std::string(30, '\0')), 0, false,
         " - "},
        {AudioFixture("song.mod"), 0x10000, true, "Vesk MOD Tune"},
        {AudioFixture("song.it"), 0x10000, true, "Vesk IT Tune"},
    };
    // Module files are loaded as music and read with the other tag kind. Everything else is opened
    // as a stream.
    for (const Case& c : cases) {
        const DWORD h = c.music ? BASS_MusicLoad(FALSE, c.path.c_str(), 0, 0, 0x60010, 0)
                                : BASS_StreamCreateFile(FALSE, c.path.c_str(), 0, 0, 0x60010);
        ASSERT_NE(h, 0u) << c.path;
        EXPECT_EQ(ReadChannelTitle(h, c.tagKind), c.title) << c.path;
    }
}

TEST_F(SoundTest, ModuleDurationComesFromTheLibrarysSeconds) {
    // At 8 kHz the 0.96 s song is 7680 frames; at the output rate 42336.
    const DWORD slow = BASS_MusicLoad(FALSE, AudioFixture("song.xm").c_str(), 0, 0, 0x60010, 8000);
    ASSERT_NE(slow, 0u);
    // The song lasts 0.96 seconds, so its whole seconds show as zero.
    EXPECT_EQ(FormatModuleDuration(slow), "0:00:00");
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(slow, BASS_ChannelGetLength(slow)), 0.96, 0.01);
    // 8000 frames times 2 channels times 2 bytes: the bytes per second follow the rate the music
    // was loaded at.
    EXPECT_EQ(ChannelBytesPerSecond(slow), 32000);
}

}  // namespace
