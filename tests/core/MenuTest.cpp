// The menus, the tray and the keyboard commands of the real start-up, offscreen.
// Items are chosen through the menus themselves, keys pressed in the windows, tray clicks come
// through the event layer, and only the requesters are answered by seams.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlayerTestSupport.h"
#include "core/Bye.h"
#include "core/CommandNumbers.h"
#include "core/GadgetNumbers.h"
#include "core/Hello.h"
#include "core/Menus.h"
#include "core/RuntimeLoop.h"
#include "core/_main.h"
#include "gadgets/GadgetProps.h"
#include "platform/ui/Events.h"
#include "platform/ui/FileRequesters.h"
#include "platform/ui/PopupMenus.h"
#include "platform/ui/Windows.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistSelection.h"
#include "playlist/_pls.h"
#include "skin/Resources.h"
#include "support/TempHome.h"

namespace {

using Texts = std::vector<std::string>;

// Lists a menu's items in order, with "-" for each separator, so a whole layout compares as one
// vector.
Texts ItemTexts(int menu) {
    Texts texts;
    for (const QAction* item : ui::PopupMenuByNumber(menu)->actions()) {
        texts.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    }
    return texts;
}

// Finds an item by the id kept in its "vesk.menuId" property, skipping separators; gives nullptr
// when no item has that id.
QAction* Item(int menu, int id) {
    for (QAction* item : ui::PopupMenuByNumber(menu)->actions()) {
        if (!item->isSeparator() && item->property("vesk.menuId").toInt() == id) return item;
    }
    return nullptr;
}

// Triggers the item as a click would, then pumps so the command it queued is handled before the
// checks.
void Choose(PlayerFixture& player, int menu, int id) {
    QAction* item = Item(menu, id);
    ASSERT_NE(item, nullptr) << id;
    item->trigger();
    player.Pump();
}

// Sends a press and release to the given widget, then pumps so the key's command runs.
void PressKey(PlayerFixture& player, QWidget* target, Qt::Key key,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, key, modifiers);
    player.Pump();
}

// Posts a tray record through the event layer, the path real tray clicks take, then pumps so the
// loop handles it.
void PostTray(PlayerFixture& player, int type) {
    ui::EventRecord record;
    record.code = ui::EventTray;
    record.trayType = type;
    ui::PostEvent(std::move(record));
    player.Pump();
}

// Three entries in three formats, so deleting or moving between them changes which path is
// current.
std::vector<std::string> ThreeTracks() {
    return {AudioFixture("tone.ogg"), AudioFixture("song.mod"), AudioFixture("tone.aiff")};
}

TEST(Menus, HoldTheirItemsInOrderWithIcons) {
    testsupport::TempHome home;
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    EXPECT_EQ(ItemTexts(PlaylistMenu),
              (Texts{"Add files", "Delete file", "-", "Add folder", "-", "Clear PlayList", "-",
                     "Save Playlist...", "Open Playlist..."}));
    // Ids leave out separators: the playlist menu's six items are 1 to 6, the tray's eight items 8
    // to 15.
    EXPECT_EQ(ui::MenuItemIds(PlaylistMenu), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ItemTexts(TrayMenu),
              (Texts{"About Vesk...", "-", "Play / Pause", "Restart", "Stop", "-", "Previous file",
                     "Next file", "Random file", "-", "Exit"}));
    EXPECT_EQ(ui::MenuItemIds(TrayMenu), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    for (int menu : {PlaylistMenu, TrayMenu}) {
        for (const QAction* item : ui::PopupMenuByNumber(menu)->actions()) {
            if (item->isSeparator()) continue;
            EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
            // Every non-separator item has an icon whose first size is 16 by 16.
            EXPECT_EQ(item->icon().availableSizes().value(0), QSize(16, 16));
        }
    }
}

// Start-up leaves no "_name.ico" file in the temporary folder, while helloan.gif stays there.
TEST(Menus, LeaveNoIconFileInTheTemporaryFolder) {
    testsupport::TempHome home;
    PlayerFixture player;
    for (const char* name : {"info", "restart", "stop", "playpause", "forw", "back", "rand", "exit",
                             "add", "clear", "del", "dir", "open", "save"}) {
        EXPECT_FALSE(testsupport::PathExists(Runtime.TempFolder + "_" + name + ".ico")) << name;
    }
    EXPECT_TRUE(testsupport::PathExists(Runtime.TempFolder + "helloan.gif"));
}

// Names of the icon files the menus look for as "_name.ico" in the temporary folder.
constexpr const char* kIconNames[] = {"info", "restart", "stop",  "playpause", "forw",
                                      "back", "rand",    "exit",  "add",       "clear",
                                      "del",  "dir",     "open",  "save"};

// Files another user could have put where the menus look for their icons.
void PlantIcons(const std::string& folder) {
    // Writes the player's own embedded icon bytes, so each planted file would be a usable icon if
    // the player took it.
    for (const char* name : kIconNames) {
        const auto bytes = skin::EmbeddedIcon(name);
        testsupport::WriteFile(folder + "_" + name + ".ico",
                               std::string(bytes.begin(), bytes.end()));
    }
}

// Every item, separators included, must have no icon.
void ExpectNoIcons() {
    for (int menu : {PlaylistMenu, TrayMenu}) {
        for (const QAction* item : ui::PopupMenuByNumber(menu)->actions()) {
            EXPECT_TRUE(item->icon().isNull()) << item->text().toStdString();
        }
    }
}

void ExpectIconsStayPlanted(const std::string& folder) {
    for (const char* name : kIconNames) {
        EXPECT_TRUE(testsupport::PathExists(folder + "_" + name + ".ico")) << name;
    }
}

TEST(Menus, AnItemTakesNoIconFromAFolderOthersCanReachAndDeletesNothingThere) {
    testsupport::TempHome home;
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    const std::string planted = home.Path("open-to-all/");
    // mkdir's mode is reduced by the umask, so chmod afterwards is what makes the folder open to
    // all.
    ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
    ASSERT_EQ(chmod(planted.c_str(), 0777), 0);
    PlantIcons(planted);
    // TempFolder is pointed at the planted folder only after start-up, so just the item added
    // below looks there.
    Runtime.TempFolder = planted;
    constexpr int kPlantedItem = 99;
    // The new item asks for the "info" icon, which is planted; it must still get none, and every
    // planted file must still exist.
    AddMenuItemWithIcon(PlaylistMenu, kPlantedItem, "Planted", "info");
    QAction* item = Item(PlaylistMenu, kPlantedItem);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->icon().isNull());
    ExpectIconsStayPlanted(planted);
}

// No private folder anywhere: the player starts, and its menus have no icons.
TEST(Menus, WithoutAnyPrivateFolderThePlayerStartsWithMenusWithoutIcons) {
    testsupport::TempHome home;
    testsupport::WriteFile(home.Path("not-a-folder"), "");
    // Both variables point at a plain file, so no folder can be made under either; TempFolder ends
    // empty.
    home.SetVariable("XDG_RUNTIME_DIR", home.Path("not-a-folder"));
    home.SetVariable("TMPDIR", home.Path("not-a-folder"));
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    EXPECT_EQ(Runtime.TempFolder, "");
    // The tray menu still has all eleven entries, only without icons, and the main window still
    // opens.
    EXPECT_EQ(ItemTexts(TrayMenu).size(), 11u);
    ExpectNoIcons();
    EXPECT_TRUE(player.Window(numbers::kMainWindow)->isVisible());
}

// The runtime folder is open to all, the temporary folder cannot be written, and the shared
// folder's name is taken by a folder open to all with icons in it: none is private.
TEST(Menus, IconsPlantedWhereNoPrivateFolderCouldBeMadeAreNeitherShownNorDeleted) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root makes a fresh private folder even where no one may write, so the "
                        "player never has to do without one";
    }
    testsupport::TempHome home;
    ASSERT_EQ(chmod(home.Path("runtime").c_str(), 0777), 0);
    // The shared folder is named per user id; it and the planted folder inside it are made open to
    // all before any icon is planted.
    const std::string shared = home.Path("tmp/vesk-" + std::to_string(getuid()));
    const std::string planted = shared + "/Vesk v1.04/";
    for (const std::string& folder : {shared, planted}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    }
    PlantIcons(planted);
    // The temporary folder is made read-only only after planting, so the player cannot make
    // another folder beside the planted one.
    ASSERT_EQ(chmod(home.Path("tmp").c_str(), 0555), 0);
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    ExpectNoIcons();
    ExpectIconsStayPlanted(planted);
}

TEST(Menus, AreDrawnInTheSkinColours) {
    testsupport::TempHome home;
    PlayerFixture player;
    QMenu* menu = ui::PopupMenuByNumber(TrayMenu);
    // The menu must be shown and exposed before grab gives its drawn pixels.
    menu->popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* stop = Item(TrayMenu, 11);
    menu->setActiveAction(stop);
    const QImage image = menu->grab().toImage();
    // Samples six pixels inside the right edge at each row's centre: the active Stop row must have
    // one colour and the inactive Exit row another.
    const int rightInside = image.width() - 6;
    const QRect stopRow = menu->actionGeometry(stop);
    const QRect exitRow = menu->actionGeometry(Item(TrayMenu, 15));
    EXPECT_EQ(QColor(image.pixel(rightInside, stopRow.center().y())), QColor(49, 130, 159));
    EXPECT_EQ(QColor(image.pixel(rightInside, exitRow.center().y())), QColor(19, 70, 91));
    menu->hide();
}

TEST(MenuCommands, PlayPauseFromTheTrayAndTheSpaceKeyWithTheButtons) {
    testsupport::TempHome home;
    PlayerFixture player({AudioFixture("tone.ogg")});
    ASSERT_EQ(Runtime.PlayState, StatePlaying);

    Choose(player, TrayMenu, CommandPlayPause);
    EXPECT_EQ(Runtime.PlayState, StatePaused);
    EXPECT_TRUE(player.Shown(numbers::kPausedButton));
    EXPECT_FALSE(player.Shown(numbers::kPlayingButton));
    EXPECT_FALSE(player.Shown(numbers::kPlayButton));

    QWidget* main = player.Window(numbers::kMainWindow);
    ActivateWindow(main);
    // Space only reaches the player once the main window is active.
    PressKey(player, main, Qt::Key_Space);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_TRUE(player.Shown(numbers::kPlayingButton));
    EXPECT_FALSE(player.Shown(numbers::kPausedButton));

    Choose(player, TrayMenu, CommandStop);
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    // From stopped, Space starts playback instead of leaving it stopped.
    PressKey(player, main, Qt::Key_Space);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
}

TEST(MenuCommands, RestartPreviousNextAndRandom) {
    testsupport::TempHome home;
    PlayerFixture player(ThreeTracks());
    ASSERT_EQ(Playlist.Count(), 3);
    Choose(player, TrayMenu, CommandNext);
    EXPECT_EQ(Runtime.CurrentIndex, 1);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    Choose(player, TrayMenu, CommandPrevious);
    EXPECT_EQ(Runtime.CurrentIndex, 0);

    const ChannelHandle before = Runtime.Channel;
    Choose(player, TrayMenu, CommandRestart);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    // Restart keeps entry 0 but opens a new channel, so the handle differs.
    EXPECT_NE(Runtime.Channel, before);

    // Random is tried with shuffle off and on; it must leave the shuffle setting as it was and
    // land on one of the three entries, playing.
    for (int shuffle : {0, 1}) {
        Runtime.Shuffle = shuffle;
        Choose(player, TrayMenu, CommandRandom);
        EXPECT_EQ(Runtime.Shuffle, shuffle);
        EXPECT_EQ(Runtime.PlayState, StatePlaying);
        EXPECT_GE(Runtime.CurrentIndex, 0);
        EXPECT_LT(Runtime.CurrentIndex, 3);
    }
}

TEST(MenuCommands, ExitLeavesTheLoopWithThePlaybackSounding) {
    testsupport::TempHome home;
    PlayerFixture player({AudioFixture("tone.ogg")});
    Choose(player, TrayMenu, CommandExit);
    EXPECT_EQ(Runtime.QuitRequested, 1);
    EXPECT_TRUE(ExitKeepsPlayback());
    // Playback is still running after the tray's Exit and the channel is still open.
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_NE(Runtime.Channel, 0u);
}

TEST(MenuCommands, TheExitButtonStillStopsFirst) {
    testsupport::TempHome home;
    PlayerFixture player({AudioFixture("tone.ogg")});
    player.Click(numbers::kExitButton);
    EXPECT_EQ(Runtime.QuitRequested, 1);
    // The main window's exit button sets the same quit flag but does not leave playback running.
    EXPECT_FALSE(ExitKeepsPlayback());
}

TEST(MenuCommands, AboutBringsBackTheMainWindow) {
    testsupport::TempHome home;
    PlayerFixture player;
    QWidget* main = player.Window(numbers::kMainWindow);
    // The About item un-minimizes the main window as well as showing it.
    main->showMinimized();
    Choose(player, TrayMenu, CommandAbout);
    EXPECT_FALSE(main->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(main->isVisible());
}

TEST(MenuCommands, FullScreenKeysDoNothingWhileAudioPlays) {
    testsupport::TempHome home;
    PlayerFixture player({AudioFixture("tone.ogg")});
    QWidget* main = player.Window(numbers::kMainWindow);
    ActivateWindow(main);
    // Alt+Return and Escape leave full screen off while audio plays, and playback goes on.
    PressKey(player, main, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Runtime.VideoFullScreen, 0);
    PressKey(player, main, Qt::Key_Escape);
    EXPECT_EQ(Runtime.VideoFullScreen, 0);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
}

TEST(MenuCommands, ClearAsksAndEmptiesOnlyOnYes) {
    // Each answer gets its own home and player; the answer is passed to the fixture, which gives
    // it to the message box and records the box.
    for (int answer : {ui::AnswerNo, ui::AnswerYes}) {
        testsupport::TempHome home;
        PlayerFixture player(ThreeTracks(), answer);
        Choose(player, PlaylistMenu, CommandClearPlaylist);
        ASSERT_EQ(player.boxes.size(), 1u);
        EXPECT_EQ(player.boxes[0].title, "Vesk");
        EXPECT_EQ(player.boxes[0].text, "Do you really want to clear playlist?");
        // Only Yes empties the three entries and stops; No keeps all three and playback.
        EXPECT_EQ(Playlist.Count(), answer == ui::AnswerYes ? 0 : 3);
        EXPECT_EQ(Runtime.PlayState, answer == ui::AnswerYes ? StateStopped : StatePlaying);
    }
}

TEST(MenuCommands, DeleteAndEnterInThePlaylistWindow) {
    testsupport::TempHome home;
    PlayerFixture player(ThreeTracks());
    QWidget* playlist = player.Window(numbers::kPlaylistWindow);
    QListView* list = PlaylistListView();
    ActivateWindow(playlist);
    SelectPlaylistRow(1);
    // Deleting row 1, song.mod, moves tone.aiff up into row 1.
    PressKey(player, list, Qt::Key_Delete);
    ASSERT_EQ(Playlist.Count(), 2);
    // Select fails on a missing row, so the comparison then uses an empty path and the check fails
    // instead of crashing.
    EXPECT_EQ(Playlist.Select(1) ? Playlist.Current()->Path : "", AudioFixture("tone.aiff"));

    SelectPlaylistRow(1);
    // Return on a selected row plays that row.
    PressKey(player, list, Qt::Key_Return);
    EXPECT_EQ(Runtime.CurrentIndex, 1);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    // The main window's Delete is the same command.
    QWidget* main = player.Window(numbers::kMainWindow);
    ActivateWindow(main);
    SelectPlaylistRow(0);
    // Delete in the main window removes the selected row 0, leaving one entry.
    PressKey(player, main, Qt::Key_Delete);
    EXPECT_EQ(Playlist.Count(), 1);
}

TEST(TrayIcon, RightReleaseOpensTheTrayMenuAtThePointer) {
    testsupport::TempHome home;
    PlayerFixture player;
    const QPoint pointer(200, 150);
    // The pointer is placed first, so the menu's position can be compared with it exactly.
    QCursor::setPos(pointer);
    PostTray(player, ui::TrayRightUp);
    QMenu* menu = ui::PopupMenuByNumber(TrayMenu);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), pointer);
    menu->hide();
}

TEST(TrayIcon, LeftReleaseRestoresWhatWasShownAndDoubleClicksDoNothing) {
    // Each round starts a fresh player; in the second the playlist window is shown before both
    // windows are hidden.
    for (int playlistShown : {0, 1}) {
        testsupport::TempHome home;
        PlayerFixture player;
        QWidget* main = player.Window(numbers::kMainWindow);
        QWidget* playlist = player.Window(numbers::kPlaylistWindow);
        if (playlistShown == 1) ShowPlaylistWindow();
        main->hide();
        playlist->hide();
        // Left and right double clicks must not bring back the hidden windows.
        for (int type : {ui::TrayLeftDoubleClick, ui::TrayRightDoubleClick}) PostTray(player, type);
        EXPECT_FALSE(main->isVisible());
        // Left release shows the main window, and the playlist window only if it was shown before
        // hiding.
        PostTray(player, ui::TrayLeftUp);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(playlist->isVisible(), playlistShown == 1);
    }
}

TEST(PlaylistMenu, OpensOnARightClickInTheList) {
    testsupport::TempHome home;
    PlayerFixture player;
    ShowPlaylistWindow();
    player.Pump();
    QListView* list = PlaylistListView();
    const QPoint inside(10, 10);
    // The pointer is moved to the click point, and a right press in the list's viewport opens the
    // playlist menu before the release arrives.
    QCursor::setPos(list->viewport()->mapToGlobal(inside));
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, inside);
    player.Pump();
    QMenu* menu = ui::PopupMenuByNumber(PlaylistMenu);
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, inside);
    menu->hide();
}

}  // namespace
