// The layer resets on a started player, and End running them all, even half-way started.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "PlayerTestSupport.h"
#include "core/Bye.h"
#include "core/GadgetNumbers.h"
#include "core/InitDirectives.h"
#include "core/PlayerReset.h"
#include "core/PrivateFolder.h"
#include "core/RuntimeLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileRequesters.h"
#include "playback/DshowMedia.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistDialogs.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/Threads.h"
#include "playlist/_pls.h"

namespace {

// The windows whose loop handlers AnyHandlerSet checks.
const int kWindows[] = {numbers::kMainWindow, numbers::kInfoWindow, numbers::kPlaylistWindow,
                        numbers::kVideoWindow, numbers::kSettingsWindow};

// True while some open file holds the player's single-instance lock.
bool InstanceLockHeld() {
    // With no shared private folder there is no lock file, so nothing can hold the lock.
    const auto folder = SharedPrivateFolder();
    if (!folder) return false;
    // The lock file is named after the executable; when it does not exist, the lock counts as
    // free.
    const int fd = open((*folder + ui::ExecutableName() + ".lock").c_str(), O_RDWR);
    if (fd < 0) return false;
    // flock locks belong to an open file description, so this second open file is refused even by
    // a lock the same process holds. When the probe does get the lock, close releases it again.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

bool AnyHandlerSet() {
    bool any = MenuHandlerSet() || TrayHandlerSet();
    for (int window : kWindows) any = any || WindowHandlerSet(window);
    return any;
}

// Saves the playlist where no folder is, so the outcome is told with the file's name.
void SaveWhereNothingCanBeWritten(const std::string& file) {
    // The seam answers the save dialog with `file`. It is reset as soon as the save thread has
    // started, so later requests are not answered by it.
    ui::FileRequesterSeam seam;
    seam.save = [file](const ui::FileRequest&, const ui::SaveAnswer& answer) { answer(file); };
    ui::SetFileRequesterSeam(seam);
    StartPlaylistSaveThread();
    ui::SetFileRequesterSeam({});
    // The save must finish before its outcome is reported; the report is what posts the message
    // box.
    WaitForPlaylistSave();
    ReportFinishedPlaylistSave();
}

TEST(PlayerLayerReset, LeavesNoHandlerHookLockDisplayOrRequestBehind) {
    testsupport::TempHome home;
    PlayerFixture player;
    ASSERT_TRUE(player.started);
    // A nonzero Level, meter values and time text, together with the exit flag, give the reset
    // something visible to clear.
    RequestExitKeepingPlayback();
    Level = 0x00400040;
    MeterLeft = 50;
    MeterRight = 60;
    TimeText = "0:00:05";
    // The folder named in the path does not exist, so the save fails and the box names first.pls.
    SaveWhereNothingCanBeWritten(home.Path("missing/first.pls"));
    ASSERT_EQ(player.boxes.size(), 1u);
    ASSERT_NE(player.boxes[0].text.find("first.pls"), std::string::npos);
    ASSERT_TRUE(AnyHandlerSet());
    ASSERT_TRUE(PlaylistPopupMenuHookSet());
    ASSERT_NE(PlaylistListView(), nullptr);
    ASSERT_TRUE(InstanceLockHeld());

    ResetPlayerLayer();
    EXPECT_FALSE(AnyHandlerSet());
    EXPECT_FALSE(PlaylistPopupMenuHookSet());
    EXPECT_EQ(PlaylistListView(), nullptr);
    EXPECT_FALSE(InstanceLockHeld());
    EXPECT_FALSE(ExitKeepsPlayback());
    EXPECT_EQ(Level, 0u);
    EXPECT_EQ(MeterLeft, 0);
    EXPECT_EQ(MeterRight, 0);
    EXPECT_EQ(TimeText, "");
    // A save started below the dialogs is told without the name the dialog last saved to.
    player.boxes.clear();
    // This save does not go through the dialog, so the failure box must not reuse the name the
    // dialog saved to before the reset.
    StartPlaylistSave(home.Path("missing/second.pls"));
    WaitForPlaylistSave();
    ReportFinishedPlaylistSave();
    ASSERT_EQ(player.boxes.size(), 1u);
    EXPECT_EQ(player.boxes[0].text.find("first.pls"), std::string::npos) << player.boxes[0].text;
}

TEST(LayerResets, EndLeavesEveryLayerAsBeforeStartUp) {
    testsupport::TempHome home;
    // A video file on the command line, so that CurrentVideo is set and its release can be
    // checked.
    PlayerFixture player({std::string(VESK_FIXTURES_DIR) + "/video/mjpeg-pcm-4x3.avi"});
    ASSERT_TRUE(player.started);
    ASSERT_EQ(Playlist.Count(), 1);
    ASSERT_NE(CurrentVideo, nullptr);
    ASSERT_GT(MediaTypes.Count(), 0);
    ASSERT_FALSE(Runtime.TempFolder.empty());
    ASSERT_TRUE(AnyHandlerSet());
    ASSERT_TRUE(InstanceLockHeld());

    ReleaseAll();
    EXPECT_EQ(CurrentVideo, nullptr);
    EXPECT_EQ(Playlist.Count(), 0);
    EXPECT_EQ(PlaylistRows().RowCount(), 0);
    EXPECT_EQ(MediaTypes.Count(), 0);
    EXPECT_EQ(Runtime.TempFolder, "");
    // The play state is compared with a default-constructed record rather than a fixed number.
    EXPECT_EQ(Runtime.PlayState, RuntimeRecord{}.PlayState);
    EXPECT_FALSE(AnyHandlerSet());
    EXPECT_FALSE(InstanceLockHeld());
}

// End from the first check after the platform is up: the resets find nothing built.
TEST(LayerResets, EndAfterOnlyThePlatformStartedReleasesCleanly) {
    testsupport::TempHome home;
    // Static storage keeps the argument strings alive after this call returns, for as long as the
    // platform may hold on to them.
    static char name[] = "vesk-under-test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(InitPlatformLayer(argc, argv));
    // A nonzero state, so that its reset by ReleaseAll is visible.
    Runtime.PlayState = 1;
    ReleaseAll();
    EXPECT_EQ(Runtime.PlayState, RuntimeRecord{}.PlayState);
    EXPECT_EQ(Playlist.Count(), 0);
    EXPECT_FALSE(AnyHandlerSet());
}

}  // namespace
