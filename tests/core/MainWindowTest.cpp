// The main window through injected events, checked on the runtime record, controls and channel.
#include <QImage>
#include <QMimeData>
#include <QMovie>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PlayerTestSupport.h"
#include "core/GadgetNumbers.h"
#include "core/Hello.h"
#include "core/RuntimeLoop.h"
#include "core/_main.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/GifArea.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "platform/registry/Registry.h"
#include "platform/sound/Bass.h"
#include "platform/ui/Windows.h"
#include "playlist/PlaylistModel.h"
#include "skin/Resources.h"

namespace {

// Settings are written under the current user's key before the player starts, so start-up reads
// them.
void Store(const char* name, const char* text) {
    registry::WriteString(registry::Root::CurrentUser, "Software\\Vesk", name, text);
}

// Drags `mime` over the main window and drops it there, then runs the loop's passes.
void DropOnMainWindow(PlayerFixture& player, QMimeData& mime) {
    QWidget* main = player.Window(numbers::kMainWindow);
    // The drag-enter comes first so the window accepts the drop that follows.
    QDragEnterEvent enter(QPoint(100, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &enter);
    QDropEvent drop(QPointF(100, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &drop);
    // Runs the loop's passes so that the events the drop posted are handled before the checks.
    player.Pump();
}

TEST(ToggleValue, FlipsZeroAndOne) {
    EXPECT_EQ(ToggleValue(0), 1);
    EXPECT_EQ(ToggleValue(1), 0);
}

TEST(MainWindow, StartsWithTheControlsOfItsBuild) {
    testsupport::TempHome home;
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    QWidget* main = player.Window(numbers::kMainWindow);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    // The main window opens at a fixed 326 by 100.
    EXPECT_EQ(main->size(), QSize(326, 100));
    using namespace numbers;
    // Of each pair of swapping buttons, only the idle one shows at start, for example Play rather
    // than Playing or Paused.
    for (int shown : {kStayOnTopOffButton, kSetupButton, kMinimizeLeftButton, kMinimizeRightButton,
                      kHideToTrayButton, kExitButton, kVolumeUpButton, kVolumeDownButton,
                      kPlayButton, kPreviousButton, kStopButton, kNextButton, kOpenButton,
                      kShowInfoButton, kShowPlaylistButton, kResetBalanceButton}) {
        EXPECT_TRUE(player.Shown(shown)) << shown;
    }
    for (int hidden : {kStayOnTopOnButton, kPlayingButton, kPausedButton, kHideInfoButton,
                       kHidePlaylistButton}) {
        EXPECT_FALSE(player.Shown(hidden)) << hidden;
    }
    // Both LED labels stay hidden while nothing has been played.
    EXPECT_FALSE(gadgets::LedLabelWindow(LedLabelId(numbers::kPlayTimeLed))->isVisible());
    EXPECT_FALSE(gadgets::LedLabelWindow(LedLabelId(numbers::kTrackLengthLed))->isVisible());
    // rfind with position 0 equal to 0 means the shown text starts with that phrase.
    EXPECT_EQ(
        gadgets::TextStripShownText(numbers::kTitleStrip).toStdString().rfind("No track loaded", 0),
        0u);
    // The clip each toggle shows at rest, compared by number.
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 184);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kRepeatToggle), 154);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kShuffleToggle), 164);
    // Start-up writes byean.gif into its temporary folder.
    EXPECT_TRUE(testsupport::PathExists(Runtime.TempFolder + "byean.gif"));
    // A clean start puts up no message box.
    EXPECT_TRUE(player.boxes.empty());
}

// A 1x1 GIF, as someone who can write into the runtime folder could plant it.
const std::string kPlantedGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    35);

TEST(MainWindow, TheGreetingNeverComesFromAFolderOthersCanWriteTo) {
    testsupport::TempHome home;
    const std::string runtime = home.Path("shared-runtime");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((runtime + "/Vesk v1.04").c_str(), 0700), 0);
    testsupport::WriteFile(runtime + "/Vesk v1.04/helloan.gif", kPlantedGif);
    // The folders are made world-writable only after the planted file has been written into them.
    ASSERT_EQ(chmod((runtime + "/Vesk v1.04").c_str(), 0777), 0);
    ASSERT_EQ(chmod(runtime.c_str(), 0777), 0);
    // Points the player at the world-writable runtime folder.
    home.SetVariable("XDG_RUNTIME_DIR", runtime);
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    // The temporary folder must not lie inside that runtime folder.
    EXPECT_EQ(Runtime.TempFolder.rfind(runtime, 0), std::string::npos) << Runtime.TempFolder;
    QMovie* greeting = gadgets::GifAreaMovie(numbers::kGreetingGifArea);
    ASSERT_NE(greeting, nullptr);
    const auto ours = skin::EmbeddedGif("helloan.gif");
    const QImage expected = QImage::fromData(ours.data(), static_cast<int>(ours.size()), "GIF");
    // The planted GIF is 1 by 1, so the embedded greeting is told apart from it by size.
    EXPECT_EQ(greeting->currentImage().size(), expected.size());
    EXPECT_NE(greeting->currentImage().size(), QSize(1, 1));
}

// The volume bar has 29 rows for 0..100 and the balance slider 56 pixels of travel for
// -100..100: values between two pixels still read back as stored.
TEST(MainWindow, TheSweepSettlesOnTheStoredVolume) {
    const struct {
        const char* stored;
        int volume;
    } cases[] = {{"35", 35}, {"100", 100}, {"", 50}, {"loud", 50}};
    for (const auto& c : cases) {
        testsupport::TempHome home;
        // An empty case writes nothing, so the setting is absent.
        if (*c.stored) Store("Volume", c.stored);
        PlayerFixture player;
        EXPECT_EQ(gadgets::LevelGetValue(numbers::kVolumeBar), c.volume) << c.stored;
        EXPECT_EQ(Volume, c.volume) << c.stored;
    }
}

TEST(MainWindow, StoredSettingsComeBackOnTheControls) {
    testsupport::TempHome home;
    // A stored "0" for "AOT" is expected to start with stay-on-top on, and its On button showing.
    Store("AOT", "0");
    Store("Balance", "-35");
    PlayerFixture player;
    EXPECT_EQ(Runtime.StayOnTop, 1);
    EXPECT_TRUE(player.Shown(numbers::kStayOnTopOnButton));
    EXPECT_FALSE(player.Shown(numbers::kStayOnTopOffButton));
    // -35 lies between two pixels of slider travel and still reads back exactly.
    EXPECT_EQ(gadgets::HSliderGetValue(numbers::kBalanceSlider), -35);
    EXPECT_EQ(Balance, -35);
}

TEST(MainWindow, StayOnTopButtonsSwap) {
    testsupport::TempHome home;
    PlayerFixture player;
    player.Click(numbers::kStayOnTopOffButton);
    EXPECT_EQ(Runtime.StayOnTop, 1);
    EXPECT_TRUE(player.Window(numbers::kMainWindow)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(player.Shown(numbers::kStayOnTopOnButton));
    player.Click(numbers::kStayOnTopOnButton);
    EXPECT_EQ(Runtime.StayOnTop, 0);
    EXPECT_TRUE(player.Shown(numbers::kStayOnTopOffButton));
}

TEST(MainWindow, VolumeButtonsStepByTenWithinTheRange) {
    const struct {
        int from;
        int gadget;
        int to;
    } cases[] = {{95, numbers::kVolumeUpButton, 100}, {100, numbers::kVolumeUpButton, 100},
                 {50, numbers::kVolumeUpButton, 60},  {5, numbers::kVolumeDownButton, 0},
                 {0, numbers::kVolumeDownButton, 0},  {50, numbers::kVolumeDownButton, 40}};
    testsupport::TempHome home;
    PlayerFixture player;
    // One player serves all cases; each case first sets its starting volume on the bar.
    for (const auto& c : cases) {
        gadgets::LevelSetValue(numbers::kVolumeBar, c.from);
        player.Click(c.gadget);
        EXPECT_EQ(gadgets::LevelGetValue(numbers::kVolumeBar), c.to) << c.from;
        EXPECT_EQ(Volume, c.to) << c.from;
    }
}

TEST(MainWindow, WheelOverTheVolumeBarAndTheBalance) {
    testsupport::TempHome home;
    PlayerFixture player;
    auto wheel = [&](int gadget, int delta) {
        QWidget* control = player.Gadget(gadget);
        // The cursor is put over the control as well as the event, so code reading the cursor
        // position also finds it there.
        QCursor::setPos(control->mapToGlobal(QPoint(2, 2)));
        const QPointF local(2, 2);
        // The vertical angle delta is 120 per notch.
        QWheelEvent event(local, control->mapToGlobal(local), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &event);
        player.Pump();
    };
    gadgets::LevelSetValue(numbers::kVolumeBar, 50);
    wheel(numbers::kVolumeBar, 240);  // two notches away from the user: 50 + 20, louder
    EXPECT_EQ(gadgets::LevelGetValue(numbers::kVolumeBar), 70);
    EXPECT_EQ(Volume, 70);
    wheel(numbers::kBalanceSlider, -120);  // one notch toward the user: to the left
    EXPECT_EQ(gadgets::HSliderGetValue(numbers::kBalanceSlider), -10);
    EXPECT_EQ(Balance, -10);
}

TEST(MainWindow, DroppedMediaFilesAreAddedWithoutPlaying) {
    testsupport::TempHome home;
    PlayerFixture player;
    testsupport::WriteFile(home.Path("notes.txt"), "text");
    QMimeData mime;
    // Five drops: a sound file, a text file, a folder, a module, and the first sound file again.
    // Only the two media files are added, and the repeated one only once.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(AudioFixture("tone.ogg"))),
                  QUrl::fromLocalFile(QString::fromStdString(home.Path("notes.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(home.Root())),
                  QUrl::fromLocalFile(QString::fromStdString(AudioFixture("song.xm"))),
                  QUrl::fromLocalFile(QString::fromStdString(AudioFixture("tone.ogg")))});
    DropOnMainWindow(player, mime);
    EXPECT_EQ(Playlist.Count(), 2);
    // Dropping adds files but starts no playback.
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed);
}

// A name in Latin-1 (0xE9), as an older disk or archive leaves it, dropped as a file manager
// sends it.
TEST(MainWindow, DroppedNamesThatAreNotUtf8AreAdded) {
    testsupport::TempHome home;
    PlayerFixture player;
    // The file name holds the raw byte 0xE9, which is not valid UTF-8.
    const std::string latin = home.Path("caf\xe9.ogg");
    testsupport::WriteFile(latin, testsupport::ReadFile(AudioFixture("tone.ogg")));
    QMimeData mime;
    // The URI list is set as raw bytes, with the byte percent-escaped, the way a file manager
    // sends it; the entry's path must be exactly that byte name.
    mime.setData("text/uri-list", QByteArray::fromStdString(
                                      "file://" + home.Root() + "/caf%E9.ogg\r\n"));
    DropOnMainWindow(player, mime);
    ASSERT_EQ(Playlist.Count(), 1);
    EXPECT_EQ(Playlist.begin()->Path, latin);
}

TEST(MainWindow, PlayPauseResumeAndStopThroughTheButtons) {
    testsupport::TempHome home;
    PlayerFixture player({AudioFixture("tone.ogg")});
    // A file given to the fixture starts playing at once.
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    ASSERT_NE(Runtime.Channel, 0u);
    EXPECT_TRUE(player.Shown(numbers::kPlayingButton));

    // The Playing button pauses and the Paused button resumes; at each step only one of the three
    // play buttons shows.
    player.Click(numbers::kPlayingButton);
    EXPECT_EQ(Runtime.PlayState, StatePaused);
    EXPECT_TRUE(player.Shown(numbers::kPausedButton));
    EXPECT_FALSE(player.Shown(numbers::kPlayingButton));
    EXPECT_FALSE(player.Shown(numbers::kPlayButton));

    player.Click(numbers::kPausedButton);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_TRUE(player.Shown(numbers::kPlayingButton));

    // The handle is kept so the channel can be checked after Stop has cleared Runtime.Channel.
    const ChannelHandle channel = Runtime.Channel;
    player.Click(numbers::kStopButton);
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_EQ(Runtime.Channel, 0u);
    EXPECT_TRUE(player.Shown(numbers::kPlayButton));
    // The channel was opened to free itself when stopped.
    EXPECT_EQ(BASS_ChannelGetLength(channel), static_cast<QWORD>(-1));

    player.Click(numbers::kPlayButton);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
}

TEST(MainWindow, TogglesFlipOnPressAndShowTheirClips) {
    testsupport::TempHome home;
    PlayerFixture player;
    QWidget* main = player.Window(numbers::kMainWindow);
    // The hover point is taken from the toggle's own layout row, two pixels inside its corner.
    const auto& repeat = gadgets::AnimationTable[numbers::kRepeatToggle];
    const QPoint inside(repeat.X + 2, repeat.Y + 2);
    QCursor::setPos(main->mapToGlobal(inside));
    QTest::mouseMove(main, inside);
    // Hovering alone changes the toggle's clip, before any press.
    EXPECT_EQ(Runtime.RepeatHover, 1);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kRepeatToggle), 152);
    QTest::mousePress(main, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(main, Qt::LeftButton, {}, inside);
    // The value flips on the press and release.
    EXPECT_EQ(Runtime.RepeatAll, 1);
    // Nothing plays: the idle pair, "on".
    EXPECT_EQ(gadgets::AnimationClip(numbers::kRepeatToggle), 155);
    // A point off the toggle: hover ends, but the clip for "on" stays.
    const QPoint away(150, 90);
    QCursor::setPos(main->mapToGlobal(away));
    QTest::mouseMove(main, away);
    EXPECT_EQ(Runtime.RepeatHover, 0);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kRepeatToggle), 155);
    // Handles whatever events the presses posted.
    player.Pump();
}

TEST(MainWindow, HideToTrayMinimisesWhileNothingAnswersTheTray) {
    testsupport::TempHome home;
    PlayerFixture player;
    // Without anything answering the tray, the window is minimised rather than hidden.
    player.Click(numbers::kHideToTrayButton);
    QWidget* main = player.Window(numbers::kMainWindow);
    EXPECT_TRUE(main->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(main->isHidden());
}

TEST(MainWindow, ExitEndsTheLoopAfterItsPass) {
    testsupport::TempHome home;
    PlayerFixture player;
    player.Click(numbers::kExitButton);
    // The click only requests the end; the loop stops after its pass.
    EXPECT_EQ(Runtime.QuitRequested, 1);
}

TEST(CommandLine, FilesAreAddedOnceTheFirstPlaysAndThePlaylistShows) {
    testsupport::TempHome home;
    testsupport::WriteFile(home.Path("readme.txt"), "x");
    // The text file is refused and the second copy of the sound file is added once, leaving two
    // entries; the first plays and the playlist window opens.
    PlayerFixture player({AudioFixture("tone.ogg"), home.Path("readme.txt"), AudioFixture("song.mod"),
                          AudioFixture("tone.ogg")});
    EXPECT_EQ(Playlist.Count(), 2);
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_TRUE(player.Window(numbers::kPlaylistWindow)->isVisible());
    EXPECT_TRUE(player.Shown(numbers::kHidePlaylistButton));
}

// Qt's own options are file names like any other: Qt sees none of them.
TEST(CommandLine, ToolkitOptionsAreFileNames) {
    testsupport::TempHome home;
    // The toolkit options are taken as file names and refused as such. The layout direction
    // staying left-to-right shows that -reverse never reached Qt.
    PlayerFixture player({"-reverse", "-style", AudioFixture("song.xm"), "-platform",
                          AudioFixture("tone.ogg")});
    ASSERT_TRUE(player.started);
    std::vector<std::string> paths;
    for (const PlaylistEntry& entry : Playlist) paths.push_back(entry.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{AudioFixture("song.xm"), AudioFixture("tone.ogg")}));
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST(CommandLine, NothingAcceptedStillShowsTheEmptyPlaylist) {
    testsupport::TempHome home;
    testsupport::WriteFile(home.Path("readme.txt"), "x");
    // With nothing accepted, the playlist window still opens, empty, and nothing plays.
    PlayerFixture player({home.Path("readme.txt")});
    EXPECT_EQ(Playlist.Count(), 0);
    EXPECT_TRUE(player.Window(numbers::kPlaylistWindow)->isVisible());
    EXPECT_NE(Runtime.PlayState, StatePlaying);
}

}  // namespace
