// The playlist model and its rows: numbering, names, refreshes, announced changes, media types.
#include <gtest/gtest.h>

#include <QObject>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "core/GadgetNumbers.h"
#include "platform/ui/Events.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"

namespace {

// Entries are put in directly here: the probing path is exercised with real files elsewhere.
void AppendEntry(const std::string& path, const std::string& title, const std::string& length,
                 int kind = 0) {
    // Insert places the new entry after the current one (the middle-insert case in the duplicate
    // test shows this), so selecting the last entry first makes every call append at the end.
    // Insert returns the new entry, which is then filled in place.
    Playlist.Last();
    PlaylistEntry& entry = Playlist.Insert(path);
    entry.Title = title;
    entry.Length = length;
    entry.Kind = kind;
}

// Snapshot of every row's text from the shared row model, in row order, so a whole list of rows
// can be compared in one EXPECT_EQ.
std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < PlaylistRows().RowCount(); ++i) rows.push_back(PlaylistRows().RowText(i));
    return rows;
}

// Each test starts and ends with CreatePlaylist, so the global Playlist is empty on entry and
// nothing leaks into the next test. Tests that loop over cases call it again for each case.
class PlaylistModelTest : public testing::Test {
protected:
    void SetUp() override { CreatePlaylist(); }
    void TearDown() override { CreatePlaylist(); }
};

// A row is the number zero-padded to the digit count of count, a space, the name, a space, and the
// length in square brackets. For example, 7 of 12 gives "07" because 12 has two digits, and 5 of
// 1000 gives "0005". A name of " - " keeps its blanks, which gives double spaces. An empty name
// and length still keep both spaces and the brackets: "1  []".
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

// The counts 9, 10 and 100 cross each change in width. The first row gets width-1 leading zeros,
// and the last row's number equals the count, so it is never padded.
TEST_F(PlaylistModelTest, RowsNumberedAcrossWidthChanges) {
    for (int count : {9, 10, 100}) {
        CreatePlaylist();
        for (int i = 1; i <= count; ++i) {
            AppendEntry("/m/" + std::to_string(i) + ".mp3", "T" + std::to_string(i), "0:00:01");
        }
        RefreshPlaylistView();
        ASSERT_EQ(PlaylistRows().RowCount(), count);
        const std::string width = std::to_string(count);
        // For count 100 the width string "100" has three characters, so two zeros are added: "001
        // T1 [0:00:01]". For count 9 no zero is added.
        std::string first = std::string(width.size() - 1, '0') + "1 T1 [0:00:01]";
        EXPECT_EQ(PlaylistRows().RowText(0), first);
        EXPECT_EQ(PlaylistRows().RowText(count - 1),
                  width + " T" + width + " [0:00:01]");
    }
}

// With an empty title the row shows the part after the last separator. Both '/' and '\\' count as
// separators, and the case of the name is kept, so "C:\\Music\\Song.MP3" shows "Song.MP3".
TEST_F(PlaylistModelTest, EmptyTitleShowsFileNamePart) {
    AppendEntry("/music/dir/track.ogg", "", "0:01:00");
    AppendEntry("C:\\Music\\Song.MP3", "", "0:02:00");
    AppendEntry("/music/titled.mp3", "Artist - Song", "0:03:00");
    RefreshPlaylistView();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 track.ogg [0:01:00]", "2 Song.MP3 [0:02:00]",
                                                "3 Artist - Song [0:03:00]"}));
}

// A length of "***" marks an entry as unplayable. The refresh removes such entries from Playlist
// itself, not only from the rows (Count becomes 3), and numbers the survivors 1 to 3 with no gaps.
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
    // After the refresh the cursor is on the last entry that survived, here the kind-1 entry
    // c.avi.
    EXPECT_EQ(Playlist.Current()->Path, "/m/c.avi");
}

// When every entry is unplayable, the refresh leaves no entries, no rows and no current entry
// (null).
TEST_F(PlaylistModelTest, RefreshOfOnlyUnplayableLeavesNothing) {
    AppendEntry("/m/bad.mp3", "", "***");
    RefreshPlaylistView();
    EXPECT_EQ(Playlist.Count(), 0);
    EXPECT_EQ(PlaylistRows().RowCount(), 0);
    EXPECT_EQ(Playlist.Current(), nullptr);
}

// IsInPlaylist returns 1 or 0 and matches bytes exactly, so a change of case, a trailing blank or
// an empty path all miss. Select(1) before each lookup, followed by the Index check, proves that a
// lookup never moves the cursor.
TEST_F(PlaylistModelTest, IsInPlaylistComparesBytesAndLeavesTheCursor) {
    AppendEntry("C:\\Music\\Song.MP3", "", "0:00:01");
    AppendEntry("/m/b.mp3", "", "0:00:01");
    AppendEntry("/m/c.mp3", "", "0:00:01");
    struct Case {
        std::string path;
        int found;
    };
    const Case cases[] = {
        {"C:\\Music\\Song.MP3", 1}, {"c:\\music\\song.mp3", 0}, {"/m/b.mp3", 1},
        {"/m/b.mp3 ", 0},             {"", 0},                      {"/m/c.mp3", 1},
        {std::string("/m/b.mp3\0x", 10), 0},
    };
    for (const Case& c : cases) {
        Playlist.Select(1);
        EXPECT_EQ(IsInPlaylist(c.path), c.found) << c.path;
        EXPECT_EQ(Playlist.Index(), 1) << c.path;
    }
}

// Whether a path is listed, the slow way: every entry compared.
bool ListedByWalk(const std::string& path) {
    for (const PlaylistEntry& e : Playlist) {
        if (e.Path == path) return true;
    }
    return false;
}

// The duplicate test must follow every way entries come and go.
TEST_F(PlaylistModelTest, DuplicateTestFollowsRemovalsAndClears) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> listed, unlisted;
    };
    const auto append = [](std::initializer_list<const char*> paths) {
        for (const char* path : paths) AppendEntry(path, "", "0:00:01");
    };
    // The ASSERT inside the lambda only returns from the lambda. A failed Select therefore marks
    // the case failed and skips the Delete, so a wrong entry is never deleted.
    const auto remove = [](int index) {
        ASSERT_TRUE(Playlist.Select(index));
        Playlist.Delete();
    };
    // The cases to note are these. A path listed twice stays listed after one copy is deleted, so
    // the lookup counts copies rather than flags presence. Delete with no current entry after
    // Reset removes nothing. CreatePlaylist, Clear and ResetPlaylistModel each forget every path.
    const Case cases[] = {
        {"deleting the first", [&] { append({"/a", "/b", "/c"}); remove(0); },
         {"/b", "/c"}, {"/a"}},
        {"deleting the last", [&] { append({"/a", "/b", "/c"}); remove(2); },
         {"/a", "/b"}, {"/c"}},
        {"deleting in the middle, then adding it back",
         [&] { append({"/a", "/b", "/c"}); remove(1); append({"/b"}); },
         {"/a", "/b", "/c"}, {}},
        {"deleting with no current entry changes nothing",
         [&] { append({"/a"}); Playlist.Reset(); Playlist.Delete(); }, {"/a"}, {}},
        {"clearing", [&] { append({"/a", "/b"}); Playlist.Clear(); }, {}, {"/a", "/b"}},
        {"clearing, then adding",
         [&] { append({"/a", "/b"}); Playlist.Clear(); append({"/b"}); }, {"/b"}, {"/a"}},
        {"emptying the playlist", [&] { append({"/a"}); CreatePlaylist(); }, {}, {"/a"}},
        {"the layer's reset", [&] { append({"/a"}); ResetPlaylistModel(); }, {}, {"/a"}},
        {"inserting in the middle",
         [&] { append({"/a", "/c"}); Playlist.Select(0); Playlist.Insert("/b"); },
         {"/a", "/b", "/c"}, {}},
        {"a refresh dropping unplayable entries",
         [&] {
             // Entries marked with kUnplayableLength are dropped by the refresh at the end of this
             // case, and their paths must then drop out of the lookup too.
             append({"/a"});
             AppendEntry("/bad", "", std::string(kUnplayableLength));
             append({"/c"});
             AppendEntry("/bad2", "", std::string(kUnplayableLength));
             RefreshPlaylistView();
         },
         {"/a", "/c"}, {"/bad", "/bad2"}},
        {"a path listed twice stays listed until both go",
         [&] { append({"/a", "/d", "/a"}); remove(0); }, {"/a", "/d"}, {}},
        {"both of a path listed twice deleted",
         [&] { append({"/a", "/d", "/a"}); remove(2); remove(0); }, {"/d"}, {"/a"}},
        {"paths that differ only in case or a trailing blank",
         [&] { append({"/A", "/a "}); remove(1); }, {"/A"}, {"/a", "/a "}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to every failure reported inside this loop body.
        SCOPED_TRACE(c.name);
        // A fresh playlist for each case means one case's entries can never satisfy another case's
        // expectations.
        CreatePlaylist();
        c.change();
        for (const std::string& path : c.listed) {
            EXPECT_EQ(IsInPlaylist(path), 1) << path;
            EXPECT_TRUE(ListedByWalk(path)) << path;
        }
        for (const std::string& path : c.unlisted) {
            EXPECT_EQ(IsInPlaylist(path), 0) << path;
            EXPECT_FALSE(ListedByWalk(path)) << path;
        }
    }
}

// Many changes in any order: the lookup always agrees with a walk of the list.
TEST_F(PlaylistModelTest, DuplicateTestAgreesWithTheListAfterRandomChanges) {
    // The fixed seed makes each run take the same sequence of changes, so a failing step can be
    // reproduced.
    std::mt19937 rng(77);
    // Only 40 distinct paths exist, so inserts often repeat a path already listed. This exercises
    // the duplicate counting.
    const auto anyPath = [&rng] { return "/p/" + std::to_string(rng() % 40); };
    for (int step = 0; step < 3000; ++step) {
        const int count = Playlist.Count();
        // Of the eight outcomes, three insert, two delete, one marks an entry unplayable and
        // refreshes, one clears the list only 1 time in 20, and one does nothing.
        switch (rng() % 8) {
        case 0:
        case 1:
        case 2:
            // On an empty list nothing can be selected, and Insert is still called. It must handle
            // having no current entry.
            if (count > 0) Playlist.Select(static_cast<int>(rng() % count));
            Playlist.Insert(anyPath());
            break;
        case 3:
        case 4:
            // Delete runs only when Select reports success, so an index out of range deletes
            // nothing.
            if (count > 0 && Playlist.Select(static_cast<int>(rng() % count))) Playlist.Delete();
            break;
        case 5:  // an entry becomes unplayable and a refresh drops it
            if (count > 0 && Playlist.Select(static_cast<int>(rng() % count))) {
                Playlist.Current()->Length = std::string(kUnplayableLength);
            }
            RefreshPlaylistView();
            break;
        case 6:
            if (rng() % 20 == 0) Playlist.Clear();
            break;
        default:
            break;
        }
        for (int p = 0; p < 40; ++p) {
            const std::string path = "/p/" + std::to_string(p);
            // All 40 paths are checked after every step. The ASSERT stops at the first
            // disagreement, and the message names the step and the path.
            ASSERT_EQ(IsInPlaylist(path) == 1, ListedByWalk(path)) << "step " << step << path;
        }
    }
}

// What views hear of a rebuild: only what changed.
struct Signals {
    int resets = 0;
    std::vector<std::pair<int, int>> inserted, removed, changed;
    std::vector<QMetaObject::Connection> connections;

    explicit Signals(PlaylistRowsModel& model) {
        connections.push_back(QObject::connect(&model, &QAbstractItemModel::modelReset,
                                               [this] { ++resets; }));
        connections.push_back(QObject::connect(
            &model, &QAbstractItemModel::rowsInserted,
            [this](const QModelIndex&, int first, int last) {
                inserted.emplace_back(first, last);
            }));
        connections.push_back(QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved,
            [this](const QModelIndex&, int first, int last) {
                removed.emplace_back(first, last);
            }));
        connections.push_back(QObject::connect(
            &model, &QAbstractItemModel::dataChanged,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Only the row of the top-left and bottom-right indexes is kept. Columns are
                // ignored.
                changed.emplace_back(from.row(), to.row());
            }));
    }
    // Disconnecting matters because the lambdas capture this. Each test block builds its own
    // Signals, which hears only the refresh inside that block.
    ~Signals() {
        for (auto& c : connections) QObject::disconnect(c);
    }
};

using Ranges = std::vector<std::pair<int, int>>;

// The test starts with eight rows, which are all one digit wide.
TEST_F(PlaylistModelTest, RebuildAnnouncesOnlyWhatChanged) {
    for (int i = 1; i <= 8; ++i) AppendEntry("/m/" + std::to_string(i), "t", "0:00:01");
    RefreshPlaylistView();
    {
        // One more entry at the end: one inserted row, nothing else.
        Signals heard(PlaylistRows());
        AppendEntry("/m/9", "t", "0:00:01");
        RefreshPlaylistView();
        // Adding the ninth row leaves the width at one digit, so no existing row's text changes.
        EXPECT_EQ(heard.resets, 0);
        EXPECT_EQ(heard.inserted, (Ranges{{8, 8}}));
        EXPECT_TRUE(heard.changed.empty());
        EXPECT_TRUE(heard.removed.empty());
    }
    {
        // The tenth entry widens every number: every kept row changes.
        Signals heard(PlaylistRows());
        AppendEntry("/m/10", "t", "0:00:01");
        RefreshPlaylistView();
        EXPECT_EQ(heard.inserted, (Ranges{{9, 9}}));
        // Ten rows need two digits, so the nine old rows are renumbered as "01" to "09" and
        // reported as one changed range, rows 0 to 8.
        EXPECT_EQ(heard.changed, (Ranges{{0, 8}}));
        EXPECT_EQ(PlaylistRows().RowText(0), "01 t [0:00:01]");
    }
    {
        // An unplayable entry in the middle goes: the rows after it move up by one.
        Signals heard(PlaylistRows());
        Playlist.Select(3);
        Playlist.Current()->Title = "gone";
        Playlist.Current()->Length = "***";
        Playlist.Select(4);
        Playlist.Current()->Title = "u";
        RefreshPlaylistView();
        // Going from ten rows to nine is announced as removing the last row, 9. The rows that
        // moved up are reported only as changed text in rows 0 to 8. Row 3 now holds the old fifth
        // entry, retitled "u" and numbered 4.
        EXPECT_EQ(heard.removed, (Ranges{{9, 9}}));
        EXPECT_TRUE(heard.inserted.empty());
        EXPECT_EQ(heard.changed, (Ranges{{0, 8}}));  // back to one digit
        EXPECT_EQ(PlaylistRows().RowText(3), "4 u [0:00:01]");
        EXPECT_EQ(PlaylistRows().RowText(8), "9 t [0:00:01]");
    }
}

TEST_F(PlaylistModelTest, EmptyThenFillGivesTheSameRows) {
    // The lengths come from i % 10, so entry 10 gets "0:00:00" and entry 12 gets "0:00:02".
    for (int i = 1; i <= 12; ++i) AppendEntry("/m/" + std::to_string(i) + ".ogg", "", "0:00:0" +
                                              std::to_string(i % 10));
    RefreshPlaylistView();
    std::vector<std::string> refreshed = Rows();
    // ClearRows empties only the row model and leaves Playlist as it was. FillPlaylistRows then
    // rebuilds the rows from Playlist, and the result must equal what the refresh produced.
    PlaylistRows().ClearRows();
    EXPECT_EQ(PlaylistRows().RowCount(), 0);
    FillPlaylistRows();
    EXPECT_EQ(Rows(), refreshed);
    EXPECT_EQ(Rows().front(), "01 1.ogg [0:00:01]");
    EXPECT_EQ(Rows().back(), "12 12.ogg [0:00:02]");
    // The Qt data() path returns the same text as RowText for the same row.
    EXPECT_EQ(PlaylistRows().data(PlaylistRows().index(11)).toString().toStdString(),
              "12 12.ogg [0:00:02]");
}

// The name a row shows: the title, or the path's last part when the title is empty.
std::string RowName(const PlaylistEntry& entry) {
    // Only '/' is treated as a separator here, which is enough for the '/' paths of the tests that
    // use this helper. With no '/', rfind gives npos, npos + 1 wraps to 0, and the whole path is
    // used.
    return entry.Title.empty() ? entry.Path.substr(entry.Path.rfind('/') + 1) : entry.Title;
}

// The rows a refresh must end with: one per entry not marked unplayable, as if filled anew.
std::vector<std::string> ExpectedRows() {
    // Only the kept entries are numbered, so both the numbers and the padding width come from the
    // kept count. For example, six entries with one marked "***" give rows 1 to 5, each one digit
    // wide.
    std::vector<const PlaylistEntry*> kept;
    for (const PlaylistEntry& e : Playlist) {
        if (e.Length != "***") kept.push_back(&e);
    }
    std::vector<std::string> rows;
    for (size_t i = 0; i < kept.size(); ++i) {
        rows.push_back(PlaylistRowText(static_cast<int>(i + 1), static_cast<int>(kept.size()),
                                       RowName(*kept[i]), kept[i]->Length));
    }
    return rows;
}

TEST_F(PlaylistModelTest, RefreshSeesEditsMadeAnywhere) {
    for (int i = 1; i <= 6; ++i) AppendEntry("/m/" + std::to_string(i) + ".wav", "", "0:00:01");
    RefreshPlaylistView();
    Playlist.Select(1);
    Playlist.Current()->Title = "Renamed";
    Playlist.Select(4);
    // The fifth entry, 5.wav, becomes unplayable. The refresh drops it, so 6.wav moves up to row
    // 5, and the rename of the second entry appears in row 2.
    Playlist.Current()->Length = "***";
    RefreshPlaylistView();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 1.wav [0:00:01]", "2 Renamed [0:00:01]",
                                                "3 3.wav [0:00:01]", "4 4.wav [0:00:01]",
                                                "5 6.wav [0:00:01]"}));
}

// FillPlaylistRows shows unplayable entries with "[***]" and drops nothing. Only the next
// RefreshPlaylistView removes them from both the rows and Playlist.
TEST_F(PlaylistModelTest, FillShowsUnplayableAndNextRefreshDropsThem) {
    AppendEntry("/m/a.wav", "", "0:00:01");
    AppendEntry("/m/bad.wav", "", "***");
    AppendEntry("/m/c.wav", "", "0:00:03");
    PlaylistRows().ClearRows();
    FillPlaylistRows();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav [0:00:01]", "2 bad.wav [***]",
                                                "3 c.wav [0:00:03]"}));
    AppendEntry("/m/d.wav", "", "0:00:04");  // a change after the unplayable entry
    RefreshPlaylistView();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav [0:00:01]", "2 c.wav [0:00:03]",
                                                "3 d.wav [0:00:04]"}));
    EXPECT_EQ(Playlist.Count(), 3);
}

// RemoveRow and ClearRows change the rows without going through Playlist. Each later refresh must
// still end with the rows a fresh fill would give, so the refresh cannot rely on the rows it
// produced before.
TEST_F(PlaylistModelTest, RefreshRepairsRowsChangedBehindItsBack) {
    for (int i = 1; i <= 5; ++i) AppendEntry("/m/" + std::to_string(i) + ".wav", "", "0:00:01");
    RefreshPlaylistView();
    PlaylistRows().RemoveRow(1);
    RefreshPlaylistView();
    EXPECT_EQ(Rows(), ExpectedRows());
    PlaylistRows().ClearRows();
    RefreshPlaylistView();
    EXPECT_EQ(Rows(), ExpectedRows());
    EXPECT_EQ(Rows().size(), 5u);
}

// Each round makes one to four random changes and then a single refresh. After it, the rows must
// match a fresh numbering, no "***" entry may remain, and the cursor must sit on the last entry.
// Every 100 rounds the playlist starts over from empty.
TEST_F(PlaylistModelTest, RandomChangesThenRefreshMatchAFreshFill) {
    std::mt19937 rng(2024);
    int serial = 0;
    for (int round = 0; round < 400; ++round) {
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int c = 0; c < changes; ++c) {
            const int count = Playlist.Count();
            switch (rng() % 7) {
            case 0:
            case 1:  // add at the end, sometimes unplayable
                // The title is empty four times in five, and the length is "***" one time in six.
                AppendEntry("/r/" + std::to_string(++serial), rng() % 5 ? "" : "T",
                            rng() % 6 ? "0:00:0" + std::to_string(rng() % 10) : "***");
                break;
            case 2:  // insert in the middle
                if (count > 0) Playlist.Select(static_cast<int>(rng() % count));
                // The length is set on the reference that Insert returns. The title stays empty,
                // so the row shows the serial number from the path.
                Playlist.Insert("/r/" + std::to_string(++serial)).Length = "0:01:00";
                break;
            case 3:  // delete one
                if (count > 0 && Playlist.Select(static_cast<int>(rng() % count))) {
                    Playlist.Delete();
                }
                break;
            case 4:  // edit one in place
                if (count > 0 && Playlist.Select(static_cast<int>(rng() % count))) {
                    Playlist.Current()->Title = "E" + std::to_string(rng() % 3);
                }
                break;
            case 5:  // the window removes a row on its own
                if (PlaylistRows().RowCount() > 0) {
                    // This removes a row from the view only. Playlist keeps the entry, and the
                    // refresh must bring the row back.
                    PlaylistRows().RemoveRow(static_cast<int>(rng() % PlaylistRows().RowCount()));
                }
                break;
            default:  // a caller empties the rows and fills them, unplayable rows included
                // Half of the time the fill runs over the existing rows without clearing them
                // first.
                if (rng() % 2) PlaylistRows().ClearRows();
                FillPlaylistRows();
                break;
            }
        }
        RefreshPlaylistView();
        ASSERT_EQ(Rows(), ExpectedRows()) << "round " << round;
        for (const PlaylistEntry& e : Playlist) ASSERT_NE(e.Length, "***");
        if (Playlist.Count() > 0) {
            ASSERT_EQ(Playlist.Index(), Playlist.Count() - 1);
        }
        if (round % 100 == 99) CreatePlaylist();
    }
}

TEST_F(PlaylistModelTest, RebuildGivesPendingEventsToWindowsNotHandlers) {
    // Events are handed out at most 25 times a second during rebuilds; after a pause the
    // next rebuild hands them out, and the records they made never reach the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ui::EventRecord click;
    click.code = ui::EventLeftUp;
    click.window = numbers::kPlaylistWindow;
    click.gadget = numbers::kPlaylistHideButton;
    ui::PostEvent(click);
    ASSERT_EQ(ui::QueuedEventCount(), 1u);
    AppendEntry("/m/a.wav", "", "0:00:01");
    RefreshPlaylistView();
    // Only the queue is checked: the left-up event posted on the playlist window's gadget is gone
    // once the refresh returns.
    EXPECT_EQ(ui::QueuedEventCount(), 0u);
}

TEST(PlaylistRowsModel, ShowsBytesAsUtf8AndRemovesRows) {
    // A standalone model, unconnected to the global Playlist. SetRow(i, ...) gives row i the
    // number i + 1, padded for the row count known when EndFill runs.
    PlaylistRowsModel model;
    model.BeginFill();
    model.SetRow(0, "caf\xC3\xA9", "0:00:01");
    model.SetRow(1, "b", "0:00:02");
    model.SetRow(2, "c", "0:00:03");
    model.EndFill();
    // The row text is held as bytes and turned into a QString as UTF-8.
    EXPECT_EQ(model.data(model.index(0)).toString(), QString::fromUtf8("1 café [0:00:01]"));
    // An index past the last row gives an invalid QVariant, not an empty string.
    EXPECT_FALSE(model.data(model.index(3)).isValid());
    model.RemoveRow(1);
    // Removing row 7 when only row 0 to row 2 exist changes nothing, so the count stays at 2.
    model.RemoveRow(7);
    ASSERT_EQ(model.RowCount(), 2);
    // The row that moved up keeps its old number, "2", because RemoveRow does not renumber.
    EXPECT_EQ(model.RowText(1), "2 c [0:00:03]");
    model.ClearRows();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(PlayerMediaTypes, CreateBuildsTheSixteenRowsOnce) {
    CreateMediaTypes();
    CreateMediaTypes();
    // A second CreateMediaTypes call adds no rows, so the count stays at 16.
    EXPECT_EQ(MediaTypes.Count(), 16);
    EXPECT_EQ(IsMediaExtension("ogg"), 1);
    EXPECT_EQ(MediaExtensionHasKind("AVI", 1), 1);
    // "All files|*.*" has 13 characters. Finding it at size - 13 proves it is the very last part
    // of the filter.
    EXPECT_EQ(BuildOpenFilter().rfind("All files|*.*"), BuildOpenFilter().size() - 13);
}

}  // namespace
