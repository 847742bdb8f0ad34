// The event layer: records from Qt events, drops, closes, coalescing, shortcuts, message boxes.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shortcuts.h"
#include "platform/ui/UriList.h"
#include "platform/ui/Windows.h"

namespace {

// These numbers are registered for the window and the control, and records are checked against
// them.
constexpr int kWindow = 2;
constexpr int kGadget = 40;

class EventLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // argc and argv are static because QApplication keeps references to them for as long as it
        // lives, beyond this SetUp.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(ui::InitPlatform(argc, argv));
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        // Parented to the window, the control is deleted by window.reset().
        control = new QWidget(window.get());  // owned by the window
        control->setGeometry(10, 10, 50, 20);
        ui::RegisterWindow(kWindow, window.get());
        ui::SetGadgetNumber(control, kGadget);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Records made while showing and exposing the window are dropped, so each test starts with
        // an empty queue.
        ui::DispatchPendingAndDiscard();
    }

    void TearDown() override {
        // The window is destroyed before the queue is cleared, so any records its destruction
        // makes are cleared too.
        window.reset();
        ui::ClearEventQueue();
        ui::SetMessageBoxSeam({});
    }

    // Every record queued now, in order.
    static std::vector<ui::EventRecord> Drain() {
        std::vector<ui::EventRecord> records;
        while (ui::WindowEvent() != ui::EventNone) records.push_back(ui::CurrentEvent());
        return records;
    }

    static std::vector<int> Codes(const std::vector<ui::EventRecord>& records) {
        std::vector<int> codes;
        for (const auto& r : records) codes.push_back(r.code);
        return codes;
    }

    std::unique_ptr<QWidget> window;
    QWidget* control = nullptr;
};

TEST_F(EventLayer, EmptyQueueAnswersNone) {
    EXPECT_EQ(ui::WindowEvent(), ui::EventNone);
    EXPECT_EQ(ui::EventWindowNumber(), ui::kNoWindow);
}

TEST_F(EventLayer, ClickOnControlGivesOneDownAndOneUpWithItsGadgetNumber) {
    // (5, 5) is inside the control, so both records carry its gadget number.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    const auto records = Drain();
    ASSERT_EQ(Codes(records), (std::vector<int>{ui::EventLeftDown, ui::EventLeftUp}));
    for (const auto& r : records) {
        EXPECT_EQ(r.window, kWindow);
        EXPECT_EQ(r.gadget, kGadget);
    }
}

TEST_F(EventLayer, MouseButtonsMapToTheirCodes) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"right press", [&] { QTest::mousePress(window.get(), Qt::RightButton, {}, QPoint(150, 50)); },
         {ui::EventRightDown}},
        {"middle press", [&] { QTest::mousePress(window.get(), Qt::MiddleButton, {}, QPoint(150, 50)); },
         {}},
        {"double click",
         [&] {
             // The double click is built and sent by hand, so the queue sees exactly one such
             // event.
             QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(150, 50),
                               QPointF(window->mapToGlobal(QPoint(150, 50))), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(window.get(), &click);
         },
         {ui::EventLeftDoubleClick}},
    };
    for (const auto& c : cases) {
        // Anything the previous case left, including its releases below, is discarded before this
        // case acts.
        ui::DispatchPendingAndDiscard();
        c.act();
        const auto records = Drain();
        EXPECT_EQ(Codes(records), c.codes) << c.what;
        for (const auto& r : records) EXPECT_EQ(r.gadget, ui::kNoGadget) << c.what;
        // Buttons pressed in a case are released so that the next case starts with none held.
        QTest::mouseRelease(window.get(), Qt::RightButton, {}, QPoint(150, 50));
        QTest::mouseRelease(window.get(), Qt::MiddleButton, {}, QPoint(150, 50));
    }
}

TEST_F(EventLayer, WheelCarriesItsAmount) {
    // An angle delta of (0, -240) is two downward notches of 120. The record keeps -240 as it is.
    QWheelEvent wheel(QPointF(20, 20), QPointF(window->mapToGlobal(QPoint(20, 20))), QPoint(),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the control, so the record carries the control's gadget number.
    QApplication::sendEvent(control, &wheel);
    const auto records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, ui::EventWheel);
    EXPECT_EQ(records[0].wheelDelta, -240);
    EXPECT_EQ(records[0].gadget, kGadget);
}

TEST_F(EventLayer, DroppedLocalFilesArriveAsPathBytes) {
    // Drops are reported only on a window that accepts them; see the refusing case below.
    window->setAcceptDrops(true);
    QMimeData mime;
    // Of the three URLs only the two local files arrive: the https one is left out, and é comes
    // through as the UTF-8 bytes C3 A9.
    mime.setUrls({QUrl::fromLocalFile("/music/a b.mp3"), QUrl("https://example.com/x.mp3"),
                  QUrl::fromLocalFile("/music/é.ogg")});
    QDragEnterEvent enter(QPoint(150, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(150, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    const auto records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, ui::EventDropFiles);
    EXPECT_EQ(records[0].droppedNames,
              (std::vector<std::string>{"/music/a b.mp3", "/music/\xc3\xa9.ogg"}));
}

// The list as a file manager sends it: names are the escaped bytes of the disk, also when
// they are not UTF-8 (0xE9 is "é" in Latin-1).
TEST_F(EventLayer, DroppedNamesKeepTheirBytesWhenNotUtf8) {
    window->setAcceptDrops(true);
    QMimeData mime;
    // %E9 is one raw byte and %C3%A9 is two. Each escape becomes exactly its byte, without any
    // re-encoding.
    mime.setData("text/uri-list", "file:///music/caf%E9.ogg\r\nfile:///music/%C3%A9.ogg\r\n");
    QDragEnterEvent enter(QPoint(150, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(150, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    const auto records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].droppedNames,
              (std::vector<std::string>{"/music/caf\xe9.ogg", "/music/\xc3\xa9.ogg"}));
}

// The rules below: LF and CR LF both end lines, and # lines and blanks are skipped. localhost in
// any case and the file: short form count as local, while other hosts and schemes do not. Query
// and fragment are cut off, and broken escapes, %00 or an empty path drop that line.
TEST(UriList, LocalPathsAreTheDecodedBytes) {
    const struct {
        const char* name;
        std::string list;
        std::vector<std::string> paths;
    } cases[] = {
        {"LF and CR LF", "file:///a\nfile:///b\r\n", {"/a", "/b"}},
        {"last line unended", "file:///a", {"/a"}},
        {"comments and blank lines", "# from a file manager\r\n\r\nfile:///a\r\n", {"/a"}},
        {"escapes byte for byte", "file:///x/caf%e9%20%25%3F.mp3", {"/x/caf\xe9 %?.mp3"}},
        {"localhost and the short form", "file://localhost/a\nfile://LOCALHOST/b\nfile:/c",
         {"/a", "/b", "/c"}},
        {"scheme in capitals", "FILE:///a", {"/a"}},
        {"other machines and schemes", "file://server/a\nhttps://site.test/b.mp3\nsmb://s/c",
         {}},
        {"query and fragment are not the name", "file:///a.mp3?x=1\nfile:///b.mp3#t", {"/a.mp3", "/b.mp3"}},
        {"broken escapes", "file:///a%4\nfile:///b%zz\nfile:///c%", {}},
        {"an escaped zero byte", "file:///a%00b", {}},
        {"no path", "file://\nfile:relative", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::LocalPathsOfUriList(c.list), c.paths) << c.name;
}

TEST_F(EventLayer, DropOnAWindowThatRefusesFilesIsNotReported) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/music/a.mp3")});
    QDropEvent drop(QPointF(150, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // This window never called setAcceptDrops, so the drop makes no record.
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(EventLayer, CloseIsReported) {
    // A close from the program itself gives one EventClose for the registered number.
    window->close();
    const auto records = Drain();
    ASSERT_EQ(Codes(records), std::vector<int>{ui::EventClose});
    EXPECT_EQ(records[0].window, kWindow);
}

TEST_F(EventLayer, AWindowSystemCloseRequestLeavesTheWindowToThePlayer) {
    QCloseEvent request;
    // Marked spontaneous as if it came from the window system, which is what the event layer
    // treats differently.
    QSpontaneKeyEvent::setSpontaneous(&request);
    // Straight to the filters: sendEvent would clear the window system's mark. The whole
    // path from the X server is the end-to-end test's.
    QApplication::instance()->notify(window.get(), &request);
    const auto records = Drain();
    ASSERT_EQ(Codes(records), std::vector<int>{ui::EventClose});
    // The window stays open: the close is only reported, and acting on it is the player's.
    EXPECT_TRUE(window->isVisible());
    // Qt closes the window after the filters unless the request comes back refused.
    EXPECT_FALSE(request.isAccepted());
}

TEST_F(EventLayer, MoveResizeAndPointerBurstsCollapse) {
    // Five pointer moves, a move and a resize are all queued before draining, and they must
    // collapse to one mouse-move record and one resize record.
    for (int i = 0; i < 5; ++i) QTest::mouseMove(window.get(), QPoint(100 + i, 50));
    window->move(30, 40);
    window->resize(220, 120);
    const auto codes = Codes(Drain());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ui::EventMouseMove), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ui::EventResized), 1);
}

TEST_F(EventLayer, UnregisteredWindowsMakeNoRecords) {
    // This widget is never registered, so nothing it receives becomes a record.
    QWidget stranger;
    stranger.resize(50, 50);
    stranger.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stranger));
    // Records from showing the stranger are dropped so that only the click is tested.
    ui::DispatchPendingAndDiscard();
    QTest::mouseClick(&stranger, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Drain().empty());
}

TEST_F(EventLayer, DestroyedWindowDropsOutOfTheRegistry) {
    EXPECT_EQ(ui::WindowByNumber(kWindow), window.get());
    EXPECT_EQ(ui::WindowNumberOf(control), kWindow);
    EXPECT_EQ(ui::OwnGadgetNumber(control), kGadget);
    // Destroying the widget is enough to take it out of the registry, with no explicit
    // unregistration.
    window.reset();
    EXPECT_EQ(ui::WindowByNumber(kWindow), nullptr);
}

// A window built on first use: the first lookup builds it once (a lookup while it builds does
// not start it again), a lookup of what is built builds nothing, and asking for every window's
// shortcuts builds every window still waiting.
TEST_F(EventLayer, AWindowWithABuilderIsBuiltOnceWhenFirstAskedFor) {
    constexpr int kLateWindow = 5;
    constexpr int kOtherLateWindow = 3;
    std::vector<std::unique_ptr<QWidget>> built;
    int builds = 0;
    // builder(number) makes a builder that counts each build and checks that a lookup during its
    // own build finds nothing. It registers a widget owned by built and gives the window an Escape
    // shortcut.
    const auto builder = [&](int number) {
        return [&, number] {
            ++builds;
            EXPECT_EQ(ui::WindowByNumber(number), nullptr) << "asked for while it builds";
            built.push_back(std::make_unique<QWidget>());
            ui::RegisterWindow(number, built.back().get());
            ui::AddKeyboardShortcut(number, QKeySequence(Qt::Key_Escape), number);
        };
    };
    ui::SetWindowBuilder(kLateWindow, builder(kLateWindow));
    ui::SetWindowBuilder(kOtherLateWindow, builder(kOtherLateWindow));
    // BuiltWindowByNumber only looks up and never runs a pending builder.
    EXPECT_EQ(ui::BuiltWindowByNumber(kLateWindow), nullptr);
    EXPECT_EQ(builds, 0);
    // The first WindowByNumber runs the builder, and the second lookup below reuses the result.
    QWidget* late = ui::WindowByNumber(kLateWindow);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(ui::WindowByNumber(kLateWindow), late);
    EXPECT_EQ(ui::BuiltWindowByNumber(kLateWindow), late);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(ui::BuiltWindowByNumber(kOtherLateWindow), nullptr);
    int escapes = 0;
    // Listing every shortcut builds the other pending window, so both Escapes are found and builds
    // reaches 2.
    for (const ui::ShortcutRecord& shortcut : ui::KeyboardShortcuts()) {
        escapes += shortcut.keys == QKeySequence(Qt::Key_Escape);
    }
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(ui::BuiltWindowByNumber(kOtherLateWindow), nullptr);
    // A builder removed before its window was asked for builds nothing.
    built.clear();
    ui::SetWindowBuilder(kLateWindow, builder(kLateWindow));
    // Setting an empty builder removes the pending one before it has run.
    ui::SetWindowBuilder(kLateWindow, {});
    EXPECT_EQ(ui::WindowByNumber(kLateWindow), nullptr);
    EXPECT_EQ(builds, 2);
}

TEST_F(EventLayer, ShortcutQueuesAMenuEvent) {
    ui::AddKeyboardShortcut(kWindow, QKeySequence(Qt::Key_Delete), 7);
    // The window is activated so that the key press reaches it and its shortcut.
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_Delete);
    const auto records = Drain();
    ASSERT_FALSE(records.empty());
    // Only the last record is checked, since the key press can queue other records before the menu
    // event.
    EXPECT_EQ(records.back().code, ui::EventMenu);
    EXPECT_EQ(records.back().menuId, 7);
    EXPECT_EQ(records.back().window, kWindow);
}

TEST_F(EventLayer, DispatchPendingAndDiscardDropsRecords) {
    // The fields in order are code, window, gadget, menu id, tray type, then others. The last two
    // here are dropped names and amount.
    ui::PostEvent({ui::EventTray, ui::kNoWindow, ui::kNoGadget, 0, ui::TrayLeftUp, 0, {}, 0});
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    // Both the posted record and the click's records are dropped, so the queue count is zero.
    ui::DispatchPendingAndDiscard();
    EXPECT_EQ(ui::QueuedEventCount(), 0u);
    EXPECT_EQ(ui::WindowEvent(), ui::EventNone);
}

TEST_F(EventLayer, PostedRecordsComeOutInOrderWithTheirData) {
    ui::PostEvent({ui::EventTray, ui::kNoWindow, ui::kNoGadget, 0, ui::TrayRightDoubleClick, 0, {}, 0});
    ui::PostEvent({ui::EventGadget, 0, 33, 0, -1, 0, {}, 0});
    // A negative amount and a dropped name travel through the queue unchanged.
    ui::PostEvent({ui::EventMenu, ui::kNoWindow, ui::kNoGadget, 23, -1, 0, {"/m/a.ogg"}, -2'500'000});
    EXPECT_EQ(ui::WindowEvent(), ui::EventTray);
    EXPECT_EQ(ui::EventTrayType(), ui::TrayRightDoubleClick);
    EXPECT_EQ(ui::WindowEvent(), ui::EventGadget);
    EXPECT_EQ(ui::EventGadgetNumber(), 33);
    // Window 0 is a real number here, distinct from kNoWindow.
    EXPECT_EQ(ui::EventWindowNumber(), 0);
    EXPECT_EQ(ui::EventAmount(), 0);
    EXPECT_EQ(ui::WindowEvent(), ui::EventMenu);
    EXPECT_EQ(ui::EventMenuId(), 23);
    EXPECT_EQ(ui::EventAmount(), -2'500'000);
    EXPECT_EQ(ui::EventDroppedFiles(), std::vector<std::string>{"/m/a.ogg"});
}

TEST_F(EventLayer, MessageBoxesGoThroughTheSeam) {
    std::vector<ui::MessageBoxRecord> shown;
    ui::SetMessageBoxSeam([&](const ui::MessageBoxRecord& box) {
        shown.push_back(box);
        return ui::AnswerYes;
    });
    // With the seam set, no real box appears and the seam's answer is returned.
    EXPECT_EQ(ui::MessageRequester("Association", "Register?", ui::BoxIcon::None, ui::BoxButtons::YesNo),
              ui::AnswerYes);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Association");
    EXPECT_EQ(shown[0].text, "Register?");
    EXPECT_EQ(shown[0].buttons, ui::BoxButtons::YesNo);
    EXPECT_EQ(shown[0].icon, ui::BoxIcon::None);
}

TEST(AnimationDelay, ScaleZeroSkipsTheWait) {
    // The tests run with VESK_ANIMATION_SCALE=0.
    EXPECT_EQ(ui::AnimationDelayMs(2000), 0);
}

}  // namespace
