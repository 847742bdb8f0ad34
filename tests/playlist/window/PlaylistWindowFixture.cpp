// The playlist window fixture: the windows built, queued events handled, rows and paths read.
#include "PlaylistWindowFixture.h"

#include <sys/stat.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QWidget>

#include "core/GadgetNumbers.h"
#include "core/RuntimeReset.h"
#include "core/RuntimeVars.h"
#include "core/PlayerReset.h"
#include "core/_main.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/Reset.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/windows.h"
#include "platform/sound/Bass.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/FileRequesters.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windows.h"
#include "playback/DshowMedia.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistReset.h"
#include "playlist/PlaylistRows.h"
#include "playlist/_pls.h"
#include "playlist/_plsWndProc.h"

namespace plswintest {

// Joins the build-time fixtures directory with the playlist subfolder; for example "a.mp3" gives
// VESK_FIXTURES_DIR + "/playlist/a.mp3". Whether the file exists is not checked.
std::string Fixture(const std::string& name) {
    return std::string(VESK_FIXTURES_DIR) + "/playlist/" + name;
}

void PlaylistWindowTest::SetUp() {
    // Static so the argument count and vector stay valid after SetUp returns, for as long as the
    // platform layer keeps them.
    static int argc = 1;
    static char name[] = "vesk";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(ui::InitPlatform(argc, argv));
    // The reset comes before TempFolder is set, so the new folder is not cleared again by it.
    ResetRuntime();
    Runtime.TempFolder = home.Path("vesk-temp/");
    ::mkdir(Runtime.TempFolder.c_str(), 0700);
    // Device 0 is the audio library's no-sound device, so the tests need no audio hardware.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    // The skin fonts and layout are loaded, and the media types and playlist created, before the
    // windows are built from them.
    gadgets::LoadSkinFonts();
    gadgets::LoadSkinLayout();
    CreateMediaTypes();
    CreatePlaylist();
    BuildMainWindow();
    BuildPlaylistWindow();
    main = ui::WindowByNumber(numbers::kMainWindow);
    window = ui::WindowByNumber(numbers::kPlaylistWindow);
    list = PlaylistListView();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(list, nullptr);
    // Drops the events that building queued, so a test's first HandleQueued sees only what that
    // test caused.
    ui::DispatchPendingAndDiscard();
}

// The file requester and message box seams are cleared first, so one test's fakes never reach the
// next. Playback stops before the audio library is freed. The queue is cleared last, so leftover
// events do not leak into the next test.
void PlaylistWindowTest::TearDown() {
    ui::SetFileRequesterSeam({});
    ui::SetMessageBoxSeam({});
    StopPlayback();
    BASS_Free();
    ResetPlayerLayer();
    gadgets::Reset();
    ResetPlaylistLayer();
    ResetMediaLayer();
    ResetRuntime();
    ui::ClearEventQueue();
}

// Drains the queue as the main loop would. It sets the globals the handler reads (Event,
// EventWindow, CursorPos, Runtime.LastEvent) for each event. Only playlist-window events reach
// PlaylistWindowHandler; the others are taken off the queue and dropped. An empty queue returns an
// empty vector.
std::vector<int> PlaylistWindowTest::HandleQueued(QPoint cursor) {
    std::vector<int> handled;
    while (true) {
        Event = ui::WindowEvent();
        if (Event == ui::EventNone) break;
        EventWindow = ui::EventWindowNumber();
        CursorPos = cursor;
        Runtime.LastEvent = Event;
        if (EventWindow == numbers::kPlaylistWindow) {
            PlaylistWindowHandler();
            handled.push_back(Event);
        }
    }
    return handled;
}

std::vector<int> PlaylistWindowTest::HandleQueuedAt(QPoint windowPoint) {
    return HandleQueued(window->mapToGlobal(windowPoint));
}

// The rows are cleared and refilled from the whole playlist, so they match the entries even when
// `paths` is empty.
void PlaylistWindowTest::AddFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) AddFileToPlaylist(path);
    PlaylistRows().ClearRows();
    FillPlaylistRows();
}

// Reads the display text of column 0 for each model row, top to bottom.
std::vector<std::string> PlaylistWindowTest::Rows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        rows.push_back(list->model()->index(row, 0).data().toString().toStdString());
    }
    return rows;
}

std::vector<std::string> PlaylistWindowTest::EntryPaths() const {
    std::vector<std::string> paths;
    for (const PlaylistEntry& entry : Playlist) paths.push_back(entry.Path);
    return paths;
}

// The dispatch after exposure discards the show and expose events.
void PlaylistWindowTest::ShowMainWindow() {
    main->move(kMainAt);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ui::DispatchPendingAndDiscard();
}

}  // namespace plswintest
