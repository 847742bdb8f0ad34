// The playlist layer's reset: everything the layer's operations leave behind reads as fresh.
#include <gtest/gtest.h>

#include "playlist/BFF.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistReset.h"
#include "playlist/PlaylistRows.h"
#include "playlist/PlaylistSelection.h"
#include "playlist/Threads.h"
#include "support/TempHome.h"

namespace {

void AppendEntry(const std::string& path, const std::string& title) {
    Playlist.Last();
    PlaylistEntry& entry = Playlist.Insert(path);
    entry.Title = title;
    entry.Length = "0:00:01";
}

TEST(PlaylistLayerReset, LeavesNoEntryRowSelectionTypeOrSaveOutcome) {
    testsupport::TempHome home;
    CreateMediaTypes();
    for (int i = 1; i <= 3; ++i) AppendEntry("/m/" + std::to_string(i) + ".mp3", "Song");
    RefreshPlaylistView();
    SelectPlaylistRow(2);
    RecurseFlag = 1;
    StartPlaylistSave(home.Path("list.pls"));
    WaitForPlaylistSave();
    ASSERT_EQ(Playlist.Count(), 3);
    ASSERT_EQ(PlaylistRows().RowCount(), 3);
    ASSERT_EQ(SelectedPlaylistRow(), 2);
    ASSERT_GT(MediaTypes.Count(), 0);

    ResetPlaylistLayer();
    EXPECT_EQ(Playlist.Count(), 0);
    EXPECT_EQ(PlaylistRows().RowCount(), 0);
    EXPECT_EQ(PlaylistRows().SyncedRowCount(), 0);
    EXPECT_EQ(SelectedPlaylistRow(), -1);
    EXPECT_EQ(MediaTypes.Count(), 0);
    EXPECT_EQ(RecurseFlag, 0);
    EXPECT_FALSE(TakeFinishedPlaylistSave().has_value());
}

// A save still running is written to its end, so that leaving the player right after a save
// loses nothing; only the outcome, which nobody is left to read, is dropped.
TEST(PlaylistLayerReset, FinishesARunningSaveAndDropsItsOutcome) {
    testsupport::TempHome home;
    constexpr int kManyEntries = 20000;
    for (int i = 0; i < kManyEntries; ++i) AppendEntry("/m/" + std::to_string(i) + ".mp3", "Song");
    const std::string file = home.Path("big.pls");
    StartPlaylistSave(file);
    ResetPlaylistLayer();
    EXPECT_FALSE(TakeFinishedPlaylistSave().has_value());
    EXPECT_EQ(Playlist.Count(), 0);
    const std::string written = testsupport::ReadFile(file);
    const std::string count = std::to_string(kManyEntries);
    EXPECT_NE(written.find("numberofentries = " + count), std::string::npos)
        << "the file begins: " << written.substr(0, 120);
    EXPECT_NE(written.find("file" + count + " = /m/" + std::to_string(kManyEntries - 1) + ".mp3"),
              std::string::npos)
        << "the last entry";
}

}  // namespace
