// The video window as start-up builds it, in-process offscreen, playing the video fixtures.
// The screen is 1024 x 768; the fixtures play through the real engine.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "../core/PlayerTestSupport.h"
#include "core/GadgetNumbers.h"
#include "core/RuntimeLoop.h"
#include "core/_main.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/textstrips.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/video/FrameView.h"
#include "platform/ui/Windows.h"
#include "playback/DshowMedia.h"
#include "playback/PlaybackSubs.h"
#include "playback/_video.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/PlaylistSelection.h"
#include "support/TempHome.h"

namespace {

// The offscreen screen size, written into the platform's configuration in SetUp.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The main window's size, used to check where it is parked.
constexpr int kMainWidth = 326;
constexpr int kMainHeight = 100;

std::string VideoFixture(const std::string& name) {
    // VESK_FIXTURES_DIR comes from the build; the video clips lie under its "video" folder.
    return std::string(VESK_FIXTURES_DIR) + "/video/" + name;
}

// A colour that a compressed picture of pure red (or blue) keeps.
bool Reddish(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }
// Same thresholds as Reddish, for the blue half.
bool Bluish(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 80 && qGreen(pixel) < 80; }
// Full-screen borders must be near black: every channel below 16.
bool Black(QRgb pixel) { return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16; }

// The offscreen platform makes its screens from a configuration file.
void UseScreenOf(testsupport::TempHome& home, int width, int height) {
    // The file lives in the test's temporary home. The variable has to be set before the
    // application is created, which SetUp does before it makes the player.
    const std::string config = home.Path("screens.json");
    testsupport::WriteFile(
        config, "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " +
                    std::to_string(width) + ", \"height\": " + std::to_string(height) +
                    ", \"logicalDpi\": 96, \"logicalBpi\": 96, \"dpr\": 1}]}");
    home.SetVariable("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
}

class VideoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Done before the player starts, so the application sees the 1024 x 768 screen; the assert
        // below checks that the platform took it.
        UseScreenOf(home, kScreenWidth, kScreenHeight);
        // Audio goes to a sink that needs no sound device. sync=true keeps it on the clock, so
        // clips still play in real time.
        home.SetVariable("VESK_VIDEO_AUDIOSINK", "fakesink sync=true");
        player = std::make_unique<PlayerFixture>();
        ASSERT_TRUE(player->started);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(),
                  QRect(0, 0, kScreenWidth, kScreenHeight));
        window = player->Window(numbers::kVideoWindow);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override { player.reset(); }

    // Adds the files to the playlist and plays the first with the "Play" button.
    void PlayFromPlaylist(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) AddFileToPlaylist(path);
        // The rows are rebuilt from the playlist, so that row 0 is the first added file before it
        // is selected.
        PlaylistRows().ClearRows();
        FillPlaylistRows();
        Playlist.First();
        // The index and the selection are both 0 before Play, so the first added file is the one
        // played.
        Runtime.CurrentIndex = 0;
        SelectPlaylistRow(0);
        player->Click(numbers::kPlayButton);
        ASSERT_EQ(Runtime.PlayState, StatePlaying);
        ASSERT_TRUE(PlaybackHasVideo());
        Pump();
    }

    // Loop passes with the pointer at `screen` until `done` holds; false after `limitMs`.
    bool PassUntil(const std::function<bool()>& done, int limitMs = 5000) {
        QElapsedTimer timer;
        timer.start();
        // done is checked before the clock, so a condition already true returns at once without a
        // loop pass. Each pass also waits 5 ms so Qt events and frames are handled.
        while (!done()) {
            if (timer.elapsed() > limitMs) return false;
            RunLoopPass();
            QTest::qWait(5);
        }
        return true;
    }

    void Pump() { player->Pump(); }

    QWidget* Display() const { return player->Gadget(numbers::kVideoDisplay); }
    QWidget* Picture() const {
        // Null when no video is open, so callers can tell that a clip has ended.
        return CurrentVideo ? CurrentVideo->Graph->Picture() : nullptr;
    }

    // The display as it is on screen, picture included, once a frame has been drawn.
    QImage ShownPicture(QWidget* widget) {
        QImage shot;
        // Grabs again on each pass until the point at a quarter of the width and half the height
        // is red, e.g. (47, 53) on a 190 x 106 display. On timeout the last grab is returned as it
        // is.
        PassUntil([&] {
            shot = widget->grab().toImage();
            const QPoint left(widget->width() / 4, widget->height() / 2);
            return Reddish(shot.pixel(left));
        });
        return shot;
    }

    testsupport::TempHome home;
    std::unique_ptr<PlayerFixture> player;
    QWidget* window = nullptr;
};

// --- Geometry, free of windows ---------------------------------------------------------------------

TEST(VideoGeometry, LayoutFollowsTheWindowSize) {
    // Worked for a 200 x 127 window: the display is inset 5 from the left and 16 from the top, and
    // is 10 narrower and 21 shorter than the window, 190 x 106. The title strip gets 120.
    const VideoLayout layout = VideoLayoutFor(200, 127);
    EXPECT_EQ(layout.displayX, 5);
    EXPECT_EQ(layout.displayY, 16);
    EXPECT_EQ(layout.displayWidth, 190);
    EXPECT_EQ(layout.displayHeight, 106);
    EXPECT_EQ(layout.hideButtonX, 187);
    EXPECT_EQ(layout.titleWidth, 120);
}

TEST(VideoGeometry, FullScreenKeepsThePicturesAspectAcrossTheWidth) {
    struct Case {
        int sourceWidth, sourceHeight, screenWidth, screenHeight;
        int top, height;
    } cases[] = {
        {640, 360, 1024, 768, 96, 576},   // 16:9
        {192, 108, 1024, 768, 96, 576},
        {160, 120, 1024, 768, 0, 768},    // 4:3 fills the screen
        {320, 240, 1280, 1024, 32, 960},
        {100, 300, 1024, 768, -1152, 3072},  // taller than the screen: cut at top and bottom
        {0, 0, 1024, 768, 0, 768},        // no size known: the whole screen
        {333, 100, 1000, 700, 200, 300},  // 300.3 rounds down
        {200, 77, 1001, 700, 157, 385},   // 385.385 rounds down, (700 - 385) / 2 truncates
    };
    for (const auto& c : cases) {
        // Worked: the height is screenWidth x sourceHeight / sourceWidth, 1024 x 360 / 640 = 576,
        // and the top is (768 - 576) / 2 = 96. A picture taller than the screen gets a negative
        // top, and in every case here the width is the screen's.
        const FullScreenPicture picture =
            FullScreenPictureFor(c.sourceWidth, c.sourceHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(picture.top, c.top) << c.sourceWidth << "x" << c.sourceHeight;
        EXPECT_EQ(picture.height, c.height) << c.sourceWidth << "x" << c.sourceHeight;
        EXPECT_EQ(picture.width, c.screenWidth);
    }
}

TEST(VideoGeometry, TheBottomStripResizesAndTheRestMoves) {
    struct Case {
        int x, y;
        VideoGesture gesture;
    } cases[] = {
        {100, 107, VideoGesture::Resize},  // 20 above the bottom of a 127 high window
        {100, 87, VideoGesture::Move},     // 40 above it
        {100, 97, VideoGesture::Move},     // exactly 30 above: outside
        {100, 98, VideoGesture::Resize},
        {100, 126, VideoGesture::Resize},
        {100, 127, VideoGesture::Move},
        {0, 110, VideoGesture::Move},      // the left edge is outside
        {199, 110, VideoGesture::Resize},
        {200, 110, VideoGesture::Move},
        {50, 5, VideoGesture::Move},
    };
    for (const auto& c : cases) {
        // Worked for a 200 x 127 window: the resize strip lies strictly inside the bottom 30 rows
        // and the side edges, rows 98 to 126 and columns 1 to 199. Row 97, row 127, and columns 0
        // and 200 move the window.
        EXPECT_EQ(VideoGestureAt(c.x, c.y, 200, 127), c.gesture) << c.x << "," << c.y;
    }
}

// --- The window ----------------------------------------------------------------------------------

// Start-up builds the playlist window; the info, video and Settings Center windows come when
// first asked for (this fixture asks for the video window), each hidden.
TEST_F(VideoWindow, TheOtherWindowsAreBuiltHiddenInTheOrderTheyAreAskedFor) {
    QWidget* main = player->Window(numbers::kMainWindow);
    // Collects the numbers of the main window's child windows in child order, which is the order
    // they were added. Children without a number give -1 and are skipped.
    const auto order = [main] {
        std::vector<int> numbers;
        for (QObject* child : main->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Tooltips are windows of the main window too, without a number.
            const int number = widget && widget->isWindow() ? ui::WindowNumberOf(widget) : -1;
            if (number != -1) numbers.push_back(number);
        }
        return numbers;
    };
    // Before any other window is asked for: the playlist window from start-up and the video window
    // the fixture asked for.
    EXPECT_EQ(order(), (std::vector<int>{numbers::kPlaylistWindow, numbers::kVideoWindow}));
    // Asking for the info and Settings Center windows builds them, so they are appended after the
    // video window.
    for (int number : {numbers::kInfoWindow, numbers::kVideoWindow, numbers::kPlaylistWindow,
                       numbers::kSettingsWindow}) {
        ASSERT_NE(player->Window(number), nullptr) << number;
        EXPECT_FALSE(player->Window(number)->isVisible()) << number;
        EXPECT_EQ(gadgets::windows[number].Visible, 0) << number;
    }
    EXPECT_EQ(order(), (std::vector<int>{numbers::kPlaylistWindow, numbers::kVideoWindow,
                                         numbers::kInfoWindow, numbers::kSettingsWindow}));
    EXPECT_EQ(window->size(), QSize(140, 100));
    EXPECT_EQ(window->windowTitle(), "Vesk Video Output");
    EXPECT_TRUE(window->acceptDrops());
    for (int gadget :
         {numbers::kVideoHideButton, numbers::kVideoDisplay, numbers::kVideoTitleStrip}) {
        ASSERT_NE(player->Gadget(gadget), nullptr) << gadget;
        EXPECT_EQ(ui::WindowNumberOf(player->Gadget(gadget)), numbers::kVideoWindow) << gadget;
    }
    EXPECT_EQ(Display()->geometry(), QRect(5, 16, 132, 91));
    EXPECT_EQ(gadgets::TooltipText(numbers::kVideoHideButton), " Hide video window ");
}

TEST_F(VideoWindow, AVideoFromThePlaylistOpensTheWindowAboveTheParkedMainWindow) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    // 192 x 108 pictures: the window is 8 wider and 19 taller, centred at the top.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(gadgets::windows[numbers::kVideoWindow].Visible, 1);
    // Worked: 192 + 8 = 200 wide and 108 + 19 = 127 high, at x (1024 - 200) / 2 = 412.
    EXPECT_EQ(window->geometry(), QRect((kScreenWidth - 200) / 2, 0, 200, 127));
    QWidget* main = player->Window(numbers::kMainWindow);
    // Parked at the bottom centre: ((1024 - 326) / 2, 768 - 100) = (349, 668).
    EXPECT_EQ(main->pos(),
              QPoint((kScreenWidth - kMainWidth) / 2, kScreenHeight - kMainHeight));
    // Laid out for its size: the picture fills the display.
    EXPECT_EQ(Display()->geometry(), QRect(5, 16, 190, 106));
    ASSERT_NE(Picture(), nullptr);
    EXPECT_EQ(Picture()->parentWidget(), Display());
    EXPECT_EQ(Picture()->geometry(), QRect(0, 0, 190, 106));
    EXPECT_EQ(player->Gadget(numbers::kVideoHideButton)->pos(), QPoint(187, 4));
    EXPECT_TRUE(player->Shown(numbers::kVideoHideButton));
    EXPECT_EQ(player->Gadget(numbers::kVideoTitleStrip)->width(), 120);
    EXPECT_EQ(gadgets::TextStripList.Find(numbers::kVideoTitleStrip)->Text,
              Playlist.Current()->Title + " [" + Playlist.Current()->Length + "]");

    // Frames arrive in the display: red on the left, blue on the right.
    const QImage shown = ShownPicture(Display());
    ASSERT_FALSE(shown.isNull());
    // x 40 and x 150 lie well inside the red and blue halves of the 190 wide display.
    EXPECT_TRUE(Reddish(shown.pixel(40, 53))) << std::hex << shown.pixel(40, 53);
    EXPECT_TRUE(Bluish(shown.pixel(150, 53))) << std::hex << shown.pixel(150, 53);
    // Frames come at the picture's size: painting copies them, it does not scale them.
    QSize frameSize;
    // Polls until a delivered frame matches the view's size. If the clip ends first, Picture() is
    // null and the loop stops with the size last seen.
    PassUntil([&] {
        const auto* view = static_cast<const video::FrameView*>(Picture());
        if (!view) return true;  // the clip ended
        frameSize = view->Frame().size();
        return frameSize == view->size();
    });
    EXPECT_EQ(frameSize, QSize(190, 106));
    // No message box was shown during playback.
    EXPECT_TRUE(player->boxes.empty());
}

TEST_F(VideoWindow, TheTitleStripShowsTheTitleInLowerCaseWithTheLength) {
    // A copy under a name with a space and capitals, to check that only the shown text is lowered
    // and the stored title keeps its case.
    const std::string path = home.Path("Big Clip.AVI");
    testsupport::WriteFile(path, testsupport::ReadFile(VideoFixture("mpeg4-mp3-16x9.avi")));
    PlayFromPlaylist({path});
    // Wider, so the whole text fits.
    window->resize(400, 200);
    Pump();
    EXPECT_EQ(player->Gadget(numbers::kVideoTitleStrip)->width(), 320);
    const std::string expected = "big clip.avi [" + Playlist.Current()->Length + "]";
    EXPECT_EQ(Playlist.Current()->Title.substr(0, 8), "Big Clip");
    EXPECT_EQ(gadgets::TextStripShownText(numbers::kVideoTitleStrip).toStdString(), expected);
}

TEST_F(VideoWindow, FullScreenIsBlackWithThePictureAcrossTheWidthAndReturns) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    const QRect normal = window->geometry();
    ASSERT_TRUE(VideoFullScreenAllowed());
    EnterVideoFullScreen();
    Pump();
    EXPECT_EQ(Runtime.VideoFullScreen, 1);
    EXPECT_EQ(window->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    EXPECT_EQ(Display()->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    // Worked: 192 x 108 across 1024 is 576 high with a top of 96, as FullScreenPictureFor gives.
    EXPECT_EQ(Picture()->geometry(), QRect(0, 96, kScreenWidth, 576));
    EXPECT_FALSE(player->Shown(numbers::kVideoHideButton));
    const QImage background = gadgets::WindowBackground(window);
    ASSERT_FALSE(background.isNull());
    EXPECT_TRUE(Black(background.pixel(50, 50)));

    const QImage shown = ShownPicture(window);
    // Row 40 lies above the picture's top at 96 and row 720 below its end at 672. x 256 and x 768
    // fall in the red and blue halves.
    EXPECT_TRUE(Black(shown.pixel(512, 40))) << "above the picture";
    EXPECT_TRUE(Black(shown.pixel(512, 720))) << "below it";
    EXPECT_TRUE(Reddish(shown.pixel(256, 384)));
    EXPECT_TRUE(Bluish(shown.pixel(768, 384)));

    // The second Alt+Enter leaves: back to the place and size of a shown video.
    LeaveVideoFullScreen();
    Pump();
    EXPECT_EQ(Runtime.VideoFullScreen, 0);
    // Leaving restores the exact geometry the window had before it entered full screen.
    EXPECT_EQ(window->geometry(), normal);
    EXPECT_TRUE(player->Shown(numbers::kVideoHideButton));
    EXPECT_EQ(Picture()->geometry(), QRect(0, 0, 190, 106));
    EXPECT_EQ(gadgets::WindowBackground(window).size(), normal.size()) << "the frame is back";
}

TEST_F(VideoWindow, AFourByThreeVideoFillsTheScreen) {
    PlayFromPlaylist({VideoFixture("mjpeg-pcm-4x3.avi")});
    EnterVideoFullScreen();
    Pump();
    // 160 x 120 has the screen's shape: 1024 x 120 / 160 = 768, so the top is 0.
    EXPECT_EQ(Picture()->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
}

TEST_F(VideoWindow, EscapeOutsideFullScreenLeavesTheWindowWhereItIs) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    window->move(30, 40);
    Pump();
    const QRect before = window->geometry();
    // Leaving when not in full screen changes nothing.
    LeaveVideoFullScreen();
    Pump();
    EXPECT_EQ(window->geometry(), before);
    EXPECT_EQ(Runtime.VideoFullScreen, 0);
}

TEST_F(VideoWindow, FullScreenNeedsAnOpenVideo) {
    // Before any playback there is no video.
    EXPECT_FALSE(VideoFullScreenAllowed());
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    EXPECT_TRUE(VideoFullScreenAllowed());
    TogglePause();
    EXPECT_TRUE(VideoFullScreenAllowed()) << "paused";
    // A paused video still allows full screen; a stopped one does not.
    StopPlayback();
    EXPECT_FALSE(VideoFullScreenAllowed());
}

TEST_F(VideoWindow, ItsKeysSendTheFullScreenAndPlayCommands) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Emptied first, so only the events from each key click are counted.
    ui::ClearEventQueue();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int command;
    } cases[] = {
        {Qt::Key_Return, Qt::AltModifier, 16},
        {Qt::Key_Escape, Qt::NoModifier, 17},
        {Qt::Key_Space, Qt::NoModifier, 19},
    };
    for (const auto& c : cases) {
        QTest::keyClick(window, c.key, c.modifiers);
        std::vector<int> commands;
        // Drains the whole queue after each click and keeps only menu commands; each key must send
        // exactly one.
        while (ui::WindowEvent() != ui::EventNone) {
            if (ui::CurrentEvent().code == ui::EventMenu) commands.push_back(ui::EventMenuId());
        }
        EXPECT_EQ(commands, std::vector<int>{c.command}) << c.key;
    }
}

TEST_F(VideoWindow, AltEnterAndEscapeSwitchFullScreenThroughTheMenuCommands) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    const QRect normal = window->geometry();
    // The window is made active before every key, since key clicks are delivered to the active
    // window; one Pump then runs the command.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, modifiers);
        Pump();
    };
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(Runtime.VideoFullScreen, 0) << "Esc outside full screen";
    EXPECT_EQ(window->geometry(), normal);
    press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Runtime.VideoFullScreen, 1);
    EXPECT_EQ(window->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Runtime.VideoFullScreen, 0) << "a second Alt+Enter";
    EXPECT_EQ(window->geometry(), normal);
    press(Qt::Key_Return, Qt::AltModifier);
    // Esc from full screen returns to the normal geometry.
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(Runtime.VideoFullScreen, 0) << "Esc";
    EXPECT_EQ(window->geometry(), normal);
    // Space pauses, and Alt+Enter still enters full screen for a paused video; the last Esc leaves
    // it again before teardown.
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(Runtime.PlayState, StatePaused);
    press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Runtime.VideoFullScreen, 1) << "paused video";
    press(Qt::Key_Escape, Qt::NoModifier);
}

TEST_F(VideoWindow, ButtonFortyThreeStopsAndPlaysNothingElse) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi"), VideoFixture("mjpeg-pcm-4x3.avi"),
                      AudioFixture("constant-44100.wav")});
    // The video hide button stops playback altogether, not just the window.
    player->Click(numbers::kVideoHideButton);
    Pump();
    // Stopped, with the channel cleared and the index still at the first entry.
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_FALSE(PlaybackHasVideo());
    EXPECT_EQ(Runtime.Channel, 0u);
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(gadgets::windows[numbers::kVideoWindow].Visible, 0);
    // Twenty loop passes later, nothing has gone on to the next playlist entry.
    for (int pass = 0; pass < 20; ++pass) RunLoopPass();
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_FALSE(PlaybackHasVideo());
    EXPECT_EQ(Runtime.Channel, 0u);
}

TEST_F(VideoWindow, PressNearTheBottomResizesAndHigherMoves) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    const QPoint delta(30, 25);
    struct Case {
        int aboveBottom;
        bool resizes;
    };
    // 20 rows above the bottom lies in the resize strip and 40 rows above does not. On the 127
    // high window the first press is at row 107; the second case uses the window's new height.
    for (const Case& c : {Case{20, true}, Case{40, false}}) {
        const QRect before = window->geometry();
        const QPoint inWindow(100, before.height() - c.aboveBottom);
        const QPoint press = window->mapToGlobal(inWindow);
        QWidget* target = window->childAt(inWindow);
        ASSERT_EQ(target, Display()) << "the press lands on the picture";
        QCursor::setPos(press);
        // The cursor and the event both carry the press point.
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(press));
        Pump();
        ASSERT_TRUE(gadgets::WindowGestureActive()) << c.aboveBottom;
        const QPoint to = press + delta;
        QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(to), to, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // The picture reports the drag start of the press: the gesture goes on as it is.
        QCursor::setPos(to);
        Pump();
        QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(to), to,
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        QCursor::setPos(to);
        Pump();
        EXPECT_FALSE(gadgets::WindowGestureActive());
        if (c.resizes) {
            // A resize keeps the top left corner and grows by the drag, (30, 25).
            EXPECT_EQ(window->geometry(), QRect(before.topLeft(), before.size() + QSize(30, 25)));
            // Laid out again, with the picture across the grown display.
            EXPECT_EQ(Display()->size(), QSize(before.width() + 30 - 10, before.height() + 25 - 21));
            EXPECT_EQ(Picture()->size(), Display()->size());
        } else {
            // A move keeps the size and shifts the window by the drag.
            EXPECT_EQ(window->geometry(), before.translated(delta));
        }
    }
}

TEST_F(VideoWindow, ThePointerShowsTheResizeShapeOverTheBottomStrip) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    struct Case {
        int y;
        Qt::CursorShape shape;
    } cases[] = {{window->height() - 10, Qt::SizeFDiagCursor}, {50, Qt::ArrowCursor}};
    for (const auto& c : cases) {
        const QPoint at = window->mapToGlobal(QPoint(100, c.y));
        QCursor::setPos(at);
        QTest::mouseMove(window, QPoint(100, c.y));
        Pump();
        EXPECT_EQ(window->cursor().shape(), c.shape) << c.y;
    }
}

TEST_F(VideoWindow, DroppedFilesAreTakenAndIgnored) {
    PlayFromPlaylist({VideoFixture("mpeg4-mp3-16x9.avi")});
    const int entries = Playlist.Count();
    QMimeData mime;
    // A local audio file dropped on the video window.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(AudioFixture("constant-44100.wav")))});
    const QPointF at(100, 50);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // The drop is accepted but does nothing: the playlist keeps its count and the video goes on
    // playing.
    EXPECT_TRUE(drop.isAccepted());
    Pump();
    EXPECT_EQ(Playlist.Count(), entries);
    EXPECT_TRUE(PlaybackHasVideo());
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
}

}  // namespace
