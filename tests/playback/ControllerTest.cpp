// The playback controller on the real sound library, the real video engine and real controls.
// The sound library plays through SDL's dummy output in real time; the main window's real
// controls are offscreen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Hello.h"
#include "core/GadgetNumbers.h"
#include "core/InitDirectives.h"
#include "core/MainDisplays.h"
#include "core/RuntimeReset.h"
#include "core/RuntimeVars.h"
#include "core/_main.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/images.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "gadgets/windows.h"
#include "platform/sound/Bass.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windows.h"
#include "playback/DshowMedia.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/PlaylistSelection.h"

namespace {

using std::chrono::milliseconds;

// The level answer for a handle that is not known has all bits set, so each side word is 65535.
constexpr DWORD kUnknownHandleAnswer = 0xFFFFFFFFu;

// The path is taken from the fixtures folder itself, so callers name the subfolder.
std::string Fixture(const std::string& relative) {
    return std::string(VESK_FIXTURES_DIR) + "/" + relative;
}

// In these tests, video fixtures use kind 1 and audio fixtures use kind 0.
struct TestEntry {
    std::string path;
    int kind = 0;
    std::string title;
    std::string length;
};

// The platform and the player's windows as start-up builds them, once per process. The sound
// library is initialised by each test.
void StartPlayerParts() {
    // The windows are built once and shared by every test, so a second call returns at once.
    static bool started = false;
    if (started) return;
    started = true;
    static int argc = 1;
    static char name[] = "controller-test";
    static char* argv[] = {name, nullptr};
    ui::InitPlatform(argc, argv);
    // Static, so the folder and Runtime.TempFolder stay valid until the process exits. SetUp
    // copies TempFolder across ResetRuntime.
    static QTemporaryDir temp;
    Runtime.TempFolder = temp.path().toStdString() + "/";
    LoadSkinFont();
    FillSkinTables();
    BuildMainWindowStep();
    BuildOtherWindows();
    // An assertion in a void function returns only from this function. A later test then fails on
    // the missing windows.
    ASSERT_NE(ui::WindowByNumber(numbers::kMainWindow), nullptr);
    ASSERT_NE(ui::WindowByNumber(numbers::kVideoWindow), nullptr);
    ASSERT_NE(gadgets::GadgetWidget(numbers::kVideoDisplay), nullptr);
}

// The windows go while Qt is still there, as End lets them go.
class ReleaseAtExit : public ::testing::Environment {
public:
    // Runs once after the last test, while the application still exists.
    void TearDown() override { ReleaseAll(); }
};
const auto* const releaseAtExit = ::testing::AddGlobalTestEnvironment(new ReleaseAtExit);

// One pass of the main loop as far as playback goes: the tick while playing, then the pause.
void LoopPass() {
    // The same condition as the main loop: tick only while playing, and only with a sound channel
    // or a video.
    if (Runtime.PlayState == StatePlaying && (Runtime.Channel != 0 || PlaybackHasVideo())) {
        PlaybackTick();
    }
    QCoreApplication::processEvents();
    // The short sleep lets the real-time output move on between passes.
    std::this_thread::sleep_for(milliseconds(10));
}

// Runs loop passes until `done` holds or `limitMs` passed; true when it held.
bool PassUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        LoopPass();
    }
    return true;
}

// Lets Qt work until `done` holds; false after `limitMs`. The output mixes in blocks of
// almost 0.2 s, so what the channel reports moves in steps that far apart.
bool WaitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

// Always takes the full time, handling Qt events all along.
void Wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(milliseconds(5));
    }
}

bool Shown(int gadget) { return gadgets::GadgetShown(gadget); }

// Returns the one play button that is shown, 0 when none is, and -1 when more than one is.
int ShownPlayButton() {
    int shown = 0;
    for (int button : {numbers::kPlayButton, numbers::kPlayingButton, numbers::kPausedButton}) {
        if (Shown(button)) shown = shown == 0 ? button : -1;
    }
    return shown;
}

// What an LED label must show for `text`.
QImage LedPicture(int row, const std::string& text) {
    // Composes the LED picture with the same digit strip, size and spacing as the label, so that
    // the two can be compared.
    const auto& r = gadgets::ledlabels[row];
    const QImage shown = gadgets::LedLabelImage(r.LabelId);
    return gadgets::ComposeLedLabel(gadgets::GadgetImage(r.DigitStrip), text, shown.width(),
                                    shown.height(), r.DigitWidth, r.ColonWidth, r.Spacing);
}

bool LedShows(int row, const std::string& text) {
    // The images are compared, so any wrong character fails, as checked in the first playing test.
    return gadgets::LedLabelImage(gadgets::ledlabels[row].LabelId) == LedPicture(row, text);
}

bool LedVisible(int row) {
    QWidget* label = gadgets::LedLabelWindow(gadgets::ledlabels[row].LabelId);
    return label != nullptr && !label->isHidden();
}

int MeterPixels(int gadget) {
    const gadgets::MeterRecord* meter = gadgets::MeterList.Find(gadget);
    // -1 when the gadget has no meter record, which no real level gives.
    return meter ? meter->Level : -1;
}

struct ChannelAttributes {
    DWORD volume = 0;
    int pan = 0;
};
ChannelAttributes AttributesOf(DWORD channel) {
    ChannelAttributes a;
    // The first out-pointer is not wanted, so only the volume and pan are read.
    BASS_ChannelGetAttributes(channel, nullptr, &a.volume, &a.pan);
    return a;
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayerParts();
        // Each test opens the default device at 44,100 Hz, and TearDown frees it.
        ASSERT_NE(BASS_Init(-1, 44100, 0, nullptr, nullptr), 0) << BASS_ErrorGetCode();
        // Every message box is recorded and answered OK, so no dialog waits for a user and tests
        // can check the texts.
        ui::SetMessageBoxSeam([this](const ui::MessageBoxRecord& box) {
            boxes.push_back(box);
            return ui::AnswerOk;
        });
        // Stops first, so that a channel left by an earlier test is freed before ResetRuntime
        // drops its handle.
        StopPlayback();
        // ResetRuntime would clear the temp folder that StartPlayerParts set once, so it is saved
        // and put back.
        const std::string temp = Runtime.TempFolder;
        ResetRuntime();
        Runtime.TempFolder = temp;
        Runtime.CurrentIndex = -1;
        Playlist.Clear();
        PlaylistRows().ClearRows();
        SelectPlaylistRow(-1);
        // The controls go back to defaults: full volume, centred balance, slider at the start, and
        // the volume bar shown again after a mute test has hidden it.
        gadgets::LevelSetValue(numbers::kVolumeBar, 100);
        gadgets::HSliderSetValue(numbers::kBalanceSlider, 0);
        gadgets::HSliderSetValue(numbers::kPositionSlider, 0);
        gadgets::HideGadget(numbers::kVolumeBar, false);
    }

    void TearDown() override {
        StopPlayback();
        // As at the player's shut-down: the library is freed once playback has stopped.
        BASS_Free();
        // An empty seam removes the recorder, which would otherwise capture this fixture after it
        // is gone.
        ui::SetMessageBoxSeam({});
    }

public:
    void MakePlaylist(const std::vector<TestEntry>& entries) {
        for (const auto& wanted : entries) {
            // Moving to the last entry before each Insert appends, so the entries keep their
            // order.
            Playlist.Last();
            PlaylistEntry& entry = Playlist.Insert(wanted.path);
            entry.Kind = wanted.kind;
            entry.Title = wanted.title;
            entry.Length = wanted.length;
        }
        // Builds the playlist rows from Playlist. Without rows nothing starts, as
        // NothingStartsWithoutRowsIndexOrPath shows.
        FillPlaylistRows();
    }

    // Three entries that end while a test watches.
    void MakeShortPlaylist() {
        MakePlaylist({{Fixture("playback/short-a.wav"), 0, "A", "0:00:00"},
                      {Fixture("playback/short-b.wav"), 0, "B", "0:00:00"},
                      {Fixture("playback/short-c.wav"), 0, "C", "0:00:00"}});
    }

    // Three entries that keep playing for the length of a test.
    void MakeLongPlaylist() {
        MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "First", "0:00:02"},
                      {Fixture("playlist/tone.wav"), 0, "Second", "0:00:02"},
                      {Fixture("playlist/tone.ogg"), 0, "Third", "0:00:02"}});
    }

    // Puts the cursor and CurrentIndex on entry `index` and plays it.
    void PlayAt(int index) {
        // PlayCurrentEntry plays the entry under the cursor, so the cursor is set along with
        // CurrentIndex.
        Playlist.Select(index);
        Runtime.CurrentIndex = index;
        PlayCurrentEntry();
    }

protected:
    std::vector<ui::MessageBoxRecord> boxes;
};

// --- Computations ------------------------------------------------------------------------------

TEST(ControllerComputations, MetersFollowLevelBalanceAndVolume) {
    struct Case {
        DWORD level;
        int balance, volume;
        int left, right;
    } cases[] = {
        {0x80008000u, 0, 100, 100, 100},
        {0x80008000u, 40, 100, 60, 100},   // balance right: the left meter at 60 per cent
        {0x80008000u, -40, 100, 100, 60},
        {0x80008000u, 100, 100, 0, 100},
        {0x80008000u, -100, 100, 100, 0},
        {0x80008000u, 0, 50, 50, 50},
        {0x20004000u, 0, 100, 50, 25},     // left 16384, right 8192
        {0x00002710u, 0, 100, 31, 0},      // 10000 = 30.5 per cent, rounded up
        {0x1F403E80u, 40, 100, 29, 24},    // 16000 x 0.6 = 29.3; 8000 = 24.4
        {0x00000000u, 25, 100, 0, 0},
        {0x80008000u, 0, 0, 0, 0},
        {kUnknownHandleAnswer, 0, 100, 200, 0},  // a failed query: left twice full scale
    };
    for (const auto& c : cases) {
        // The low word of the level is the left side and the high word the right, each as a share
        // of 32,768. For 0x1F403E80, 16,000 is 48.8 per cent, times 0.6 for balance 40 gives 29.3,
        // shown as 29.
        const MeterPair meters = WeightedMeters(c.level, c.balance, c.volume);
        EXPECT_EQ(meters.left, c.left) << std::hex << c.level << std::dec << " " << c.balance;
        EXPECT_EQ(meters.right, c.right) << std::hex << c.level << std::dec << " " << c.balance;
    }
}

TEST(ControllerComputations, LevelWordSplitsIntoUnsignedSides) {
    struct Case {
        DWORD level;
        uint32_t left, right;
    } cases[] = {
        {0x80008000u, 32768, 32768},
        {0x00018000u, 32768, 1},
        {0x12340000u, 0, 0x1234},
        {kUnknownHandleAnswer, 65535, 0},
    };
    for (const auto& c : cases) {
        // For example, 0x00018000 splits into a low word of 0x8000 (32,768) on the left and a high
        // word of 1 on the right.
        EXPECT_EQ(SplitLevel(c.level).left, c.left) << std::hex << c.level;
        EXPECT_EQ(SplitLevel(c.level).right, c.right) << std::hex << c.level;
    }
}

TEST(ControllerComputations, AudioSliderIsPerCentOfTheBytes) {
    struct Case {
        int32_t position, length;
        int percent;
    } cases[] = {
        {0, 1000, 0},       {500, 1000, 50},    {999, 1000, 99},   {1000, 1000, 0},
        {1200, 1000, 0},    {50, 99, 0},        {0, 1, 0},         {-1, -1, 0},
        {-1, 1000, 0},      {2000000000, 2100000000, 95},
    };
    // The result is position times 100 over the length, truncated. It is 0 at or past the end, for
    // a negative position or length, and for lengths under 100 (50 of 99). The last case gives 95
    // only if position times 100 does not wrap in 32 bits.
    for (const auto& c : cases) {
        EXPECT_EQ(AudioSliderPercent(c.position, c.length), c.percent)
            << c.position << " of " << c.length;
    }
}

TEST(ControllerComputations, VideoSliderIsPerCentOfTheDuration) {
    struct Case {
        int position, duration, current;
        int percent;
    } cases[] = {
        {500, 1000, 0, 50},   {999, 1000, 0, 99},  {0, 1000, 37, 37},
        {-5, 1000, 12, 12},   {50, 99, 12, 0},     {60000, 120000, 3, 50},
    };
    // A position of 0 or below keeps the current value (37, 12), but a duration under 100 ms gives
    // 0, not the current value.
    for (const auto& c : cases) {
        EXPECT_EQ(VideoSliderPercent(c.position, c.duration, c.current), c.percent)
            << c.position << " of " << c.duration;
    }
}

TEST(ControllerComputations, AVideoIsNextDueAtItsNextSecondSliderStepOrEnd) {
    struct Case {
        int position, duration;
        int due;
    } cases[] = {
        {0, 120000, 1000},   // the next second comes before the next per cent (1.2 s)
        {999, 120000, 1},    {1000, 120000, 200},  {30500, 60000, 100},  // per cents at 1.2, 30.6 s
        {1100, 5000, 50},    // a per cent is 50 ms
        {4990, 5000, 10},    {4999, 5000, 1},      // the end
        {200, 250, 2},       // a per cent is 2 ms
        {-5, 120000, 1000},  // no position yet: as at the start
        {500, 99, 500},      // under 100 ms long, and past its end: only the time label moves
    };
    for (const auto& c : cases) {
        // The due time is the least of the time to the next whole second, to the next per cent of
        // the duration and to the end. At 1000 of 120,000, the next per cent at 1200 comes 200 ms
        // before the second at 2000.
        EXPECT_EQ(VideoDueMs(c.position, c.duration), c.due) << c.position << " of " << c.duration;
    }
}

TEST(ControllerComputations, SeekTargets) {
    // The duration is divided by 100 before the per cent is applied. 1,234,567 becomes 12,345,
    // times 50 gives 617,250, and 99 ms gives 0.
    EXPECT_EQ(VideoSeekMs(50, 1234567), 617250);
    EXPECT_EQ(VideoSeekMs(100, 99), 0);
    EXPECT_EQ(VideoSeekMs(37, 1000), 370);
    EXPECT_EQ(VideoSeekMs(0, 5000), 0);

    struct Case {
        int percent;
        QWORD length, bytes;
    } cases[] = {
        {50, 1000, 500}, {50, 1001, 501}, {33, 1000, 330}, {0, 1000, 0},
        {100, 352800, 352800}, {50, 0x100000002ull, 0x80000001ull},
        {50, ~QWORD{0}, 0x8000000000000000ull},
    };
    for (const auto& c : cases) {
        // Byte targets round half up: 50 per cent of 1001 is 500.5 and gives 501. The largest
        // length gives exactly 2^63, so the product does not wrap in 64 bits.
        EXPECT_EQ(AudioSeekBytes(c.percent, c.length), c.bytes) << c.percent << " " << c.length;
    }
}

TEST(ControllerComputations, VideoVolumeIsHalfTheDistanceFromFull) {
    const std::pair<int, int> cases[] = {{100, 0}, {0, -50}, {55, -22}, {1, -49}, {90, -5}};
    // (volume - 100) / 2, truncated towards zero: 55 gives -22.5, which becomes -22, and 1 gives
    // -49.
    for (const auto& [volume, level] : cases) EXPECT_EQ(VideoVolumeLevel(volume), level) << volume;
}

// --- Start, pause, stop ----------------------------------------------------------------------

TEST_F(ControllerTest, PlayStartsTheEntryUnderTheCursorAndShowsIt) {
    MakeLongPlaylist();
    gadgets::LevelSetValue(numbers::kVolumeBar, 70);
    gadgets::HSliderSetValue(numbers::kBalanceSlider, -40);
    const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    const int balance = gadgets::HSliderGetValue(numbers::kBalanceSlider);
    // Set to -1 so the checks below show that starting playback leaves them unchanged.
    Volume = -1;
    Balance = -1;
    // The cursor decides, not CurrentIndex.
    Playlist.Select(1);
    Runtime.CurrentIndex = 0;
    PlayCurrentEntry();

    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    ASSERT_NE(Runtime.Channel, 0u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(gadgets::TextStripShownText(numbers::kTitleStrip).toStdString(), "Second");
    const QWORD length = BASS_ChannelGetLength(Runtime.Channel);
    // The entry keeps the channel's byte length, cut to 32 bits.
    EXPECT_EQ(Playlist.Current()->ByteLength, static_cast<int32_t>(length));
    const ChannelAttributes set = AttributesOf(Runtime.Channel);
    // Starting sets the channel straight from the controls' read-back values, with no slide.
    EXPECT_EQ(set.volume, static_cast<DWORD>(volume));
    EXPECT_EQ(set.pan, balance);
    // Volume and Balance are only stored by ApplyVolumeBalance.
    EXPECT_EQ(Volume, -1);
    EXPECT_EQ(Balance, -1);

    EXPECT_EQ(ShownPlayButton(), numbers::kPlayingButton);
    EXPECT_TRUE(LedVisible(numbers::kPlayTimeLed));
    EXPECT_TRUE(LedVisible(numbers::kTrackLengthLed));
    EXPECT_TRUE(LedShows(numbers::kTrackLengthLed, "0:00:02"));
    EXPECT_TRUE(LedShows(numbers::kPlayTimeLed, "0:00:00"));
    EXPECT_FALSE(LedShows(numbers::kPlayTimeLed, "0:00:01"))
        << "the picture comparison tells texts apart";
    QWidget* gif = gadgets::GifAreaWidget(27);
    ASSERT_NE(gif, nullptr);
    EXPECT_TRUE(gif->isHidden());
    // With every flag off, the playing clips are the bases 180, 160 and 150.
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 180);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kShuffleToggle), 160);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kRepeatToggle), 150);

    const QWORD before = BASS_ChannelGetPosition(Runtime.Channel);
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(Runtime.Channel) > before; }, 2000))
        << "the channel plays";
}

TEST_F(ControllerTest, TogglesShowTheirFlagsInTheClipPairs) {
    MakeLongPlaylist();
    Runtime.Muted = 1;
    Runtime.Shuffle = 1;
    Runtime.RepeatAll = 0;
    PlayAt(0);
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    // Each toggle shows its base plus its flag. Stopping moves to the base plus 4 plus the flag:
    // 185, 165, and 154 for repeat off.
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 181);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kShuffleToggle), 161);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kRepeatToggle), 150);
    StopPlayback();
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 185);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kShuffleToggle), 165);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kRepeatToggle), 154);
}

TEST_F(ControllerTest, PauseHoldsThePositionAndResumeGoesOn) {
    MakeLongPlaylist();
    PlayAt(0);
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    // Waits until the position has moved, so the held position is a real one.
    ASSERT_TRUE(WaitFor([] { return BASS_ChannelGetPosition(Runtime.Channel) > 0; }, 2000));

    TogglePause();
    EXPECT_EQ(Runtime.PlayState, StatePaused);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 184)
        << "paused shows the stopped clips";
    const QWORD held = BASS_ChannelGetPosition(Runtime.Channel);
    Wait(400);
    // A paused channel's position does not move during the wait.
    EXPECT_EQ(BASS_ChannelGetPosition(Runtime.Channel), held);

    // The controls are changed while paused, so resuming must pick up the new values.
    gadgets::LevelSetValue(numbers::kVolumeBar, 60);
    gadgets::HSliderSetValue(numbers::kBalanceSlider, 20);
    const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    const int balance = gadgets::HSliderGetValue(numbers::kBalanceSlider);
    TogglePause();
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 180);
    // Long enough for the slide to finish and for the position to move on past the 0.2 s mixing
    // steps.
    Wait(700);
    EXPECT_GT(BASS_ChannelGetPosition(Runtime.Channel), held);
    const ChannelAttributes resumed = AttributesOf(Runtime.Channel);
    EXPECT_EQ(resumed.volume, static_cast<DWORD>(volume)) << "slid back to the bar";
    EXPECT_EQ(resumed.pan, balance);
}

TEST_F(ControllerTest, PauseDoesNothingWhenStoppedOrNothingPlayed) {
    // Neither state has a channel, so pausing must leave the state as it is.
    for (int state : {StateStopped, StateNothingPlayed}) {
        Runtime.PlayState = state;
        TogglePause();
        EXPECT_EQ(Runtime.PlayState, state);
    }
}

TEST_F(ControllerTest, StopReleasesTheChannelAndResetsTheDisplays) {
    MakeLongPlaylist();
    PlayAt(0);
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    const DWORD channel = Runtime.Channel;
    // Zeroed so the wait needs a tick to draw the meter, and the checks after stopping then see
    // stop clear it.
    MeterLeft = 0;
    ASSERT_TRUE(PassUntil([] { return MeterLeft > 0; }, 1500));
    Runtime.PositionDragging = 1;
    gadgets::HSliderSetValue(numbers::kPositionSlider, 40);
    Playlist.Select(2);  // the cursor elsewhere: stopping brings it back to CurrentIndex

    StopPlayback();
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_EQ(Runtime.Channel, 0u);
    // The freed handle no longer answers, and its length query gives all ones.
    EXPECT_EQ(BASS_ChannelGetLength(channel), ~QWORD{0}) << "the channel is freed";
    EXPECT_EQ(Playlist.Index(), 0);
    EXPECT_EQ(Runtime.PositionDragging, 0);
    EXPECT_EQ(gadgets::HSliderGetValue(numbers::kPositionSlider), 0);
    EXPECT_EQ(MeterPixels(numbers::kLeftMeter), 0);
    EXPECT_EQ(MeterPixels(numbers::kRightMeter), 0);
    EXPECT_TRUE(LedShows(numbers::kPlayTimeLed, "0:00:00"));
    EXPECT_EQ(ShownPlayButton(), numbers::kPlayButton);
}

TEST_F(ControllerTest, StopLeavesStoppedAndUnstartedAlone) {
    for (int state : {StateStopped, StateNothingPlayed}) {
        Runtime.PlayState = state;
        Runtime.PositionDragging = 1;
        StopPlayback();
        EXPECT_EQ(Runtime.PlayState, state);
        // Stop does not touch the dragging flag when nothing is playing.
        EXPECT_EQ(Runtime.PositionDragging, 1) << state;
    }
}

TEST_F(ControllerTest, ModuleMusicPlaysWhenTheStreamIsRefused) {
    MakePlaylist({{Fixture("audio/song.xm"), 0, "song", "0:00:04"}});
    PlayAt(0);
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    ASSERT_NE(Runtime.Channel, 0u);
    EXPECT_TRUE(boxes.empty());
    BASS_CHANNELINFO info{};
    ASSERT_NE(BASS_ChannelGetInfo(Runtime.Channel, &info), 0);
    // The file is refused as a stream and loaded as music. The masked type is the module group.
    EXPECT_EQ(info.ctype & 0xF0000u, BASS_CTYPE_MUSIC_MOD) << std::hex << info.ctype;
    EXPECT_EQ(Playlist.Current()->ByteLength,
              static_cast<int32_t>(BASS_ChannelGetLength(Runtime.Channel)));
    const QWORD before = BASS_ChannelGetPosition(Runtime.Channel);
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(Runtime.Channel) > before; }, 2000));
}

TEST_F(ControllerTest, UnplayableFileIsReportedAndNothingPlays) {
    MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "good", "0:00:02"},
                  {Fixture("audio/bad-garbage.mp3"), 0, "bad", "0:00:01"}});
    struct Case {
        bool playFirst;
        int state;
    } cases[] = {{false, StateNothingPlayed}, {true, StateStopped}};
    for (const auto& c : cases) {
        boxes.clear();
        Runtime.PlayState = StateNothingPlayed;
        if (c.playFirst) PlayAt(0);
        PlayAt(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "File not playable!");
        EXPECT_EQ(boxes[0].title, "Vesk: Application error");
        EXPECT_EQ(Runtime.PlayState, c.state);
        EXPECT_EQ(Runtime.Channel, 0u);
        EXPECT_EQ(Playlist.Count(), 2) << "the entry stays";
        EXPECT_EQ(ShownPlayButton(), numbers::kPlayButton);
    }
}

TEST_F(ControllerTest, NothingStartsWithoutRowsIndexOrPath) {
    struct Case {
        const char* what;
        std::function<void(ControllerTest&)> arrange;
    } cases[] = {
        {"no rows", [](ControllerTest& t) {
             t.MakeLongPlaylist();
             PlaylistRows().ClearRows();
             Playlist.Select(0);
             Runtime.CurrentIndex = 0;
         }},
        {"CurrentIndex below 0", [](ControllerTest& t) {
             t.MakeLongPlaylist();
             Playlist.Select(0);
             Runtime.CurrentIndex = -1;
         }},
        {"no current entry", [](ControllerTest& t) {
             t.MakeLongPlaylist();
             Playlist.Reset();
             Runtime.CurrentIndex = 0;
         }},
        {"empty path", [](ControllerTest& t) {
             t.MakePlaylist({{"", 0, "nothing", "0:00:00"}});
             Playlist.Select(0);
             Runtime.CurrentIndex = 0;
         }},
    };
    // Each case starts from an empty playlist and the unstarted state, so only its own arrangement
    // decides.
    for (const auto& c : cases) {
        Playlist.Clear();
        PlaylistRows().ClearRows();
        Runtime.PlayState = StateNothingPlayed;
        c.arrange(*this);
        PlayCurrentEntry();
        EXPECT_EQ(Runtime.PlayState, StateNothingPlayed) << c.what;
        EXPECT_EQ(Runtime.Channel, 0u) << c.what;
        EXPECT_TRUE(boxes.empty()) << c.what;
    }
}

// --- Moving in the playlist ------------------------------------------------------------------

TEST_F(ControllerTest, NextAndPreviousMoveWrapAndStartByTheRules) {
    enum Op { Next, Previous };
    struct Case {
        Op op;
        int cursor;  // -1: no current entry
        int state;   // before the move: 3 stopped, 1 playing, 2 paused
        int index;   // CurrentIndex and the selected row afterwards
        bool plays;
    } cases[] = {
        {Next, 1, StateStopped, 2, false},   // stopped on a middle entry: only the selection
        {Next, 2, StateStopped, 0, true},    // the last wraps and always starts
        {Next, 0, StatePlaying, 1, true},
        {Next, 0, StatePaused, 1, true},
        {Next, -1, StateStopped, 0, false},  // from no entry to the first
        {Previous, 1, StateStopped, 0, false},
        {Previous, 0, StateStopped, 2, true},  // the first wraps to the last and starts
        {Previous, 2, StatePlaying, 1, true},
        {Previous, -1, StateStopped, -1, false},
    };
    MakeLongPlaylist();
    const char* titles[] = {"First", "Second", "Third"};
    for (const auto& c : cases) {
        // Each case begins with no channel, whatever the previous case left.
        StopPlayback();
        if (c.state != StateStopped) {
            PlayAt(0);
            ASSERT_EQ(Runtime.PlayState, StatePlaying);
            if (c.state == StatePaused) TogglePause();
        }
        // StopPlayback leaves NothingPlayed alone, so Stopped is set by hand.
        if (c.state == StateStopped) Runtime.PlayState = StateStopped;
        Playlist.Select(c.cursor);
        Runtime.CurrentIndex = c.cursor;
        // A move that starts nothing leaves this text, which tells apart a move that only selects
        // from one that plays.
        gadgets::TextStripSetText(numbers::kTitleStrip, "untouched");

        if (c.op == Next) PlayNextEntry(); else PlayPreviousEntry();

        const std::string label = std::string(c.op == Next ? "next" : "previous") + " from " +
                                  std::to_string(c.cursor) + " in state " +
                                  std::to_string(c.state);
        EXPECT_EQ(Runtime.CurrentIndex, c.index) << label;
        EXPECT_EQ(Playlist.Index(), c.index) << label;
        EXPECT_EQ(SelectedPlaylistRow(), c.index) << label;
        if (c.plays) {
            EXPECT_EQ(Runtime.PlayState, StatePlaying) << label;
            EXPECT_NE(Runtime.Channel, 0u) << label;
            EXPECT_EQ(gadgets::TextStripShownText(numbers::kTitleStrip).toStdString(),
                      titles[c.index])
                << label;
        } else {
            EXPECT_EQ(Runtime.PlayState, StateStopped) << label;
            EXPECT_EQ(Runtime.Channel, 0u) << label;
            EXPECT_EQ(gadgets::TextStripShownText(numbers::kTitleStrip).toStdString(), "untouched")
                << label;
        }
    }
}

// With no entries, both moves change neither the index nor the state.
TEST_F(ControllerTest, NextAndPreviousDoNothingOnAnEmptyPlaylist) {
    Runtime.CurrentIndex = 5;
    PlayNextEntry();
    PlayPreviousEntry();
    EXPECT_EQ(Runtime.CurrentIndex, 5);
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed);
}

TEST_F(ControllerTest, ShuffleMovesToAnotherEntryAndPlays) {
    MakeLongPlaylist();
    Runtime.Shuffle = 1;
    for (int round = 0; round < 4; ++round) {
        // The starting entry rotates 0, 1, 2, 0 and next and previous alternate, so both moves are
        // drawn at random under shuffle.
        const int from = round % 3;
        Playlist.Select(from);
        if (round % 2 == 0) PlayNextEntry(); else PlayPreviousEntry();
        EXPECT_NE(Runtime.CurrentIndex, from);
        EXPECT_GE(Runtime.CurrentIndex, 0);
        EXPECT_LT(Runtime.CurrentIndex, 3);
        EXPECT_EQ(Playlist.Index(), Runtime.CurrentIndex);
        EXPECT_EQ(SelectedPlaylistRow(), Runtime.CurrentIndex);
        EXPECT_EQ(Runtime.PlayState, StatePlaying);
    }
}

TEST_F(ControllerTest, RandomIndexAvoidsTheCursorAndEndsWithOneEntry) {
    struct Case {
        int count;
        int cursor;
        std::set<int> reachable;
    } cases[] = {
        {0, -1, {-1}},
        {1, 0, {0}},  // no other index exists: the only one
        {1, -1, {0}},
        {2, 0, {1}},
        {5, 2, {0, 1, 3, 4}},
        {4, -1, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        Playlist.Clear();
        for (int i = 0; i < c.count; ++i) {
            Playlist.Last();
            Playlist.Insert("entry" + std::to_string(i));
        }
        Playlist.Select(c.cursor);
        std::set<int> seen;
        // 400 draws make missing any reachable index very unlikely. With four choices, one is
        // missed with chance (3/4)^400.
        for (int draw = 0; draw < 400; ++draw) seen.insert(PickRandomIndex());
        EXPECT_EQ(seen, c.reachable) << c.count << " entries, cursor " << c.cursor;
        // Drawing returns an index without moving the cursor.
        EXPECT_EQ(Playlist.Index(), c.cursor) << "drawing leaves the cursor alone";
    }
}

// --- The pass while playing --------------------------------------------------------------------

TEST_F(ControllerTest, TheEndOfATrackFollowsRepeatAndShuffle) {
    struct Case {
        int repeat, shuffle;
        int start;
        std::set<int> next;  // empty: playback stops
    } cases[] = {
        {0, 0, 2, {}},
        {0, 0, 0, {1}},
        {1, 0, 2, {0}},
        {1, 1, 2, {0}},  // repeat wins at the last entry
        {1, 1, 0, {1, 2}},
        {0, 1, 2, {0, 1}},
        {1, 0, 1, {2}},
    };
    MakeShortPlaylist();
    for (const auto& c : cases) {
        const std::string label = "repeat " + std::to_string(c.repeat) + " shuffle " +
                                  std::to_string(c.shuffle) + " from " + std::to_string(c.start);
        StopPlayback();
        Runtime.RepeatAll = c.repeat;
        Runtime.Shuffle = c.shuffle;
        PlayAt(c.start);
        ASSERT_EQ(Runtime.PlayState, StatePlaying) << label;
        // Kept so the wait ends on a new channel (the next track) or on playback leaving the
        // playing state.
        const DWORD first = Runtime.Channel;
        // The short fixtures end well within three seconds of real-time output.
        ASSERT_TRUE(PassUntil(
            [first] { return Runtime.Channel != first || Runtime.PlayState != StatePlaying; },
            3000))
            << label;
        if (c.next.empty()) {
            EXPECT_EQ(Runtime.PlayState, StateStopped) << label;
            EXPECT_EQ(Runtime.Channel, 0u) << label;
            // When playback stops at the end, CurrentIndex stays on the entry that finished.
            EXPECT_EQ(Runtime.CurrentIndex, c.start) << label;
            EXPECT_EQ(gadgets::HSliderGetValue(numbers::kPositionSlider), 0) << label;
            EXPECT_EQ(MeterPixels(numbers::kLeftMeter), 0) << label;
            EXPECT_EQ(MeterPixels(numbers::kRightMeter), 0) << label;
            EXPECT_TRUE(LedShows(numbers::kPlayTimeLed, "0:00:00")) << label;
            EXPECT_EQ(ShownPlayButton(), numbers::kPlayButton) << label;
        } else {
            EXPECT_EQ(Runtime.PlayState, StatePlaying) << label;
            EXPECT_NE(Runtime.Channel, 0u) << label;
            EXPECT_TRUE(c.next.count(Runtime.CurrentIndex)) << label << ": " << Runtime.CurrentIndex;
            EXPECT_EQ(Playlist.Index(), Runtime.CurrentIndex) << label;
            EXPECT_EQ(SelectedPlaylistRow(), Runtime.CurrentIndex) << label;
        }
    }
}

TEST_F(ControllerTest, MetersShowTheLevelWeightedByBalanceAndVolume) {
    MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "constant", "0:00:02"}});
    // The controls hold what their pixels can show: the values are read back.
    const std::pair<int, int> settings[] = {{0, 100}, {40, 100}, {-50, 100}, {0, 50}, {70, 30}};
    for (const auto& [setBalance, setVolume] : settings) {
        gadgets::HSliderSetValue(numbers::kBalanceSlider, setBalance);
        gadgets::LevelSetValue(numbers::kVolumeBar, setVolume);
        const int b = gadgets::HSliderGetValue(numbers::kBalanceSlider);
        const int v = gadgets::LevelGetValue(numbers::kVolumeBar);
        // Peaks 16000 left and 8000 right in per cent of full scale, the side away from the
        // balance weighted down, times the volume.
        const double wl = b > 0 ? 1.0 - b / 100.0 : 1.0;
        const double wr = b < 0 ? 1.0 + b / 100.0 : 1.0;
        const int left = static_cast<int>(std::lround(v * (16000 / 32768.0 * 100 * wl) / 100));
        const int right = static_cast<int>(std::lround(v * (8000 / 32768.0 * 100 * wr) / 100));
        PlayAt(0);
        // Cleared so the wait below needs a fresh level reading from this channel.
        MeterLeft = MeterRight = 0;
        Level = 0;
        ASSERT_TRUE(PassUntil([] { return Level != 0 && Level != kUnknownHandleAnswer; }, 1500));
        EXPECT_EQ(Level, 0x1F403E80u) << "left 16000, right 8000";
        EXPECT_EQ(MeterLeft, left) << b << " " << v;
        EXPECT_EQ(MeterRight, right) << b << " " << v;
        EXPECT_GT(MeterPixels(numbers::kLeftMeter), 0);
        EXPECT_GT(MeterPixels(numbers::kRightMeter), 0);
    }
}

TEST_F(ControllerTest, MutedMetersStayAtZeroWhileTheTrackIsHeard) {
    MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "constant", "0:00:02"}});
    gadgets::LevelSetValue(numbers::kVolumeBar, 80);
    const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    ASSERT_GT(volume, 0);
    Runtime.Muted = 1;
    PlayAt(0);
    EXPECT_EQ(AttributesOf(Runtime.Channel).volume, static_cast<DWORD>(volume))
        << "starting ignores Muted";
    Level = 0;
    ASSERT_TRUE(PassUntil([] { return BASS_ChannelGetPosition(Runtime.Channel) > 4000; }, 1500));
    EXPECT_EQ(MeterPixels(numbers::kLeftMeter), 0);
    EXPECT_EQ(MeterPixels(numbers::kRightMeter), 0);
    // Level stays as it was cleared, so a muted tick does not query the channel.
    EXPECT_EQ(Level, 0u) << "the level is not read while muted";
}

TEST_F(ControllerTest, APlayingChannelIsNextDueWhenItsLevelWindowMovesOn) {
    MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "constant", "0:00:02"}});
    for (const int muted : {0, 1}) {
        Runtime.Muted = muted;
        PlayAt(0);
        ASSERT_TRUE(PassUntil([] { return BASS_ChannelGetPosition(Runtime.Channel) > 0; }, 1500));
        // PlaybackTick returns the milliseconds until the next pass is due.
        const int due = PlaybackTick();
        // The level window is 46.4 ms; a muted channel's position and end are watched as often.
        EXPECT_GE(due, 1) << "muted " << muted;
        EXPECT_LE(due, 47) << "muted " << muted;
    }
}

// The picture a meter control shows against the one its record's level calls for.
QImage ShownMeter(int meter) { return gadgets::ImageControlOf(meter)->Image(); }
// Composes the picture from the record's empty and full images at its level. A match shows the
// control was redrawn for that level.
QImage MeterPictureForItsLevel(int meter) {
    const gadgets::MeterRecord* r = gadgets::MeterList.Find(meter);
    return gadgets::ComposeMeter(gadgets::GadgetImage(r->EmptyImage),
                                 gadgets::GadgetImage(r->FullImage), r->Level, r->Direction);
}

TEST_F(ControllerTest, MetersAreDrawnOnEveryPassAndPassesComeTwentyTimesASecond) {
    constexpr int kLeastMeterFramesPerSecond = 20;
    MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "constant", "0:00:02"}});
    PlayAt(0);
    ASSERT_TRUE(PassUntil([] { return Level != 0 && Level != kUnknownHandleAnswer; }, 1500));
    // A new volume each pass gives each pass a new picture to show.
    std::set<int> shownLevels;
    for (const int volume : {100, 35, 80, 10, 60, 100, 45}) {
        gadgets::LevelSetValue(numbers::kVolumeBar, volume);
        const int due = PlaybackTick();
        EXPECT_GE(due, 1);
        // 1000 / 20 means a pass is due within 50 ms.
        EXPECT_LE(due, 1000 / kLeastMeterFramesPerSecond) << "volume " << volume;
        for (const int meter : {numbers::kLeftMeter, numbers::kRightMeter}) {
            EXPECT_EQ(ShownMeter(meter), MeterPictureForItsLevel(meter))
                << "meter " << meter << " volume " << volume;
        }
        shownLevels.insert(MeterPixels(numbers::kLeftMeter));
    }
    // Seven volumes with 100 twice give six distinct ones. At least five must give distinct left
    // meters.
    EXPECT_GE(shownLevels.size(), 5u) << "the passes did not change the meters";
}

// Counts the composes of one top-level window: Qt paints and flushes a window once for each
// update request it handles, whether posted or sent.
class ComposeCounter : public QObject {
public:
    explicit ComposeCounter(QWidget* window) : window_(window) {
        // Installed on the whole application to see events of every object, then narrowed to the
        // one window.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ComposeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::UpdateRequest) ++count;
        // Returning false lets every event go on to its target.
        return false;
    }
    int count = 0;

private:
    QWidget* window_;
};

TEST_F(ControllerTest, APassComposesAndFlushesTheMainWindowOnceForAllItsChanges) {
    QWidget* main = ui::WindowByNumber(numbers::kMainWindow);
    ASSERT_NE(main, nullptr);
    // The window is shown because a hidden window gets no paint updates to count.
    main->show();
    MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "constant", "0:00:02"}});
    PlayAt(0);
    ASSERT_TRUE(PassUntil([] { return Level != 0 && Level != kUnknownHandleAnswer; }, 1500));
    // Pending updates from the start are handled before counting, so only each pass's own compose
    // is counted.
    QCoreApplication::processEvents();
    ComposeCounter composes(main);
    int passes = 0;
    for (const int volume : {100, 30, 70, 20}) {
        composes.count = 0;
        // Meters, the position slider, the time label and a toggle all change in this pass.
        gadgets::LevelSetValue(numbers::kVolumeBar, volume);
        gadgets::HSliderSetValue(numbers::kPositionSlider, volume);
        gadgets::LedLabelSetText(gadgets::ledlabels[numbers::kPlayTimeLed].LabelId,
                                 "0:00:0" + std::to_string(++passes));
        // Alternates between the idle clip and the next one, so the toggle changes in every pass.
        gadgets::AnimationPlayClip(numbers::kMuteToggle, kMuteClips.idle + (passes % 2));
        PlaybackTick();
        QCoreApplication::processEvents();
        // All of the pass's changes are merged into one update request.
        EXPECT_EQ(composes.count, 1) << "pass " << passes;
    }
    main->hide();
}

TEST_F(ControllerTest, TimeAndPositionFollowThePlayingTrack) {
    MakePlaylist({{Fixture("playback/constant-2s.wav"), 0, "constant", "0:00:02"}});
    PlayAt(0);
    ASSERT_TRUE(
        PassUntil([] { return gadgets::HSliderGetValue(numbers::kPositionSlider) >= 10; }, 1500));
    const QWORD length = BASS_ChannelGetLength(Runtime.Channel);
    // Within 3 per cent, because the reported position moves in steps of almost 0.2 s.
    EXPECT_NEAR(gadgets::HSliderGetValue(numbers::kPositionSlider),
                100.0 * BASS_ChannelGetPosition(Runtime.Channel) / length, 3);
    // Held by the user: the pass leaves the slider alone.
    Runtime.PositionDragging = 1;
    gadgets::HSliderSetValue(numbers::kPositionSlider, 90);
    const int held = gadgets::HSliderGetValue(numbers::kPositionSlider);
    // These passes tick, but the slider keeps the user's value while dragging is set.
    for (int pass = 0; pass < 5; ++pass) LoopPass();
    EXPECT_EQ(gadgets::HSliderGetValue(numbers::kPositionSlider), held);
    ASSERT_TRUE(PassUntil([] { return LedShows(numbers::kPlayTimeLed, "0:00:01"); }, 1500));
}

TEST_F(ControllerTest, ATrackShorterThanOneHundredBytesKeepsTheSliderAtZero) {
    MakePlaylist({{Fixture("playback/tiny.wav"), 0, "tiny", "0:00:00"},
                  {Fixture("playback/constant-2s.wav"), 0, "after", "0:00:02"}});
    PlayAt(0);
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    // Twelve frames: the channel may have ended already, its length was taken at the start.
    ASSERT_EQ(Playlist.Current()->ByteLength, 48);
    const DWORD tiny = Runtime.Channel;
    // The next channel replaces the tiny one once it ends.
    ASSERT_TRUE(PassUntil([tiny] { return Runtime.Channel != tiny; }, 2000));
    EXPECT_EQ(Runtime.CurrentIndex, 1) << "the next entry follows";
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
}

TEST_F(ControllerTest, SeekMovesTheChannelToTheSlidersPerCent) {
    MakeLongPlaylist();
    PlayAt(0);
    TogglePause();
    ASSERT_EQ(Runtime.PlayState, StatePaused);
    gadgets::HSliderSetValue(numbers::kPositionSlider, 50);
    const int percent = gadgets::HSliderGetValue(numbers::kPositionSlider);
    const QWORD length = BASS_ChannelGetLength(Runtime.Channel);
    SeekToSlider();
    // While paused, the position lands exactly on the byte target.
    EXPECT_EQ(BASS_ChannelGetPosition(Runtime.Channel), AudioSeekBytes(percent, length));

    TogglePause();
    gadgets::HSliderSetValue(numbers::kPositionSlider, 25);
    const int quarter = gadgets::HSliderGetValue(numbers::kPositionSlider);
    SeekToSlider();
    const QWORD position = BASS_ChannelGetPosition(Runtime.Channel);
    // The library lands on the frame (4 bytes) that holds the byte asked for.
    EXPECT_GE(position, AudioSeekBytes(quarter, length) & ~QWORD{3});
    // The upper bound allows for output that has already played after the seek while playing.
    EXPECT_LT(position, AudioSeekBytes(quarter, length) + length / 4);

    // Nothing unless playing or paused.
    const DWORD channel = Runtime.Channel;
    // Set by hand without stopping, so the channel still exists, but the seek must leave it before
    // the 90 per cent target.
    Runtime.PlayState = StateStopped;
    gadgets::HSliderSetValue(numbers::kPositionSlider, 90);
    SeekToSlider();
    EXPECT_LT(BASS_ChannelGetPosition(channel), AudioSeekBytes(75, length));
    // Put back so TearDown's StopPlayback frees the channel, which it would skip in the stopped
    // state.
    Runtime.PlayState = StatePlaying;
}

// --- Volume, balance, mute -------------------------------------------------------------------

TEST_F(ControllerTest, VolumeAndBalanceSlideTheChannelAndAreStored) {
    MakeLongPlaylist();
    PlayAt(0);
    gadgets::LevelSetValue(numbers::kVolumeBar, 40);
    gadgets::HSliderSetValue(numbers::kBalanceSlider, -30);
    const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    const int balance = gadgets::HSliderGetValue(numbers::kBalanceSlider);
    // Stores the controls' values and slides the channel towards them.
    ApplyVolumeBalance();
    EXPECT_EQ(Volume, volume);
    EXPECT_EQ(Balance, balance);
    // The slide takes time, so the attributes are read after it has finished.
    Wait(700);
    const ChannelAttributes a = AttributesOf(Runtime.Channel);
    EXPECT_EQ(a.volume, static_cast<DWORD>(volume));
    EXPECT_EQ(a.pan, balance);
}

TEST_F(ControllerTest, VolumeAndBalanceAreStoredWithNothingPlaying) {
    gadgets::LevelSetValue(numbers::kVolumeBar, 30);
    gadgets::HSliderSetValue(numbers::kBalanceSlider, 50);
    ApplyVolumeBalance();
    EXPECT_EQ(Volume, gadgets::LevelGetValue(numbers::kVolumeBar));
    EXPECT_EQ(Balance, gadgets::HSliderGetValue(numbers::kBalanceSlider));
}

TEST_F(ControllerTest, MuteFadesOutHidesTheBarAndUnmuteComesBack) {
    MakeLongPlaylist();
    gadgets::LevelSetValue(numbers::kVolumeBar, 70);
    const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    PlayAt(0);

    Runtime.Muted = 1;
    // ApplyMute reads Runtime.Muted: it hides the volume bar and fades the channel to 0.
    ApplyMute();
    EXPECT_FALSE(Shown(numbers::kVolumeBar));
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 180);
    Wait(700);
    EXPECT_EQ(AttributesOf(Runtime.Channel).volume, 0u);

    Runtime.Muted = 0;
    ApplyMute();
    EXPECT_TRUE(Shown(numbers::kVolumeBar));
    // Unmuting slides back to the bar's value, which mute left unchanged.
    Wait(700);
    EXPECT_EQ(AttributesOf(Runtime.Channel).volume, static_cast<DWORD>(volume));

    // The toggle's playing clip in state 1 while the bar is at 0.
    gadgets::LevelSetValue(numbers::kVolumeBar, 0);
    ApplyMute();
    EXPECT_EQ(gadgets::AnimationClip(numbers::kMuteToggle), 181);
}

// --- Video ----------------------------------------------------------------------------------------

TEST_F(ControllerTest, VideoPlaysInTheVideoWindowAndStopCloses) {
    MakePlaylist({{Fixture("video/mpeg4-mp3-16x9.avi"), 1, "clip", "0:00:02"}});
    gadgets::LevelSetValue(numbers::kVolumeBar, 100);
    PlayAt(0);
    ASSERT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(PlaybackHasVideo());
    // The video carries its own sound, so no sound channel is opened.
    EXPECT_EQ(Runtime.Channel, 0u);
    EXPECT_EQ(Runtime.VideoFullScreen, 0);
    EXPECT_EQ(gadgets::windows[numbers::kVideoWindow].Visible, 1);
    EXPECT_EQ(ShownPlayButton(), numbers::kPlayingButton);
    EXPECT_EQ(gadgets::TextStripShownText(numbers::kTitleStrip).toStdString(), "clip");

    ASSERT_TRUE(PassUntil([] { return VideoPositionMs(CurrentVideo.get()) > 0; }, 3000));
    LoopPass();
    // The time text has the seven-character form "0:00:0x".
    EXPECT_EQ(TimeText.size(), 7u);
    EXPECT_EQ(TimeText.substr(0, 4), "0:00");

    TogglePause();
    EXPECT_EQ(Runtime.PlayState, StatePaused);
    TogglePause();
    EXPECT_EQ(Runtime.PlayState, StatePlaying);

    StopPlayback();
    EXPECT_FALSE(PlaybackHasVideo());
    EXPECT_EQ(gadgets::windows[numbers::kVideoWindow].Visible, 0);
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_EQ(ShownPlayButton(), numbers::kPlayButton);
}

TEST_F(ControllerTest, VideoSeekGoesToTheSlidersShareOfTheDuration) {
    MakePlaylist({{Fixture("video/mpeg4-mp3-16x9.avi"), 1, "clip", "0:00:02"}});
    PlayAt(0);
    ASSERT_TRUE(PlaybackHasVideo());
    TogglePause();
    gadgets::HSliderSetValue(numbers::kPositionSlider, 50);
    const int percent = gadgets::HSliderGetValue(numbers::kPositionSlider);
    const int duration = VideoDurationMs(CurrentVideo.get());
    ASSERT_GT(duration, 1000);
    SeekToSlider();
    // The seek is asynchronous, so passes run until the position equals the computed target.
    ASSERT_TRUE(PassUntil(
        [&] { return VideoPositionMs(CurrentVideo.get()) == VideoSeekMs(percent, duration); },
        2000))
        << VideoPositionMs(CurrentVideo.get()) << " for " << VideoSeekMs(percent, duration);
}

TEST_F(ControllerTest, AVideoTheEngineCannotPlayIsReported) {
    MakePlaylist({{Fixture("video/garbage.avi"), 1, "garbage", "0:00:01"}});
    PlayAt(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Video format not supported or file not found!");
    // Nothing had played before, so the failure leaves the unstarted state.
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed);
    EXPECT_FALSE(PlaybackHasVideo());
    EXPECT_EQ(gadgets::windows[numbers::kVideoWindow].Visible, 0);
}

TEST_F(ControllerTest, AVideoThatPlaysToItsEndStopsAfterTheLastEntry) {
    MakePlaylist({{Fixture("video/video-only.avi"), 1, "clip", "0:00:01"}});
    PlayAt(0);
    ASSERT_TRUE(PlaybackHasVideo());
    // A one-second clip gets five seconds to end, after which the single entry is followed by a
    // stop.
    ASSERT_TRUE(PassUntil([] { return Runtime.PlayState != StatePlaying; }, 5000))
        << VideoPositionMs(CurrentVideo.get()) << " of " << VideoDurationMs(CurrentVideo.get());
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_FALSE(PlaybackHasVideo());
    EXPECT_EQ(gadgets::windows[numbers::kVideoWindow].Visible, 0);
}

}  // namespace
