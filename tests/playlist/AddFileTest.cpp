// Adding files to the playlist: probing each kind, duplicates, order, unreadable files, pipes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "core/RuntimeVars.h"
#include "playlist/BFF.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "support/PipeWatch.h"
#include "support/TempHome.h"

namespace {

using playlisttest::CopyFixture;
using playlisttest::FixturePath;
using playlisttest::PlaylistPaths;

// Each test gets its own throw-away home folder and an open audio library. `home` is declared
// before `audio`, so the folder is built first and outlives the library. SetUp makes the media
// types and a fresh list, and TearDown makes a fresh list again so no entries reach the next test.
class AddFileTest : public testing::Test {
protected:
    testsupport::TempHome home;
    playlisttest::AudioLibrary audio;
    void SetUp() override {
        CreateMediaTypes();
        CreatePlaylist();
    }
    void TearDown() override { CreatePlaylist(); }
    // Returns the full path inside the home folder, which is the exact string the tests later
    // compare against each entry's Path.
    std::string Copy(const std::string& fixture, const std::string& name) {
        const std::string path = home.Path(name);
        CopyFixture(fixture, path);
        return path;
    }
};

TEST_F(AddFileTest, ProbesEachKindOfFile) {
    struct Case {
        std::string fixture;
        std::string name;  // the copy's file name
        bool kept;
        std::string title;
        std::string length;
        int kind;
    };
    // The copy's name is chosen apart from its bytes, so the table checks both sides. An
    // upper-case extension (Song.MP3, clip.AVI) is accepted. Real media under a wrong or missing
    // extension (tone.txt, noextension, tagged.mp4) is dropped, and so are unreadable bytes under
    // a media extension. Untagged files take their file name as title, lengths read as h:mm:ss,
    // and only the clip is expected with kind 1.
    const Case cases[] = {
        {"tagged.mp3", "tagged.mp3", true, "Artist - Song", "0:00:01", 0},
        {"tagged.mp3", "Song.MP3", true, "Artist - Song", "0:00:01", 0},
        {"untagged.mp3", "untagged.mp3", true, "untagged.mp3", "0:00:01", 0},
        // both fields empty: " - " is not blank, so it stays the title
        {"blanktag.mp3", "blanktag.mp3", true, " - ", "0:00:01", 0},
        {"longtag.mp3", "longtag.mp3", true, "Band - " + std::string(30, 'T'), "0:00:01", 0},
        {"tone.wav", "tone.wav", true, "tone.wav", "0:00:02", 0},
        {"tone.ogg", "tone.ogg", true, "tone.ogg", "0:00:02", 0},
        {"tune.mod", "tune.mod", true, "Vesk test tune", "0:00:07", 0},
        {"clip.avi", "clip.AVI", true, "clip.AVI", "0:00:02", 1},
        {"notaudio.mp3", "notaudio.mp3", false, "", "", 0},
        {"notaudio.mp3", "garbage.avi", false, "", "", 0},
        {"tone.wav", "tone.txt", false, "", "", 0},
        {"tone.wav", "noextension", false, "", "", 0},
        {"tagged.mp3", "tagged.mp4", false, "", "", 0},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so every add is judged alone and its row is numbered 1.
        CreatePlaylist();
        const std::string path = Copy(c.fixture, c.name);
        AddFileToPlaylist(path);
        // Placed after the add, the trace names the case in every failure below it.
        SCOPED_TRACE(c.name);
        // A dropped file must leave both the entries and the shown rows empty.
        if (!c.kept) {
            EXPECT_EQ(Playlist.Count(), 0);
            EXPECT_EQ(PlaylistRows().RowCount(), 0);
            continue;
        }
        // ASSERT rather than EXPECT, because the next line dereferences the first entry.
        ASSERT_EQ(Playlist.Count(), 1);
        const PlaylistEntry& entry = *Playlist.begin();
        EXPECT_EQ(entry.Path, path);
        EXPECT_EQ(entry.Title, c.title);
        EXPECT_EQ(entry.Length, c.length);
        EXPECT_EQ(entry.Kind, c.kind);
        // A row reads as number, title, then length in brackets. With one row the number is a bare
        // "1"; compare the eleven-row test, where it becomes "01".
        EXPECT_EQ(PlaylistRows().RowText(0), "1 " + c.title + " [" + c.length + "]");
    }
}

// Duplicates are matched by exact path. The second add of each path is skipped, while two names
// that differ only in case are distinct files and both stay, in the order first added.
TEST_F(AddFileTest, DuplicatesSkippedAndCaseVariantsKept) {
    const std::string lower = Copy("tone.wav", "song.wav");
    const std::string upper = Copy("tone.wav", "SONG.wav");
    AddFileToPlaylist(lower);
    AddFileToPlaylist(lower);
    AddFileToPlaylist(upper);
    AddFileToPlaylist(upper);
    EXPECT_EQ(PlaylistPaths(), (std::vector<std::string>{lower, upper}));
    EXPECT_EQ(PlaylistRows().RowCount(), 2);
}

TEST_F(AddFileTest, NewFileGoesToTheEndWhateverTheCursor) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 10; ++i) {
        paths.push_back(Copy("tone.wav", "t" + std::to_string(i) + ".wav"));
        AddFileToPlaylist(paths.back());
    }
    ASSERT_EQ(Playlist.Count(), 10);
    // The selection and the current index both sit on the third entry before the add.
    Playlist.Select(2);
    Runtime.CurrentIndex = 2;
    paths.push_back(Copy("tone.wav", "t11.wav"));
    AddFileToPlaylist(paths.back());
    EXPECT_EQ(PlaylistPaths(), paths);
    // Appending must not move the current index. The selection, however, is expected on the new
    // entry at index 10.
    EXPECT_EQ(Runtime.CurrentIndex, 2);
    EXPECT_EQ(Playlist.Index(), 10);
    // With eleven rows the numbers are padded to two digits, so the first row reads "01" and the
    // last "11".
    EXPECT_EQ(PlaylistRows().RowText(10), "11 t11.wav [0:00:02]");
    EXPECT_EQ(PlaylistRows().RowText(0), "01 t1.wav [0:00:02]");
}

// A good file, an unreadable one, a path that does not exist, then another good file. Only the two
// good ones remain, and their rows are numbered 1 and 2 with no gap.
TEST_F(AddFileTest, UnreadableAudioNeverShownAndRowsStayGapless) {
    AddFileToPlaylist(Copy("tone.wav", "a.wav"));
    AddFileToPlaylist(Copy("notaudio.mp3", "bad.mp3"));
    AddFileToPlaylist(home.Path("missing.ogg"));
    AddFileToPlaylist(Copy("tone.ogg", "b.ogg"));
    EXPECT_EQ(Playlist.Count(), 2);
    ASSERT_EQ(PlaylistRows().RowCount(), 2);
    EXPECT_EQ(PlaylistRows().RowText(0), "1 a.wav [0:00:02]");
    EXPECT_EQ(PlaylistRows().RowText(1), "2 b.ogg [0:00:02]");
}

// A pipe named like media reaches the probe from every way of adding files; none may open it
// (nobody writes to it, so an open would never return).
TEST_F(AddFileTest, NamedPipesAreNeverOpened) {
    const std::string folder = home.Path("pipes");
    playlisttest::MakeFolders(folder);
    const std::string clip = Copy("clip.avi", "pipes/real.avi");
    testsupport::WatchedPipe video(folder + "/stuck.avi");
    testsupport::WatchedPipe audio(folder + "/stuck.mp3");
    // If either pipe could not be made, the test stops here rather than test nothing.
    ASSERT_TRUE(video.Made() && audio.Made());
    const std::string list = home.Path("pipes.m3u");
    // The list names both pipes before the real clip, so a reader that opened a pipe would stall
    // before reaching the clip.
    testsupport::WriteFile(list, video.Path() + "\n" + audio.Path() + "\n" + clip + "\n");
    const struct {
        const char* way;
        std::function<void()> add;
    } ways[] = {
        {"one by one", [&] {
             for (const std::string& path : {video.Path(), audio.Path(), clip}) AddFileToPlaylist(path);
         }},
        {"folder scan", [&] { ScanFolder(folder, 0); }},
        {"M3U file", [&] { ReadM3uPlaylist(list); }},
    };
    // Each way starts from a fresh list. Only the clip may be kept, and zero readers on each pipe
    // shows that nothing opened it.
    for (const auto& way : ways) {
        CreatePlaylist();
        way.add();
        EXPECT_EQ(PlaylistPaths(), std::vector<std::string>{clip}) << way.way;
        EXPECT_EQ(video.Readers(), 0) << way.way;
        EXPECT_EQ(audio.Readers(), 0) << way.way;
    }
}

}  // namespace
