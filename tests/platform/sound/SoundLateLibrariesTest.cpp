// The libraries for modules and for rate conversion are mapped only once something needs them.
// One test in its own program: whether a library is mapped is the process's whole history.
#include <fstream>
#include <string>

#include "SoundTestSupport.h"

namespace {

bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

TEST_F(SoundTest, ModulesAndOtherRatesLoadTheirLibrariesWhenFirstNeeded) {
    EXPECT_FALSE(Mapped("libsoxr"));
    EXPECT_FALSE(Mapped("libopenmpt"));
    // As the playlist probes a file at another rate than the output's: opened for its length.
    const std::string other = AudioFixture("pcm16-stereo-48000.wav");
    const DWORD probed = BASS_StreamCreateFile(FALSE, other.c_str(), 0, 0, 0);
    ASSERT_NE(probed, 0u) << BASS_ErrorGetCode();
    EXPECT_NE(BASS_ChannelGetLength(probed), kNoAnswer);
    EXPECT_TRUE(BASS_StreamFree(probed));
    EXPECT_FALSE(Mapped("libsoxr"));
    // Played, it is converted.
    const DWORD played = BASS_StreamCreateFile(FALSE, other.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(played, FALSE));
    EXPECT_TRUE(Mapped("libsoxr"));
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(played) > 0; }));
    EXPECT_FALSE(Mapped("libopenmpt"));
    const DWORD music = BASS_MusicLoad(FALSE, AudioFixture("song.xm").c_str(), 0, 0, 0, 0);
    EXPECT_NE(music, 0u);
    EXPECT_TRUE(Mapped("libopenmpt"));
}

}  // namespace
