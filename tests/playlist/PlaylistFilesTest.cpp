// Reading M3U and PLS files into the playlist: line ends, long lines, paths, hostile counts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "support/TempHome.h"

namespace {

using namespace std::string_literals;
using playlisttest::CopyFixture;
using playlisttest::MakeFolders;
using playlisttest::PlaylistPaths;
using testsupport::WriteFile;

// Collects every line the reader reports. The EXPECT fails the test if the read itself reports
// failure, in which case the vector comes back empty.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadM3uLines(path, [&lines](const std::string& l) { lines.push_back(l); }));
    return lines;
}

// Media holds two readable audio files, an unreadable "bad.mp3" and an ogg in a subfolder. There
// is no audio library member, so only the tests that probe files open one themselves.
class PlaylistFilesTest : public testing::Test {
protected:
    testsupport::TempHome home;
    std::string media;
    void SetUp() override {
        media = home.Path("media");
        MakeFolders(media + "/sub");
        CopyFixture("tone.wav", media + "/a.wav");
        CopyFixture("untagged.mp3", media + "/b.mp3");
        CopyFixture("notaudio.mp3", media + "/bad.mp3");
        CopyFixture("tone.ogg", media + "/sub/c.ogg");
        CreateMediaTypes();
        CreatePlaylist();
    }
    void TearDown() override { CreatePlaylist(); }
};

TEST_F(PlaylistFilesTest, M3uLineEndings) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // LF, CR LF, a lone CR and a zero byte each end a line, while LF followed by CR is two ends.
    // Blanks stay part of the line, and an unended last line is still reported. A byte-order mark
    // is skipped only at the very start and only when all three bytes are there. The `s` suffix
    // keeps the embedded zero bytes in the string.
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"zero byte", "a\0b\0"s, {"a", "b"}},
        {"mixed, last line unended", "a\r\nb\rc\nd\0e"s, {"a", "b", "c", "d", "e"}},
        {"empty lines kept", "\n\r\n\r", {"", "", ""}},
        {"LF then CR are two ends", "a\n\rb", {"a", "", "b"}},
        {"blanks are part of a path", " a \n", {" a "}},
        {"empty file", "", {}},
        {"byte-order mark before the first line", "\xEF\xBB\xBF" "a\nb\n", {"a", "b"}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"byte-order mark only at the start", "a\n\xEF\xBB\xBF" "b\n", {"a", "\xEF\xBB\xBF" "b"}},
        {"half a mark is text", "\xEF\xBB" "a\n", {"\xEF\xBB" "a"}},
    };
    for (const Case& c : cases) {
        WriteFile(home.Path("x.m3u"), c.text);
        EXPECT_EQ(Lines(home.Path("x.m3u")), c.lines) << c.name;
    }
    // Each failing source must return false and report no line at all, which `none` checks at the
    // end.
    std::vector<std::string> none;
    EXPECT_FALSE(ReadM3uLines(home.Path("missing.m3u"), [&none](const std::string& l) {
        none.push_back(l);
    }));
    // A pipe with no writer: an ordinary open for reading would block, so the reader has to refuse
    // it.
    ASSERT_EQ(mkfifo(home.Path("pipe.m3u").c_str(), 0644), 0);
    EXPECT_FALSE(ReadM3uLines(home.Path("pipe.m3u"), [&none](const std::string& l) {
        none.push_back(l);
    }));
    // A folder is not a readable list either.
    EXPECT_FALSE(ReadM3uLines(media, [&none](const std::string& l) { none.push_back(l); }));
    EXPECT_TRUE(none.empty());
}

TEST_F(PlaylistFilesTest, M3uCrLfAcrossReadChunksIsOneEnd) {
    // Put the CR as the last byte of the first 64 KiB read and its LF as the first of the next.
    std::string text;
    while (text.size() < 65534) text += "x\n";
    // The loop stops at exactly 65534 bytes. "y" then lands at offset 65534, its CR at 65535, the
    // last byte of the first 65536-byte read, and its LF opens the next read.
    text.resize(65534);
    text += "y\r\nz\n";
    WriteFile(home.Path("chunk.m3u"), text);
    std::vector<std::string> lines = Lines(home.Path("chunk.m3u"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "y");
    EXPECT_EQ(lines.back(), "z");
    // A CR LF split across two reads must still count as one end, so no empty line may appear.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 0);
}

TEST_F(PlaylistFilesTest, M3uOverlongLinesDroppedOthersKept) {
    const std::string huge(5 * 1024 * 1024, 'p');
    const std::string limit(kMaxM3uLineBytes, 'q');
    // A 5 MiB line is dropped while the lines around it survive. A line of exactly
    // kMaxM3uLineBytes is kept, and one a single byte longer is dropped.
    WriteFile(home.Path("long.m3u"), "first\n" + huge + "\r\n" + limit + "\n" + limit + "q\nlast");
    EXPECT_EQ(Lines(home.Path("long.m3u")), (std::vector<std::string>{"first", limit, "last"}));
}

TEST_F(PlaylistFilesTest, M3uAddsExistingMediaOnly) {
    playlisttest::AudioLibrary audio;
    // "#" lines, a blank line, a missing file, unreadable audio, a folder, a wildcard that is not
    // expanded and a repeated path all add nothing. The unended last line still counts, and the
    // entries keep their first-seen order.
    WriteFile(home.Path("list.m3u"),
              "#EXTM3U\r\n#EXTINF:2,Artist - Title\r\n" + media + "/a.wav\r\n\r\n" +
                  media + "/missing.mp3\r\n" + media + "/bad.mp3\r\n" + media + "/sub\r\n" +
                  media + "/*.mp3\r\n" + media + "/sub/c.ogg\r\n" + media + "/a.wav\r\n" +
                  media + "/b.mp3");
    ReadM3uPlaylist(home.Path("list.m3u"));
    EXPECT_EQ(PlaylistPaths(), (std::vector<std::string>{media + "/a.wav", media + "/sub/c.ogg",
                                                         media + "/b.mp3"}));
    EXPECT_EQ(PlaylistRows().RowCount(), 3);
}

TEST_F(PlaylistFilesTest, M3uWithByteOrderMarkKeepsItsFirstEntry) {
    playlisttest::AudioLibrary audio;
    // The mark sits directly before the first path, so it must be stripped for that path to be
    // found.
    WriteFile(home.Path("marked.m3u"), "\xEF\xBB\xBF" + media + "/a.wav\r\n" + media + "/b.mp3\r\n");
    ReadM3uPlaylist(home.Path("marked.m3u"));
    EXPECT_EQ(PlaylistPaths(), (std::vector<std::string>{media + "/a.wav", media + "/b.mp3"}));
}

// Each read replaces whatever was in the list. A list file that cannot be read still leaves the
// list empty.
TEST_F(PlaylistFilesTest, ReadingReplacesTheList) {
    playlisttest::AudioLibrary audio;
    AddFileToPlaylist(media + "/b.mp3");
    ASSERT_EQ(Playlist.Count(), 1);
    WriteFile(home.Path("one.m3u"), media + "/a.wav\n");
    ReadM3uPlaylist(home.Path("one.m3u"));
    EXPECT_EQ(PlaylistPaths(), std::vector<std::string>{media + "/a.wav"});
    WriteFile(home.Path("one.pls"), "[playlist]\nnumberofentries=1\nfile1=" + media + "/b.mp3\n");
    ReadPlsPlaylist(home.Path("one.pls"));
    EXPECT_EQ(PlaylistPaths(), std::vector<std::string>{media + "/b.mp3"});
    ReadPlsPlaylist(home.Path("missing.pls"));
    EXPECT_EQ(Playlist.Count(), 0);
    ReadM3uPlaylist(home.Path("missing.m3u"));
    EXPECT_EQ(Playlist.Count(), 0);
}

// Relative paths are resolved against the process's working folder, not the list's folder, and are
// stored as written. Read from the lists folder, none of them exist, so nothing is added. The
// working folder is restored at the end for the tests that follow.
TEST_F(PlaylistFilesTest, RelativePathsResolveAgainstCurrentDirectory) {
    playlisttest::AudioLibrary audio;
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // The list lives in another folder than the one its relative paths are meant from.
    MakeFolders(home.Path("lists"));
    WriteFile(home.Path("lists/rel.m3u"), "a.wav\nsub/c.ogg\n");
    WriteFile(home.Path("lists/rel.pls"),
              "[playlist]\nnumberofentries=2\nfile1=sub/c.ogg\nfile2=b.mp3\n");
    ASSERT_EQ(chdir(media.c_str()), 0);
    ReadM3uPlaylist(home.Path("lists/rel.m3u"));
    std::vector<std::string> fromM3u = PlaylistPaths();
    ReadPlsPlaylist(home.Path("lists/rel.pls"));
    std::vector<std::string> fromPls = PlaylistPaths();
    ASSERT_EQ(chdir(home.Path("lists").c_str()), 0);
    ReadM3uPlaylist(home.Path("lists/rel.m3u"));
    std::vector<std::string> elsewhere = PlaylistPaths();
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(fromM3u, (std::vector<std::string>{"a.wav", "sub/c.ogg"}));
    EXPECT_EQ(fromPls, (std::vector<std::string>{"sub/c.ogg", "b.mp3"}));
    EXPECT_TRUE(elsewhere.empty());
}

TEST_F(PlaylistFilesTest, HundredThousandLineM3u) {
    playlisttest::AudioLibrary audio;
    std::string text = "#EXTM3U\n";
    for (int i = 0; i < 100000; ++i) {
        // In each group of four lines: an EXTINF line, a missing file, a.wav every time, then
        // b.mp3 or undecodable bytes in turn. Thousands of repeats must collapse to just the two
        // files.
        switch (i % 4) {
        case 0: text += "#EXTINF:1,entry " + std::to_string(i) + "\n"; break;
        case 1: text += media + "/missing" + std::to_string(i) + ".mp3\n"; break;
        case 2: text += media + "/a.wav\n"; break;
        default: text += (i % 8 == 3 ? media + "/b.mp3" : "garbage \x01\x02\xff") + "\r\n";
        }
    }
    WriteFile(home.Path("big.m3u"), text);
    ReadM3uPlaylist(home.Path("big.m3u"));
    EXPECT_EQ(PlaylistPaths(), (std::vector<std::string>{media + "/a.wav", media + "/b.mp3"}));
}

TEST_F(PlaylistFilesTest, PlsWithHugeCountAndGarbageAddsListedFiles) {
    playlisttest::AudioLibrary audio;
    // The count claims far more entries than the five file keys present, and the keys are out of
    // order with gaps. Junk before the group is ignored, and only the two readable audio files are
    // kept.
    WriteFile(home.Path("huge.pls"),
              "\x01\x02garbage\n[playlist]\nnumberofentries=2147483647\nfile2=" + media +
                  "/a.wav\nfile7=" + media + "/missing.wav\nfile9=" + media + "/sub/c.ogg\n" +
                  "file3=" + media + "/bad.mp3\nfile4=" + media + "/*.wav\n");
    ReadPlsPlaylist(home.Path("huge.pls"));
    EXPECT_EQ(PlaylistPaths(), (std::vector<std::string>{media + "/a.wav", media + "/sub/c.ogg"}));
}

}  // namespace
