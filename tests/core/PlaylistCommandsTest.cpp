// The playlist's file commands from the real start-up's menu: saving, opening, adding folders.
// Saving covers the requester, the replace question, the save thread and what the user is
// told; opening covers PLS and M3U files. Requesters are answered by seams, the folder
// requester is worked by a driver while open.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PlayerTestSupport.h"
#include "core/CommandNumbers.h"
#include "core/GadgetNumbers.h"
#include "core/MainDisplays.h"
#include "core/Menus.h"
#include "core/RuntimeLoop.h"
#include "core/saveset.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/FileRequesters.h"
#include "platform/ui/PopupMenus.h"
#include "playlist/BFF.h"
#include "playlist/PlaylistModel.h"
#include "playlist/Threads.h"

namespace {

using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Choose triggers every playlist-menu action whose vesk.menuId equals id, as a user's pick would,
// then pumps. An id that no action has does nothing.
void Choose(PlayerFixture& player, int id) {
    for (QAction* item : ui::PopupMenuByNumber(PlaylistMenu)->actions()) {
        if (!item->isSeparator() && item->property("vesk.menuId").toInt() == id) item->trigger();
    }
    player.Pump();
}

// Runs loop passes until the save thread's outcome has been told.
void FinishSave(PlayerFixture& player) {
    // The wait covers only the thread. The pump that follows lets the loop show the thread's
    // outcome box, if any.
    WaitForPlaylistSave();
    player.Pump();
}

// The text is CRLF PLS with a leading "; kept" line and count entries. For example, with count 10
// the tenth entry is file10 = /old/10.mp3 with length 0:00:00, since 10 % 10 is 0.
std::string PlsWithEntries(int count) {
    std::string text = "; kept\r\n[playlist]\r\nnumberofentries = " + std::to_string(count) + "\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        text += "file" + n + " = /old/" + n + ".mp3\r\ntitle" + n + " = Old " + n + "\r\nlength" + n +
                " = 0:00:0" + std::to_string(i % 10) + "\r\n";
    }
    return text;
}

std::vector<std::string> ThreeTracks() {
    return {AudioFixture("tone.ogg"), AudioFixture("song.mod"), AudioFixture("tone.aiff")};
}

ui::FileRequesterSeam SaveAnsweredBy(std::function<void(const ui::FileRequest&, ui::SaveAnswer)> save) {
    // Only the save hook is set; the other hooks keep their defaults.
    ui::FileRequesterSeam seam;
    seam.save = std::move(save);
    return seam;
}

ui::FileRequesterSeam OpenAnsweredBy(std::function<std::string(const ui::FileRequest&)> open) {
    ui::FileRequesterSeam seam;
    seam.open = std::move(open);
    return seam;
}

// Restores the real requesters when a test ends.
struct Seams {
    // The hooks last as long as this object. The destructor closes non-modal requesters first, so
    // no open dialog outlives the hooks being emptied.
    explicit Seams(ui::FileRequesterSeam seam) { ui::SetFileRequesterSeam(std::move(seam)); }
    ~Seams() {
        ui::CloseNonModalRequesters();
        ui::SetFileRequesterSeam({});
        ui::SetFolderRequesterDriver({});
    }
};

// Ten old entries meet three new ones. The comment line and header survive, and numberofentries
// becomes 3. file1 to file3 are overwritten, so /old/1.mp3 is gone, while file10, a key the new
// list does not use, stays.
TEST(SavePlaylist, AsksBeforeReplacingAndKeepsTheOldFilesOtherLines) {
    testsupport::TempHome home;
    const std::string file = home.Path("mine.pls");
    WriteFile(file, PlsWithEntries(10));
    std::vector<ui::FileRequest> requests;
    Seams seams(SaveAnsweredBy([&](const ui::FileRequest& request, const ui::SaveAnswer& answer) {
        requests.push_back(request);
        answer(file);
    }));
    // AnswerYes answers the replace question.
    PlayerFixture player(ThreeTracks(), ui::AnswerYes);
    Choose(player, CommandSavePlaylist);
    FinishSave(player);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Save Playlist");
    EXPECT_EQ(requests[0].fileName, "Vesk.pls");
    EXPECT_EQ(requests[0].filters, std::vector<std::string>{"PlayList (*.pls)"});
    ASSERT_EQ(player.boxes.size(), 1u);
    EXPECT_EQ(player.boxes[0].title, "Vesk");
    EXPECT_EQ(player.boxes[0].text, "File \"mine.pls\" already exist.\r\nReplace this file?");
    EXPECT_EQ(player.boxes[0].icon, ui::BoxIcon::Question);

    const std::string saved = ReadFile(file);
    // rfind from position 0 returning 0 means saved starts with this prefix.
    EXPECT_EQ(saved.rfind("; kept\r\n[playlist]\r\nnumberofentries = 3\r\nfile1 = " +
                              AudioFixture("tone.ogg") + "\r\n",
                          0),
              0u)
        << saved;
    EXPECT_NE(saved.find("file10 = /old/10.mp3\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("/old/1.mp3"), std::string::npos);
}

TEST(SavePlaylist, AnsweringNoOrCancellingWritesNothing) {
    testsupport::TempHome home;
    const std::string file = home.Path("mine.pls");
    WriteFile(file, PlsWithEntries(2));
    std::string answerWith;
    Seams seams(SaveAnsweredBy(
        [&](const ui::FileRequest&, const ui::SaveAnswer& answer) { answer(answerWith); }));
    PlayerFixture player(ThreeTracks(), ui::AnswerNo);
    // The first round picks the existing file and says No to replacing it. The second cancels with
    // an empty name. Neither round writes, and only the first one asks.
    for (const std::string& chosen : {file, std::string()}) {
        answerWith = chosen;
        Choose(player, CommandSavePlaylist);
        FinishSave(player);
    }
    EXPECT_EQ(ReadFile(file), PlsWithEntries(2));
    EXPECT_EQ(player.boxes.size(), 1u);  // only the question, once
}

TEST(SavePlaylist, ASecondSaveAbandonsTheFirstWhichWritesNothing) {
    testsupport::TempHome home;
    std::vector<ui::SaveAnswer> open;
    // The hook keeps each answer callback and answers neither, so both requests stay pending until
    // answered below.
    Seams seams(SaveAnsweredBy(
        [&](const ui::FileRequest&, const ui::SaveAnswer& answer) { open.push_back(answer); }));
    PlayerFixture player(ThreeTracks());
    Choose(player, CommandSavePlaylist);
    Choose(player, CommandSavePlaylist);
    ASSERT_EQ(open.size(), 2u);
    // The first request is answered after the second opened, so it writes nothing, and no box
    // tells of it.
    open[0](home.Path("first.pls"));
    open[1](home.Path("second.pls"));
    FinishSave(player);
    EXPECT_FALSE(PathExists(home.Path("first.pls")));
    EXPECT_NE(ReadFile(home.Path("second.pls")).find("numberofentries = 3"), std::string::npos);
    EXPECT_TRUE(player.boxes.empty());
}

// Returns the first visible top-level file dialog, or null if there is none.
QFileDialog* OpenSaveDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// No hooks are installed, so the real Qt dialog appears. The loop's passes still run while it is
// open.
TEST(SavePlaylist, TheRealRequesterLeavesThePlayerRunningAndASecondSaveClosesIt) {
    testsupport::TempHome home;
    // Long enough to be still playing however slowly the dialog comes up (sanitizer builds).
    PlayerFixture player({std::string(VESK_FIXTURES_DIR) + "/e2e/tone-12s.ogg"});
    Choose(player, CommandSavePlaylist);
    // QPointer becomes null if the dialog is deleted, so the later check holds whether the second
    // save hides the first dialog or deletes it.
    QPointer<QFileDialog> first = OpenSaveDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Save Playlist");
    EXPECT_EQ(first->acceptMode(), QFileDialog::AcceptSave);

    // Passes go on while it is open: the track keeps playing and new files arrive.
    const int passesBefore = Playlist.Count();
    // A drop on the main window, handled by a pass, adds one file while the dialog stays open.
    ui::EventRecord drop;
    drop.code = ui::EventDropFiles;
    drop.window = numbers::kMainWindow;
    drop.droppedNames = {AudioFixture("song.mod")};
    ui::PostEvent(drop);
    player.Pump();
    EXPECT_EQ(Playlist.Count(), passesBefore + 1);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);

    Choose(player, CommandSavePlaylist);
    QTest::qWait(1);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    QFileDialog* second = OpenSaveDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    // Rejecting the second dialog leaves no requester open for later tests.
    second->reject();
    player.Pump();
}

TEST(SavePlaylist, AFailedWriteIsToldWithTheFileNameAndTheReason) {
    testsupport::TempHome home;
    // The folder does not exist, so the write fails. The box gives only the base name and the
    // system's error text.
    const std::string file = home.Path("no-such-folder/list.pls");
    Seams seams(SaveAnsweredBy(
        [&](const ui::FileRequest&, const ui::SaveAnswer& answer) { answer(file); }));
    PlayerFixture player({AudioFixture("tone.ogg")});
    Choose(player, CommandSavePlaylist);
    FinishSave(player);
    ASSERT_EQ(player.boxes.size(), 1u);
    EXPECT_EQ(player.boxes[0].title, "Vesk: Application error");
    EXPECT_EQ(player.boxes[0].text,
              "The playlist could not be saved to \"list.pls\": No such file or directory.");
}

TEST(SavePlaylist, EntriesLeftOutAreCounted) {
    testsupport::TempHome home;
    // A newline in a path cannot go on a PLS line. That entry is left out of the file and counted
    // in the box, and numberofentries says 1.
    const std::string broken = home.Path("two\nlines.ogg");
    WriteFile(broken, ReadFile(AudioFixture("tone.ogg")));
    const std::string file = home.Path("list.pls");
    Seams seams(SaveAnsweredBy(
        [&](const ui::FileRequest&, const ui::SaveAnswer& answer) { answer(file); }));
    PlayerFixture player({AudioFixture("tone.ogg"), broken});
    ASSERT_EQ(Playlist.Count(), 2);
    Choose(player, CommandSavePlaylist);
    FinishSave(player);
    ASSERT_EQ(player.boxes.size(), 1u);
    EXPECT_EQ(player.boxes[0].text,
              "The playlist was saved to \"list.pls\" without 1 entry: a playlist line cannot "
              "hold a path with a line break.");
    EXPECT_NE(ReadFile(file).find("numberofentries = 1"), std::string::npos);
}

struct OpenCase {
    const char* name;
    std::string text;
    int answer;
    int entries;  // -1: the command ignores the file
};

TEST(OpenPlaylist, ReadsPlsAndM3uByTheirExactExtensionAndPlaysTheFirst) {
    const std::string tone = AudioFixture("tone.ogg");
    const std::string mod = AudioFixture("song.mod");
    // Extensions match exactly. "LIST.M3U" and ".txt" are ignored with no box, and the three
    // tracks stay. In the M3U case, "#" lines are skipped and the missing /nowhere.ogg is dropped,
    // leaving 1 entry.
    const OpenCase cases[] = {
        {"list.pls", "[PlayList]\nNumberOfEntries=2\nFile1=" + mod + "\nFile2=" + tone + "\n",
         ui::AnswerYes, 2},
        {"list.m3u", "#EXTM3U\r\n#EXTINF:1,x\r\n" + mod + "\r\n/nowhere.ogg\r\n", ui::AnswerNo, 1},
        {"LIST.M3U", mod + "\n", ui::AnswerYes, -1},
        {"list.txt", mod + "\n", ui::AnswerYes, -1},
    };
    for (const OpenCase& c : cases) {
        // Each case builds its own home, hooks and player. They are destroyed at the end of the
        // iteration in reverse order: player, hooks, home.
        testsupport::TempHome home;
        const std::string file = home.Path(c.name);
        WriteFile(file, c.text);
        std::vector<ui::FileRequest> requests;
        Seams seams(OpenAnsweredBy([&](const ui::FileRequest& request) {
            requests.push_back(request);
            return file;
        }));
        PlayerFixture player(ThreeTracks(), c.answer);
        // Start-up boxes are dropped, so only boxes from the open command are counted.
        player.boxes.clear();
        Choose(player, CommandOpenPlaylist);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, "Load Playlist");
        EXPECT_EQ(requests[0].fileName, "Vesk.pls");
        EXPECT_EQ(requests[0].filters,
                  (std::vector<std::string>{"PLS playlists (*.pls)", "M3U playlists (*.m3u)",
                                            "All playlists (*.pls *.m3u)"}));
        EXPECT_EQ(requests[0].selectedFilter, 0);
        if (c.entries < 0) {
            EXPECT_TRUE(player.boxes.empty()) << c.name;
            EXPECT_EQ(Playlist.Count(), 3) << c.name;
            continue;
        }
        ASSERT_EQ(player.boxes.size(), 1u) << c.name;
        EXPECT_EQ(player.boxes[0].text, "Do you really want to clear playlist?");
        // Yes or No, the file's entries replace the list.
        ASSERT_EQ(Playlist.Count(), c.entries) << c.name;
        // In both loaded cases the first entry is song.mod, and it is the one playing.
        ASSERT_TRUE(Playlist.Select(0));
        EXPECT_EQ(Playlist.Current()->Path, mod) << c.name;
        EXPECT_EQ(Runtime.CurrentIndex, 0);
        EXPECT_EQ(Runtime.PlayState, StatePlaying) << c.name;
    }
}

// The main window's length display shows nothing: where it lies, the window as drawn is its
// own background, as before the first track.
bool LengthDisplayEmpty(const PlayerFixture& player) {
    QWidget* main = player.Window(numbers::kMainWindow);
    QWidget* led = gadgets::LedLabelWindow(LedLabelId(numbers::kTrackLengthLed));
    if (main == nullptr || led == nullptr) return false;
    // Both images are cut to the LED's rectangle and converted to RGB32, so a mere format
    // difference cannot make equal pixels differ. If either window is missing, the function
    // returns false.
    const QRect place = led->geometry();
    const QImage shown = main->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage background =
        gadgets::WindowBackground(main).copy(place).convertToFormat(QImage::Format_RGB32);
    return shown == background;
}

// Internet radio lists: every entry an address, whether the old list was cleared first or not.
// The user is told, nothing plays, and the displays say that no track is loaded.
TEST(OpenPlaylist, AListWithNothingToPlayIsToldAndLeavesNoTrackLoaded) {
    struct Case {
        const char* name;
        std::string text;
        int answer;
    };
    // One PLS answered Yes and one M3U answered No. Both hold only network addresses.
    const Case cases[] = {
        {"radio.pls",
         "[playlist]\r\nnumberofentries=2\r\nFile1=http://radio.example/stream\r\n"
         "File2=https://radio.example:8443/aac\r\nTitle1=Radio\r\n",
         ui::AnswerYes},
        {"radio.m3u", "#EXTM3U\r\n#EXTINF:-1,Radio\r\nhttp://radio.example:8000/live.mp3\r\n",
         ui::AnswerNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempHome home;
        const std::string file = home.Path(c.name);
        WriteFile(file, c.text);
        Seams seams(OpenAnsweredBy([&](const ui::FileRequest&) { return file; }));
        PlayerFixture player(ThreeTracks(), c.answer);
        // Start-up may already be playing. If not, Play is clicked, so the list always replaces a
        // playing track.
        if (Runtime.PlayState != StatePlaying) player.Click(numbers::kPlayButton);
        ASSERT_EQ(Runtime.PlayState, StatePlaying);
        // This proves the display showed something before, so the later check shows that it was
        // cleared.
        ASSERT_FALSE(LengthDisplayEmpty(player));
        player.boxes.clear();

        Choose(player, CommandOpenPlaylist);
        // The boxes come in order: first the clear question, then the error.
        ASSERT_EQ(player.boxes.size(), 2u);
        EXPECT_EQ(player.boxes[0].text, "Do you really want to clear playlist?");
        EXPECT_EQ(player.boxes[1].title, "Vesk: Application error");
        EXPECT_EQ(player.boxes[1].icon, ui::BoxIcon::Error);
        EXPECT_EQ(player.boxes[1].buttons, ui::BoxButtons::Ok);
        EXPECT_EQ(player.boxes[1].text, "Playlist \"" + std::string(c.name) +
                                            "\" holds no local file to play!\n"
                                            "Internet addresses (URLs) are not played.");
        EXPECT_EQ(Playlist.Count(), 0);
        EXPECT_EQ(Runtime.PlayState, StateStopped);
        EXPECT_EQ(gadgets::TextStripShownText(numbers::kTitleStrip).toStdString(),
                  "No track loaded");
        EXPECT_TRUE(LengthDisplayEmpty(player)) << "the last track's length is gone";
    }
}

// Each requester opens where a file was last chosen through it in this run; before that, and
// after a cancel, where it opened before ("": the user's music folder or home).
TEST(Requesters, EachOpensWhereAFileWasLastChosenThroughIt) {
    testsupport::TempHome home;
    const std::string lists = home.Path("lists"), saved = home.Path("saved"),
                      music = home.Path("music");
    // Three separate folders keep each requester's remembered folder distinct.
    for (const std::string& folder : {lists, saved, music}) ::mkdir(folder.c_str(), 0700);
    WriteFile(lists + "/one.m3u", AudioFixture("tone.ogg") + "\n");
    WriteFile(music + "/a.ogg", ReadFile(AudioFixture("tone.ogg")));

    std::string load, save;
    std::vector<std::string> add;
    std::vector<std::pair<std::string, std::string>> asked;  // title, folder
    ui::FileRequesterSeam seam;
    seam.open = [&](const ui::FileRequest& request) {
        asked.emplace_back(request.title, request.folder);
        return load;
    };
    seam.save = [&](const ui::FileRequest& request, const ui::SaveAnswer& answer) {
        asked.emplace_back(request.title, request.folder);
        answer(save);
    };
    seam.openMany = [&](const ui::FileRequest& request) {
        asked.emplace_back(request.title, request.folder);
        return add;
    };
    Seams seams(seam);
    PlayerFixture player({}, ui::AnswerNo);
    // This asks all three requesters in order. The save is finished before Add is chosen. An empty
    // answer counts as a cancel.
    const auto askAll = [&] {
        asked.clear();
        Choose(player, CommandOpenPlaylist);
        Choose(player, CommandSavePlaylist);
        FinishSave(player);
        Choose(player, CommandAddFiles);
        return asked;
    };
    using Asked = std::vector<std::pair<std::string, std::string>>;
    // Cancelled: nothing remembered yet.
    EXPECT_EQ(askAll(), (Asked{{"Load Playlist", ""}, {"Save Playlist", ""}, {"Open file(s)", ""}}));
    load = lists + "/one.m3u";
    save = saved + "/out.pls";
    add = {music + "/a.ogg"};
    // This round picks a file in each folder. The next round shows where each requester now opens.
    askAll();
    const Asked remembered{{"Load Playlist", lists}, {"Save Playlist", saved}, {"Open file(s)", music}};
    EXPECT_EQ(askAll(), remembered);
    // A cancel keeps the folder each had.
    load.clear();
    save.clear();
    add.clear();
    // A round of cancels comes first, then a check that each remembered folder is unchanged.
    askAll();
    EXPECT_EQ(askAll(), remembered);
}

// Tick names how the recursion box gets ticked: not at all, by a mouse click or by Space.
enum class Tick { None, Pointer, Keyboard };

// The folder holds one media file, one non-media file and one media file in sub. Without recursion
// that gives 1 entry, with it 2, and the .txt never counts. The chosen folder is stored with a
// trailing slash.
TEST(AddFolder, TheBoxDecidesRecursionHoweverItWasTicked) {
    for (Tick tick : {Tick::None, Tick::Pointer, Tick::Keyboard}) {
        testsupport::TempHome home;
        const std::string music = home.Path("music");
        ::mkdir(music.c_str(), 0700);
        ::mkdir((music + "/sub").c_str(), 0700);
        WriteFile(music + "/a.ogg", ReadFile(AudioFixture("tone.ogg")));
        WriteFile(music + "/b.txt", "not media");
        WriteFile(music + "/sub/c.mod", ReadFile(AudioFixture("song.mod")));
        PlayerFixture player;
        std::string title;
        bool iconShown = false;
        // The driver runs while the folder requester is open. It checks the box, ticks it as the
        // case says, points the dialog at music and accepts.
        ui::SetFolderRequesterDriver([&](QFileDialog& dialog, QCheckBox& box) {
            title = dialog.windowTitle().toStdString();
            iconShown = !dialog.windowIcon().isNull();
            EXPECT_EQ(box.text(), "Recurse subdirectories");
            EXPECT_FALSE(box.isChecked());
            // On the box itself: the row is wider than the box and its text.
            if (tick == Tick::Pointer) QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
            if (tick == Tick::Keyboard) QTest::keyClick(&box, Qt::Key_Space);
            dialog.setDirectory(QString::fromStdString(music));
            static_cast<QDialog&>(dialog).accept();  // as the requester's own button does
        });
        Seams seams({});
        Choose(player, CommandAddFolder);
        EXPECT_EQ(title, "Open Folder");
        EXPECT_TRUE(iconShown);
        EXPECT_EQ(Playlist.Count(), tick == Tick::None ? 1 : 2) << static_cast<int>(tick);
        EXPECT_EQ(ReadSetting("BFF_Path", ""), music + "/");
    }
}

TEST(AddFolder, PreselectsTheLastFolderAndCancellingChangesNothing) {
    testsupport::TempHome home;
    const std::string music = home.Path("music");
    ::mkdir(music.c_str(), 0700);
    WriteFile(music + "/a.ogg", ReadFile(AudioFixture("tone.ogg")));
    PlayerFixture player;
    // The setting is written after start-up, so this shows the requester reads it when it opens.
    WriteSetting("BFF_Path", music + "/");
    std::string shownFolder;
    ui::SetFolderRequesterDriver([&](QFileDialog& dialog, QCheckBox&) {
        shownFolder = dialog.directory().absolutePath().toStdString();
        dialog.reject();
    });
    Seams seams({});
    Choose(player, CommandAddFolder);
    // Rejecting adds nothing, keeps the stored folder and leaves RecurseFlag at 0.
    EXPECT_EQ(shownFolder, music);
    EXPECT_EQ(Playlist.Count(), 0);
    EXPECT_EQ(ReadSetting("BFF_Path", ""), music + "/");
    EXPECT_EQ(RecurseFlag, 0);
}

}  // namespace
