// The save thread: snapshots, what a save writes, and saves replaced or abandoned midway.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/RuntimeVars.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistReset.h"
#include "playlist/PlsFile.h"
#include "playlist/Threads.h"
#include "support/TempHome.h"

namespace {

using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::TempHome;

// Clears the global playlist, then appends `count` entries named prefix + i + ".mp3" for i =
// 1..count. Moving to the last entry before each Insert keeps them in that order, so
// FillPlaylist(4, "/m/") gives "/m/1.mp3" first and "/m/4.mp3" last. Each entry has the title
// "Title i" and a one-second length.
void FillPlaylist(int count, const std::string& prefix) {
    Playlist.Clear();
    for (int i = 1; i <= count; ++i) {
        Playlist.Last();
        PlaylistEntry& e = Playlist.Insert(prefix + std::to_string(i) + ".mp3");
        e.Title = "Title " + std::to_string(i);
        e.Length = "0:00:01";
    }
}

// Keeps only names that start with '.' and are longer than two characters, which leaves out "."
// and "..". An empty result means no dot-named file, such as a leftover temporary save, is left in
// the folder.
std::vector<std::string> HiddenTempFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > 2 && name[0] == '.') names.push_back(name);
    }
    closedir(dir);
    return names;
}

class SaveThreadTest : public testing::Test {
protected:
    TempHome home;
    void SetUp() override {
        ResetPlaylistLayer();
        // The relative entries are written against this folder: the next test fills
        // "./clips/1.mp3" and expects "/opt/vesk/clips/1.mp3" in the file.
        Runtime.AppFolder = "/opt/vesk/";
    }
    void TearDown() override { ResetPlaylistLayer(); }
};

TEST_F(SaveThreadTest, SnapshotCopiesEntriesWithoutMovingCursor) {
    FillPlaylist(4, "/m/");
    Playlist.Select(2);
    PlaylistSnapshot snapshot = TakePlaylistSnapshot();
    EXPECT_EQ(Playlist.Index(), 2);
    ASSERT_EQ(snapshot.size(), 4u);
    EXPECT_EQ(snapshot[0].Path, "/m/1.mp3");
    EXPECT_EQ(snapshot[3].Title, "Title 4");
    EXPECT_EQ(snapshot[3].Length, "0:00:01");
}

TEST_F(SaveThreadTest, WritesWhatThePlaylistHeldWhenStarted) {
    FillPlaylist(3, "./clips/");
    Playlist.Select(1);
    const std::string file = home.Path("saved.pls");
    // The save starts with three entries. The 50 entries put in afterwards must not reach the
    // file, so the contents are fixed when the save starts.
    StartPlaylistSave(file);
    // The GUI thread goes on changing the list while the save runs.
    FillPlaylist(50, "/changed/");
    EXPECT_EQ(Playlist.Count(), 50);
    WaitForPlaylistSave();
    EXPECT_EQ(ReadPlsFileList(file),
              (std::vector<std::string>{"/opt/vesk/clips/1.mp3", "/opt/vesk/clips/2.mp3",
                                        "/opt/vesk/clips/3.mp3"}));
    // The finished result is handed out once: the second call below finds nothing.
    std::optional<PlsSaveResult> result = TakeFinishedPlaylistSave();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, PlsSaveResult::Outcome::Written);
    EXPECT_EQ(result->written, 3);
    EXPECT_FALSE(TakeFinishedPlaylistSave().has_value());
}

TEST_F(SaveThreadTest, NewSaveReplacesRunningOneAndNothingHalfWrittenRemains) {
    const std::string folder = home.Root();
    const std::string file = home.Path("big.pls");
    // One round can let the 20000-entry save finish before its replacement starts, so the race is
    // run five times.
    for (int round = 0; round < 5; ++round) {
        FillPlaylist(20000, "/first/");
        StartPlaylistSave(file);
        FillPlaylist(2, "/second/");
        StartPlaylistSave(file);
        WaitForPlaylistSave();
        EXPECT_EQ(ReadPlsFileList(file),
                  (std::vector<std::string>{"/second/1.mp3", "/second/2.mp3"}));
        // "[playlist]\r\n" is 12 bytes, so the count line must come right after the header. The
        // file holds the two-entry list alone, not the second save written over or after the
        // first.
        EXPECT_EQ(ReadFile(file).find("numberofentries = 2\r\n"), 12u);
        EXPECT_TRUE(HiddenTempFiles(folder).empty());
    }
}

TEST_F(SaveThreadTest, AbandonedSaveLeavesOldFileOrCompleteNewOne) {
    const std::string file = home.Path("abandon.pls");
    FillPlaylist(1, "/old/");
    // The one-entry file written here is what an abandoned save must leave as it was, or replace
    // completely.
    StartPlaylistSave(file);
    WaitForPlaylistSave();
    for (int round = 0; round < 5; ++round) {
        FillPlaylist(50000, "/new/");
        StartPlaylistSave(file);
        // The file is read at once after the abandon, with no wait, so a partial write would show
        // up as a third size.
        AbandonPlaylistSave();
        const std::vector<std::string> paths = ReadPlsFileList(file);
        // Either the save finished before it was stopped, or it left nothing of itself.
        if (paths.size() == 1) {
            EXPECT_EQ(paths[0], "/old/1.mp3");
        } else {
            ASSERT_EQ(paths.size(), 50000u);
            EXPECT_EQ(paths.back(), "/new/50000.mp3");
        }
        EXPECT_TRUE(HiddenTempFiles(home.Root()).empty());
    }
}

}  // namespace
