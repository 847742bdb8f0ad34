#include <gtest/gtest.h>

#include <QObject>
#include <string>
#include <vector>

#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"

namespace {

// Entries are put in directly here: the probing path is exercised with real files elsewhere.
void AppendEntry(const std::string& path, const std::string& title, const std::string& length,
                 int kind = 0) {
    Playlist.Last();
    PlaylistEntry& entry = Playlist.Insert();
    entry.Path = path;
    entry.Title = title;
    entry.Length = length;
    entry.Kind = kind;
}

std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < PlaylistRows().RowCount(); ++i) rows.push_back(PlaylistRows().RowText(i));
    return rows;
}

class PlaylistModelTest : public testing::Test {
protected:
    void SetUp() override { CreatePlaylist(); }
    void TearDown() override { CreatePlaylist(); }
};

TEST(PlaylistRowText, NumberPaddedToDigitsOfCount) {
    struct Case {
        int number, count;
        const char* name;
        const char* length;
        const char* expected;
    };
    const Case cases[] = {
        {7, 12, "Song", "0:03:45", "07 Song [0:03:45]"},
        {1, 9, "a", "0:00:01", "1 a [0:00:01]"},
        {9, 9, "a", "0:00:01", "9 a [0:00:01]"},
        {1, 10, "a", "1:00:00", "01 a [1:00:00]"},
        {10, 10, "a", "x", "10 a [x]"},
        {1, 100, "a", "x", "001 a [x]"},
        {100, 100, "a", "x", "100 a [x]"},
        {5, 1000, " - ", "0:00:05", "0005  -  [0:00:05]"},
        {1, 1, "", "", "1  []"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaylistRowText(c.number, c.count, c.name, c.length), c.expected);
    }
}

TEST_F(PlaylistModelTest, RowsNumberedAcrossWidthChanges) {
    for (int count : {9, 10, 100}) {
        CreatePlaylist();
        for (int i = 1; i <= count; ++i) {
            AppendEntry("/m/" + std::to_string(i) + ".mp3", "T" + std::to_string(i), "0:00:01");
        }
        RefreshPlaylistView();
        ASSERT_EQ(PlaylistRows().RowCount(), count);
        const std::string width = std::to_string(count);
        std::string first = std::string(width.size() - 1, '0') + "1 T1 [0:00:01]";
        EXPECT_EQ(PlaylistRows().RowText(0), first);
        EXPECT_EQ(PlaylistRows().RowText(count - 1),
                  width + " T" + width + " [0:00:01]");
    }
}

TEST_F(PlaylistModelTest, EmptyTitleShowsFileNamePart) {
    AppendEntry("/music/dir/track.ogg", "", "0:01:00");
    AppendEntry("C:\\Music\\Song.MP3", "", "0:02:00");
    AppendEntry("/music/titled.mp3", "Artist - Song", "0:03:00");
    RefreshPlaylistView();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 track.ogg [0:01:00]", "2 Song.MP3 [0:02:00]",
                                                "3 Artist - Song [0:03:00]"}));
}

TEST_F(PlaylistModelTest, RefreshRemovesUnplayableAndRenumbers) {
    AppendEntry("/m/a.mp3", "A", "0:00:10");
    AppendEntry("/m/bad1.mp3", "", "***");
    AppendEntry("/m/b.mp3", "B", "0:00:20");
    AppendEntry("/m/bad2.mp3", "", "***");
    AppendEntry("/m/bad3.mp3", "", "***");
    AppendEntry("/m/c.avi", "c.avi", "0:01:05", 1);
    RefreshPlaylistView();
    EXPECT_EQ(Playlist.Count(), 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 A [0:00:10]", "2 B [0:00:20]",
                                                "3 c.avi [0:01:05]"}));
    // After the rebuild the cursor is on the last entry.
    ASSERT_NE(Playlist.Current(), nullptr);
    EXPECT_EQ(Playlist.Current()->Path, "/m/c.avi");
}

TEST_F(PlaylistModelTest, RefreshOfOnlyUnplayableLeavesNothing) {
    AppendEntry("/m/bad.mp3", "", "***");
    RefreshPlaylistView();
    EXPECT_EQ(Playlist.Count(), 0);
    EXPECT_EQ(PlaylistRows().RowCount(), 0);
    EXPECT_EQ(Playlist.Current(), nullptr);
}

TEST_F(PlaylistModelTest, IsInPlaylistComparesBytesAndMovesCursor) {
    AppendEntry("C:\\Music\\Song.MP3", "", "0:00:01");
    AppendEntry("/m/b.mp3", "", "0:00:01");
    AppendEntry("/m/c.mp3", "", "0:00:01");
    struct Case {
        std::string path;
        int found;
        int cursorAfter;
    };
    const Case cases[] = {
        {"C:\\Music\\Song.MP3", 1, 0}, {"c:\\music\\song.mp3", 0, 2}, {"/m/b.mp3", 1, 1},
        {"/m/b.mp3 ", 0, 2},           {"", 0, 2},                    {"/m/c.mp3", 1, 2},
    };
    for (const Case& c : cases) {
        Playlist.Select(1);
        EXPECT_EQ(IsInPlaylist(c.path), c.found) << c.path;
        EXPECT_EQ(Playlist.Index(), c.cursorAfter) << c.path;
    }
}

TEST_F(PlaylistModelTest, RebuildIsOneResetAndOneInsertion) {
    for (int i = 0; i < 50; ++i) AppendEntry("/m/" + std::to_string(i), "t", "0:00:01");
    RefreshPlaylistView();
    int resets = 0;
    std::vector<std::pair<int, int>> inserts;
    auto resetConnection = QObject::connect(&PlaylistRows(), &QAbstractItemModel::modelReset,
                                            [&resets] { ++resets; });
    auto insertConnection = QObject::connect(
        &PlaylistRows(), &QAbstractItemModel::rowsInserted,
        [&inserts](const QModelIndex&, int first, int last) { inserts.emplace_back(first, last); });
    AppendEntry("/m/new", "t", "0:00:01");
    RefreshPlaylistView();
    QObject::disconnect(resetConnection);
    QObject::disconnect(insertConnection);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, (std::vector<std::pair<int, int>>{{0, 50}}));
    EXPECT_EQ(PlaylistRows().rowCount(), 51);
    EXPECT_EQ(PlaylistRows().data(PlaylistRows().index(50)).toString().toStdString(),
              "51 t [0:00:01]");
}

TEST(PlaylistRowsModel, ShowsBytesAsUtf8AndRemovesRows) {
    PlaylistRowsModel model;
    model.AppendRows({"1 caf\xC3\xA9 [0:00:01]", "2 b [0:00:02]", "3 c [0:00:03]"});
    EXPECT_EQ(model.data(model.index(0)).toString(), QString::fromUtf8("1 café [0:00:01]"));
    EXPECT_FALSE(model.data(model.index(3)).isValid());
    model.RemoveRow(1);
    model.RemoveRow(7);
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.RowText(1), "3 c [0:00:03]");
    model.ClearRows();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(PlayerMediaTypes, CreateBuildsTheSixteenRowsOnce) {
    CreateMediaTypes();
    CreateMediaTypes();
    EXPECT_EQ(MediaTypes.Count(), 16);
    EXPECT_EQ(IsMediaExtension("ogg"), 1);
    EXPECT_EQ(MediaExtensionHasKind("AVI", 1), 1);
    EXPECT_EQ(BuildOpenFilter().rfind("All files|*.*"), BuildOpenFilter().size() - 13);
}

}  // namespace
