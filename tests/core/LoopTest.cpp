// The main loop's routing: one event a pass, by window then by kind, and its end.
#include <gtest/gtest.h>

#include "core/GadgetNumbers.h"
#include "core/PlayerReset.h"
#include "core/RuntimeLoop.h"
#include "core/RuntimeReset.h"
#include "core/RuntimeVars.h"
#include "platform/ui/Events.h"

namespace {

// Shared by every handler the fixture installs and cleared in SetUp, so each test sees only its
// own calls.
std::vector<std::string> calls;

void Record(const char* who) {
    // Reads the Event and EventWindow globals that the loop sets for the pass, as in
    // "settings:514@5".
    calls.push_back(std::string(who) + ":" + std::to_string(Event) + "@" + std::to_string(EventWindow));
}

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        // A leftover queue or runtime record from an earlier test would change which handler each
        // pass reaches.
        ui::ClearEventQueue();
        ResetRuntime();
        SetWindowHandler(numbers::kMainWindow, [] { Record("main"); });
        SetWindowHandler(numbers::kInfoWindow, [] { Record("info"); });
        SetWindowHandler(numbers::kPlaylistWindow, [] { Record("playlist"); });
        SetWindowHandler(numbers::kVideoWindow, [] { Record("video"); });
        SetWindowHandler(numbers::kSettingsWindow, [] { Record("settings"); });
        SetTrayHandler([] { Record("tray"); });
        SetMenuHandler([] { Record("menu"); });
    }
    // Removes the handlers installed in SetUp so later tests start without them.
    void TearDown() override { ResetPlayerLayer(); }
};

ui::EventRecord Make(int code, int window) {
    ui::EventRecord r;
    r.code = code;
    r.window = window;
    return r;
}

TEST_F(Loop, EachPassRoutesOneEventByWindowThenByKind) {
    ui::PostEvent(Make(ui::EventLeftUp, 5));
    ui::PostEvent(Make(ui::EventMenu, 2));
    ui::PostEvent(Make(ui::EventTray, ui::kNoWindow));
    ui::PostEvent(Make(ui::EventMouseMove, 3));
    ui::PostEvent(Make(ui::EventLeftDown, 4));

    RunLoopPass();
    // The first pass takes only the first posted event, a left-button release on window 5, which
    // goes to the settings handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"settings:514@5"}));
    EXPECT_EQ(Runtime.LastEvent, ui::EventLeftUp);
    for (int i = 0; i < 4; ++i) RunLoopPass();
    // The menu event on window 2 reaches the playlist handler and then the menu handler in the
    // same pass. The tray event carries no window (-1) and reaches only the tray handler. The
    // fifth pass, a left press on window 4, adds no record.
    EXPECT_EQ(calls, (std::vector<std::string>{"settings:514@5", "playlist:13101@2", "menu:13101@2",
                                               "tray:13102@-1", "video:512@3"}));
}

TEST_F(Loop, AnEmptyQueueStillRoutesNoneToNoWindow) {
    RunLoopPass();
    EXPECT_TRUE(calls.empty());
    // An empty queue still runs a pass with Event set to EventNone, and no handler is called.
    EXPECT_EQ(Event, ui::EventNone);
    EXPECT_EQ(Runtime.LastEvent, ui::EventNone);
}

TEST_F(Loop, TheLoopEndsAfterThePassThatSetsQuit) {
    SetWindowHandler(numbers::kMainWindow, [] {
        Record("main");
        // Quit is requested during the pass of the second event, the left-button release.
        if (Event == ui::EventLeftUp) Runtime.QuitRequested = 1;
    });
    ui::PostEvent(Make(ui::EventMouseMove, 0));
    ui::PostEvent(Make(ui::EventLeftUp, 0));
    ui::PostEvent(Make(ui::EventLeftDown, 0));
    RunMainLoop();
    EXPECT_EQ(calls, (std::vector<std::string>{"main:512@0", "main:514@0"}));
    // The loop stops after that pass, so the left press posted third stays queued.
    EXPECT_EQ(ui::QueuedEventCount(), 1u);
}

}  // namespace
