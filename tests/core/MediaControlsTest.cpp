// The media controls' methods and properties on the real start-up, offscreen.
// Each call is queued as a command and handled by the loop's passes, as the buttons, menus and
// keys are. The adaptors are used directly (no bus); the bus itself is the end-to-end test's.
#include <gtest/gtest.h>

#include <QObject>
#include <string>

#include "PlayerTestSupport.h"
#include "support/ChildProcess.h"
#include "core/Bye.h"
#include "core/GadgetNumbers.h"
#include "core/MprisPlayerAdaptor.h"
#include "core/MprisRootAdaptor.h"
#include "core/MprisState.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/ledlabels.h"
#include "gadgets/trackbars.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistModel.h"

namespace {

// Twelve-second tone used for the default tracks; the metadata test expects its mpris:length as
// 12'000'000 microseconds.
const std::string kLongTone = std::string(VESK_FIXTURES_DIR) + "/e2e/tone-12s.ogg";

// Builds the image the label would have for text, from the row's digit strip, widths and spacing
// at the label's current size, and compares it with the shown image, so a true result means the
// LED reads exactly text.
bool LedShows(int row, const std::string& text) {
    const auto& r = gadgets::ledlabels[row];
    const QImage shown = gadgets::LedLabelImage(r.LabelId);
    return shown == gadgets::ComposeLedLabel(gadgets::GadgetImage(r.DigitStrip), text,
                                             shown.width(), shown.height(), r.DigitWidth,
                                             r.ColonWidth, r.Spacing);
}

class MediaControls : public ::testing::Test {
protected:
    // Two long tracks, the first playing.
    void Start(std::vector<std::string> files = {}) {
        // With no files given, a copy of the long tone is written into the temporary home under
        // another name, so the two entries are equally long but have different paths and Next and
        // Previous can be told apart by path.
        if (files.empty()) {
            second = home.Path("second.ogg");
            testsupport::WriteFile(second, testsupport::ReadFile(kLongTone));
            files = {kLongTone, second};
        }
        player = std::make_unique<PlayerFixture>(files);
        ASSERT_TRUE(player->started);
        // Both adaptors are parented to host, which deletes them; members go in reverse order, so
        // host and the adaptors go before the player fixture and the temporary home goes last.
        root = new MprisRootAdaptor(&host);
        transport = new MprisPlayerAdaptor(&host);
    }

    // Pause is only queued, so one Pump is needed before the state can read paused.
    void PauseAndWait() {
        transport->Pause();
        player->Pump();
        ASSERT_EQ(Runtime.PlayState, StatePaused);
    }

    // Reads the path from the current media-controls state snapshot rather than from the playlist.
    std::string CurrentPath() const { return CurrentMprisState().path; }

    testsupport::TempHome home;
    std::string second;
    std::unique_ptr<PlayerFixture> player;
    QObject host;
    MprisRootAdaptor* root = nullptr;         // owned by host
    MprisPlayerAdaptor* transport = nullptr;  // owned by host
};

TEST_F(MediaControls, PlayAndPauseDoOnlyWhatTheirNamesSay) {
    Start();
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    const ChannelHandle first = Runtime.Channel;
    // Each step names the call, the method reached through a member pointer, the state after the
    // loop's pass, whether the channel is still the one from start-up, and the button that must be
    // shown.
    const struct {
        const char* call;
        void (MprisPlayerAdaptor::*method)();
        int state;
        bool sameChannel;
        int button;
    } steps[] = {
        {"Play while playing", &MprisPlayerAdaptor::Play, StatePlaying, true,
         numbers::kPlayingButton},
        {"Pause", &MprisPlayerAdaptor::Pause, StatePaused, true, numbers::kPausedButton},
        {"Pause while paused", &MprisPlayerAdaptor::Pause, StatePaused, true,
         numbers::kPausedButton},
        {"Play while paused", &MprisPlayerAdaptor::Play, StatePlaying, true,
         numbers::kPlayingButton},
        {"PlayPause", &MprisPlayerAdaptor::PlayPause, StatePaused, true, numbers::kPausedButton},
        {"PlayPause again", &MprisPlayerAdaptor::PlayPause, StatePlaying, true,
         numbers::kPlayingButton},
        {"Stop", &MprisPlayerAdaptor::Stop, StateStopped, false, numbers::kPlayButton},
        {"Pause while stopped", &MprisPlayerAdaptor::Pause, StateStopped, false,
         numbers::kPlayButton},
        {"Play while stopped", &MprisPlayerAdaptor::Play, StatePlaying, false,
         numbers::kPlayingButton},
    };
    for (const auto& step : steps) {
        // The state is read before the call so the next check can prove the call changed nothing
        // by itself.
        const int before = Runtime.PlayState;
        (transport->*step.method)();
        EXPECT_EQ(Runtime.PlayState, before)
            << "queued for the loop, not done at once: " << step.call;
        player->Pump();
        EXPECT_EQ(Runtime.PlayState, step.state) << step.call;
        // Pausing and resuming keep the start-up channel; after Stop it is gone, and Play while
        // stopped opens a new one, so the last two steps expect false.
        EXPECT_EQ(Runtime.Channel == first, step.sameChannel) << step.call;
        EXPECT_TRUE(player->Shown(step.button)) << step.call;
        // PlaybackStatus must give the text for the state the loop reached, not the state before
        // the pass.
        EXPECT_EQ(transport->PlaybackStatus(), PlaybackStatusText(step.state)) << step.call;
    }
}

TEST_F(MediaControls, NextAndPreviousMoveAsTheButtonsDo) {
    Start();
    EXPECT_EQ(CurrentPath(), kLongTone);
    // From entry 0 of two, Next goes to 1; the second Next wraps to 0, and Previous from 0 wraps
    // back to 1.
    transport->Next();
    player->Pump();
    EXPECT_EQ(Runtime.CurrentIndex, 1);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_EQ(transport->Metadata().value("xesam:url").toString(), FileUrlOf(second));
    // The last entry wraps to the first, as the Next button does.
    transport->Next();
    player->Pump();
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    transport->Previous();
    player->Pump();
    EXPECT_EQ(Runtime.CurrentIndex, 1);
    EXPECT_EQ(CurrentPath(), second);
    // With two entries both directions stay possible, wrapping at either end.
    EXPECT_TRUE(transport->CanGoNext());
    EXPECT_TRUE(transport->CanGoPrevious());
}

TEST_F(MediaControls, SeekingMovesThePlaceAndShowsIt) {
    Start();
    PauseAndWait();
    // Track id of entry 0, the entry playing, so SetPosition aims at the current track.
    const QDBusObjectPath current(TrackIdOf(0));
    const int seeksBefore = Seeks;

    // Positions are in microseconds: 2'000'000 is 2 s, shown as "0:00:02" on the play-time LED.
    transport->SetPosition(current, 2'000'000);
    player->Pump();
    EXPECT_EQ(transport->Position(), 2'000'000);
    EXPECT_TRUE(LedShows(numbers::kPlayTimeLed, "0:00:02"));
    EXPECT_EQ(gadgets::HSliderGetValue(numbers::kPositionSlider), 16);  // 2 s of 12 s
    EXPECT_EQ(Seeks, seeksBefore + 1);

    // Seeks are relative: 2 s plus 1.5 s gives 3.5 s; then minus 10 s from 3.5 s stops at 0, not
    // below. Three seeks counted so far.
    transport->Seek(1'500'000);
    player->Pump();
    EXPECT_EQ(transport->Position(), 3'500'000);
    transport->Seek(-10'000'000);
    player->Pump();
    EXPECT_EQ(transport->Position(), 0);
    EXPECT_EQ(Seeks, seeksBefore + 3);

    // A position for another track, or outside this one, is dropped.
    transport->SetPosition(QDBusObjectPath(TrackIdOf(1)), 5'000'000);
    // 60 s lies past the 12 s track and -1 lies before its start; with the other track's id these
    // are the three requests that must neither move nor count.
    transport->SetPosition(current, 60'000'000);
    transport->SetPosition(current, -1);
    player->Pump();
    EXPECT_EQ(transport->Position(), 0);
    EXPECT_EQ(Seeks, seeksBefore + 3);
    EXPECT_EQ(Runtime.PlayState, StatePaused);

    // Past the end goes on to the next entry.
    transport->Seek(60'000'000);
    player->Pump();
    EXPECT_EQ(Runtime.CurrentIndex, 1);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
}

// Video position is polled for up to 3 s, with qWait letting events run between reads, since the
// position is not expected to read 1 s straight after the pump.
TEST_F(MediaControls, SeekingMovesAVideoToo) {
    Start({std::string(VESK_FIXTURES_DIR) + "/video/mpeg4-mp3-16x9.avi"});
    ASSERT_TRUE(PlaybackHasVideo());
    PauseAndWait();
    const int seeksBefore = Seeks;
    transport->SetPosition(QDBusObjectPath(TrackIdOf(0)), 1'000'000);
    player->Pump();
    EXPECT_EQ(Seeks, seeksBefore + 1);
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            QTest::qWait(10);
            return transport->Position() == 1'000'000;
        },
        std::chrono::seconds(3)))
        << transport->Position();
    EXPECT_TRUE(LedShows(numbers::kPlayTimeLed, "0:00:01"));
}

TEST_F(MediaControls, SeekingWhileStoppedDoesNothing) {
    Start();
    transport->Stop();
    player->Pump();
    const int seeksBefore = Seeks;
    // Nothing to seek while stopped, so both requests are dropped, the seek count stays unchanged
    // and the position reads 0.
    EXPECT_FALSE(transport->CanSeek());
    transport->Seek(1'000'000);
    transport->SetPosition(QDBusObjectPath(TrackIdOf(0)), 1'000'000);
    player->Pump();
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_EQ(Seeks, seeksBefore);
    EXPECT_EQ(transport->Position(), 0);
}

TEST_F(MediaControls, VolumeIsTheLevelBar) {
    Start();
    const struct {
        double asked;
        int bar;
    } cases[] = {{0.3, 30}, {1.7, 100}, {0.555, 56}, {-2.0, 0}, {1.0, 100}};
    for (const auto& c : cases) {
        transport->SetVolume(c.asked);
        player->Pump();
        EXPECT_EQ(gadgets::LevelGetValue(numbers::kVolumeBar), c.bar) << c.asked;
        EXPECT_EQ(Volume, c.bar) << c.asked;
        // Volume reads the bar back divided by 100, so 0.555 reads 0.56.
        EXPECT_DOUBLE_EQ(transport->Volume(), c.bar / 100.0) << c.asked;
    }
    // The bar moved by hand reads back the same way.
    VolumeDown();
    // The last case left the bar at 100; one VolumeDown leaves 90, read back as 0.9.
    EXPECT_DOUBLE_EQ(transport->Volume(), 0.9);
}

TEST_F(MediaControls, OpenUriAddsALocalFileAndPlaysIt) {
    Start({kLongTone});
    const std::string added = AudioFixture("tone.aiff");
    // A local file not yet listed is appended as entry 1 and played at once.
    transport->OpenUri(FileUrlOf(added));
    player->Pump();
    EXPECT_EQ(Playlist.Count(), 2);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_EQ(CurrentPath(), added);
    EXPECT_EQ(transport->Metadata().value("xesam:url").toString(), FileUrlOf(added));

    // One already listed is played where it stands; anything but a local file is dropped.
    transport->OpenUri(FileUrlOf(kLongTone));
    player->Pump();
    EXPECT_EQ(Playlist.Count(), 2);
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    EXPECT_EQ(CurrentPath(), kLongTone);
    // An http URL and a file URL for a file that does not exist are both dropped: count and
    // current track stay as they were.
    transport->OpenUri("http://example.org/" + QString::fromStdString(added));
    transport->OpenUri(FileUrlOf(home.Path("missing.ogg")));
    player->Pump();
    EXPECT_EQ(Playlist.Count(), 2);
    EXPECT_EQ(CurrentPath(), kLongTone);
}

TEST_F(MediaControls, RaiseBringsTheWindowsBackAsTheTrayDoes) {
    Start();
    QWidget* main = player->Window(numbers::kMainWindow);
    // As the windows stand behind the tray icon (offscreen there is no tray to hide them to).
    main->hide();
    ASSERT_FALSE(main->isVisible());
    // Raise is queued like the other calls and shows the main window only after the pump.
    root->Raise();
    player->Pump();
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MediaControls, QuitIsTheTrayMenusExit) {
    Start();
    root->Quit();
    // Quit sets nothing at once; the flag appears after the loop's pass.
    EXPECT_EQ(Runtime.QuitRequested, 0) << "handled before the loop's pass";
    player->Pump();
    EXPECT_EQ(Runtime.QuitRequested, 1);
    // Unlike the main window's exit button, this exit leaves playback running.
    EXPECT_TRUE(ExitKeepsPlayback());
}

TEST_F(MediaControls, NameThePlayerAndWhatItPlays) {
    Start();
    // Fixed names the root adaptor reports; only the file scheme is offered, matching OpenUri
    // dropping anything else.
    EXPECT_EQ(root->Identity(), "Vesk");
    EXPECT_EQ(root->DesktopEntry(), "vesk");
    EXPECT_EQ(root->SupportedUriSchemes(), QStringList{"file"});
    for (const char* type :
         {"audio/mpeg", "audio/x-vorbis+ogg", "audio/x-wav", "audio/x-mod", "video/x-msvideo"}) {
        EXPECT_TRUE(root->SupportedMimeTypes().contains(type)) << type;
    }
    // Formats outside the list are not claimed: audio/flac must be absent.
    EXPECT_FALSE(root->SupportedMimeTypes().contains("audio/flac"));
    const QVariantMap metadata = transport->Metadata();
    EXPECT_EQ(metadata.value("xesam:url").toString(), FileUrlOf(kLongTone));
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 12'000'000);
    EXPECT_FALSE(metadata.value("xesam:title").toString().isEmpty());
    EXPECT_TRUE(transport->CanPlay());
    EXPECT_TRUE(transport->CanPause());
    EXPECT_TRUE(transport->CanSeek());
    EXPECT_TRUE(transport->CanControl());
}

}  // namespace
