// Skinned windows from their rows, their backgrounds and gestures, and standard controls.
// The standard controls are made from layout rows.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "QtApp.h"
#include "TestSkin.h"
#include "core/GadgetNumbers.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/Reset.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/frame3ds.h"
#include "gadgets/images.h"
#include "gadgets/ledlabels.h"
#include "gadgets/panels.h"
#include "gadgets/paneltabs.h"
#include "gadgets/stbuttons.h"
#include "gadgets/sthyperlinks.h"
#include "gadgets/trackbars.h"
#include "gadgets/trees.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowRecords.h"
#include "platform/ui/Windows.h"
#include "skin/Resources.h"

using namespace gadgets;

namespace {

class WindowsTest : public ::testing::Test {
protected:
    // Each test starts from Reset, with the layout and fonts loaded, table-coloured images and an
    // empty event queue.
    void SetUp() override {
        TestApp();
        Reset();
        LoadSkinLayout("http://site.test/");
        LoadSkinFonts();
        UseStandInSkin();
        ui::ClearEventQueue();
    }
    // Reset runs first. Then the five window numbers are unregistered and the queue emptied, so no
    // registration or event carries into the next test.
    void TearDown() override {
        Reset();
        for (int n : {numbers::kMainWindow, numbers::kInfoWindow, numbers::kPlaylistWindow,
                      numbers::kVideoWindow, numbers::kSettingsWindow}) {
            ui::UnregisterWindow(n);
        }
        ui::ClearEventQueue();
    }

    // Drains the queue. Each record is read with CurrentEvent before the next ui::WindowEvent
    // call, which returns EventNone once the queue is empty.
    static std::vector<ui::EventRecord> TakeEvents() {
        std::vector<ui::EventRecord> records;
        while (ui::WindowEvent() != ui::EventNone) records.push_back(ui::CurrentEvent());
        return records;
    }

    // The playlist window shown beside the main window, as the gesture tests drag it.
    static QWidget* ShownPlaylistWindow() {
        // The main window opens first because the playlist window is parented to it. The playlist
        // is then shown and events processed, so mapToGlobal and the synthetic pointer events see
        // its real place.
        OpenSkinWindow(numbers::kMainWindow);
        QWidget* playlist = OpenSkinWindow(numbers::kPlaylistWindow);
        playlist->show();
        QCoreApplication::processEvents();
        return playlist;
    }
};

// Integer halves round down. For example, a 326x100 window on an 800x600 screen at the origin gets
// (237, 250).
QPoint ScreenCentred(QSize size) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {screen.x() + (screen.width() - size.width()) / 2,
            screen.y() + (screen.height() - size.height()) / 2};
}

TEST_F(WindowsTest, WindowsOpenFromTheirRowsHiddenCentredAndOwned) {
    QWidget* main = OpenSkinWindow(numbers::kMainWindow);
    ASSERT_NE(main, nullptr);
    struct Case {
        int n;
        QSize size;
        const char* title;
        bool frameless;
    };
    const Case cases[] = {
        {0, {326, 100}, "Vesk", true},
        {1, {140, 100}, "Vesk Info", true},
        {2, {140, 100}, "Vesk Playlist", true},
        {3, {140, 100}, "Vesk Video Output", true},
        {5, {496, 372}, "Vesk Settings Center", false},
    };
    for (const Case& c : cases) {
        // Case 0 reuses the main window opened above. Every other number opens here with main as
        // owner.
        QWidget* window = c.n == 0 ? main : OpenSkinWindow(c.n);
        SCOPED_TRACE(c.n);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ui::WindowByNumber(c.n), window);
        // The registry and the layout row's Handle must both hold the same widget.
        EXPECT_EQ(windows[c.n].Handle, window);
        EXPECT_TRUE(window->isWindow());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->size(), c.size);
        EXPECT_EQ(window->pos(), ScreenCentred(c.size));
        EXPECT_EQ(window->windowTitle(), c.title);
        EXPECT_EQ(window->windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless);
        // Only the main window is top-level. Every other window in the table is parented to main.
        EXPECT_EQ(window->parentWidget(), c.n == 0 ? nullptr : main) << "owned by the main window";
    }
}

TEST_F(WindowsTest, ImageBackedWindowsCarryTheirStrips) {
    QWidget* main = OpenSkinWindow(numbers::kMainWindow);
    QWidget* info = OpenSkinWindow(numbers::kInfoWindow);
    // The main background is image 22 with strip 95 (326x13) over rows 0..12. So row 12 shows 95
    // and row 13 already shows 22.
    const QImage mainBackground = WindowBackground(main);
    ASSERT_EQ(mainBackground.size(), QSize(326, 100));
    EXPECT_EQ(mainBackground.pixel(0, 12), ImageColour(95));
    EXPECT_EQ(mainBackground.pixel(325, 13), ImageColour(22));
    // The info strip 103 is 140x7 drawn at y 47, covering rows 47..53. Rows 46 and 54 show image
    // 102 beneath it.
    const QImage infoBackground = WindowBackground(info);
    ASSERT_EQ(infoBackground.size(), QSize(140, 100));
    EXPECT_EQ(infoBackground.pixel(0, 46), ImageColour(102));
    EXPECT_EQ(infoBackground.pixel(0, 47), ImageColour(103));
    EXPECT_EQ(infoBackground.pixel(139, 53), ImageColour(103));
    EXPECT_EQ(infoBackground.pixel(139, 54), ImageColour(102));
    EXPECT_TRUE(WindowBackground(OpenSkinWindow(numbers::kSettingsWindow)).isNull())
        << "the Settings Center is plain";

    // What the window shows is its background.
    EXPECT_EQ(main->grab().toImage().pixel(100, 50), ImageColour(22));
}

// What each skinned window shows, pixel for pixel, against its picture built here.
TEST_F(WindowsTest, WindowsShowTheirBackgroundsPixelForPixel) {
    // Builds the expected picture: the background converted to RGB32 with the strip painted at row
    // y. It is compared with the grab in the same format.
    const auto withStrip = [](int background, int strip, int y) {
        QImage picture = GadgetImage(background).convertToFormat(QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.drawImage(0, y, GadgetImage(strip));
        return picture;
    };
    QWidget* main = OpenSkinWindow(numbers::kMainWindow);
    QWidget* info = OpenSkinWindow(numbers::kInfoWindow);
    QWidget* playlist = OpenSkinWindow(numbers::kPlaylistWindow);
    struct Case {
        const char* name;
        QWidget* window;
        QImage picture;
    };
    const Case cases[] = {
        {"main", main, withStrip(22, 95, 0)},
        {"info", info, withStrip(102, 103, 47)},
        {"playlist", playlist, ComposeFrame(FramePiecesOfRow(numbers::kPlaylistWindow), 140, 100)},
    };
    for (const Case& c : cases) {
        // The size is checked first, so a wrong size fails with the window's name rather than as a
        // pixel mismatch.
        ASSERT_EQ(c.picture.size(), c.window->size()) << c.name;
        EXPECT_EQ(c.window->grab().toImage().convertToFormat(QImage::Format_RGB32), c.picture)
            << c.name;
    }

    // A new composition is what the window shows next.
    playlist->resize(200, 150);
    // A positive result means the window was painted. Its grab must then match a fresh composition
    // at the new 200x150 size.
    ASSERT_GT(SkinWindowPaint(numbers::kPlaylistWindow), 0);
    EXPECT_EQ(playlist->grab().toImage().convertToFormat(QImage::Format_RGB32),
              ComposeFrame(FramePiecesOfRow(numbers::kPlaylistWindow), 200, 150));
}

// One record per window number: found from the window, emptied when the window goes.
TEST_F(WindowsTest, AWindowsRecordIsFoundFromItAndGoesWithIt) {
    QWidget* main = OpenSkinWindow(numbers::kMainWindow);
    // A QPointer, so the test can tell when the playlist widget has been destroyed.
    QPointer<QWidget> playlist = OpenSkinWindow(numbers::kPlaylistWindow);
    ui::WindowRecord* record = ui::WindowRecordOf(playlist);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, ui::WindowRecordByNumber(numbers::kPlaylistWindow));
    EXPECT_EQ(record->Window, playlist);
    EXPECT_NE(record->Slot, nullptr) << "the background lives in the record";
    EXPECT_EQ(ui::WindowRecordOf(main), ui::WindowRecordByNumber(numbers::kMainWindow));
    // The main window's record holds it through Owned. The playlist's Owned stays null because
    // main, its parent, destroys it.
    EXPECT_EQ(ui::WindowRecordOf(main)->Owned.get(), main) << "nobody else owns the main window";
    EXPECT_EQ(record->Owned, nullptr) << "the main window owns the playlist window";
    {
        // Scoped, so the child is destroyed before the playlist is deleted below.
        QWidget child(playlist);
        EXPECT_EQ(ui::WindowRecordOf(&child), nullptr) << "a control is no window";
    }
    // Two background entries exist, one for main and one for playlist.
    ASSERT_EQ(BackgroundEntryCount(), 2);

    // Deleting the window must clear its registration and record, drop its background Slot and
    // remove one entry.
    delete playlist.data();
    EXPECT_EQ(ui::WindowByNumber(numbers::kPlaylistWindow), nullptr);
    EXPECT_EQ(ui::WindowRecordByNumber(numbers::kPlaylistWindow), nullptr);
    EXPECT_EQ(record->Slot, nullptr) << "no background left for a window that is gone";
    EXPECT_EQ(BackgroundEntryCount(), 1);

    // Opened again, the number has a fresh record that paints.
    QWidget* again = OpenSkinWindow(numbers::kPlaylistWindow);
    // The same record object serves the number again once the window reopens.
    EXPECT_EQ(ui::WindowRecordOf(again), record);
    EXPECT_EQ(again->grab().toImage().convertToFormat(QImage::Format_RGB32),
              ComposeFrame(FramePiecesOfRow(numbers::kPlaylistWindow), 140, 100));

    // A window taking a number over leaves the one before without a record or background.
    QWidget stray(nullptr, Qt::Window);
    // Registering another widget under the playlist number detaches `again` from the record and
    // from its background.
    ui::RegisterWindow(numbers::kPlaylistWindow, &stray);
    EXPECT_EQ(ui::WindowRecordOf(again), nullptr);
    EXPECT_TRUE(WindowBackground(again).isNull());
    EXPECT_EQ(record->Slot, nullptr);

    // Closing the main window destroys what it owns and empties every record.
    QPointer<QWidget> info = OpenSkinWindow(numbers::kInfoWindow);
    // Closing the main window destroys info with it, because info is main's child.
    CloseSkinWindows();
    EXPECT_TRUE(info.isNull());
    EXPECT_EQ(ui::WindowRecordByNumber(numbers::kMainWindow), nullptr);
    EXPECT_EQ(ui::WindowRecordByNumber(numbers::kInfoWindow), nullptr);
    EXPECT_EQ(BackgroundEntryCount(), 0);
}

TEST_F(WindowsTest, FrameBuiltWindowsComposeForTheirSize) {
    OpenSkinWindow(numbers::kMainWindow);
    QWidget* playlist = OpenSkinWindow(numbers::kPlaylistWindow);
    // Composed is the frame picture kept in the layout row for the window's current size.
    const QImage& composed = windows[numbers::kPlaylistWindow].Composed;
    ASSERT_EQ(composed.size(), QSize(140, 100));
    struct Probe {
        int x, y, image;
    };
    // Corners come from the piece sizes: pieces 14 and 19 are 17 wide, so they start at 140 - 17 =
    // 123. Pieces 17 and 19 are 6 high, so they start at 100 - 6 = 94. Title 21 covers x 26..108,
    // with 13 just outside it at 25 and 109.
    const Probe playlistProbes[] = {{0, 0, 12},    {123, 0, 14}, {0, 94, 17}, {123, 94, 19},
                                    {26, 0, 21},   {108, 5, 21}, {25, 5, 13}, {109, 5, 13},
                                    {3, 50, 15},   {130, 50, 16}, {60, 97, 18}, {60, 50, 20}};
    for (const Probe& p : playlistProbes) {
        EXPECT_EQ(composed.pixel(p.x, p.y), ImageColour(p.image)) << p.x << "," << p.y;
    }
    EXPECT_EQ(WindowBackground(playlist), composed);

    // Painting again at the same size keeps the picture (no new composition, no repaint).
    const qint64 key = composed.cacheKey();
    EXPECT_GT(SkinWindowPaint(numbers::kPlaylistWindow), 0);
    EXPECT_EQ(windows[numbers::kPlaylistWindow].Composed.cacheKey(), key);

    playlist->resize(260, 180);
    EXPECT_GT(SkinWindowPaint(numbers::kPlaylistWindow), 0);
    const QImage& resized = windows[numbers::kPlaylistWindow].Composed;
    ASSERT_EQ(resized.size(), QSize(260, 180));
    // At 260x180 the top-right corner starts at 260 - 17 = 243, and the last pixel (259, 179) is
    // corner 19.
    EXPECT_EQ(resized.pixel(243, 0), ImageColour(14));
    EXPECT_EQ(resized.pixel(259, 179), ImageColour(19));
    // The title's x comes from FrameTitleX itself, so this check follows whatever placement rule
    // it uses.
    EXPECT_EQ(resized.pixel(FrameTitleX(260, 17, 83, 6), 0), ImageColour(21));

    QWidget* video = OpenSkinWindow(numbers::kVideoWindow);
    // The video window is built from pieces 1..9, not 12..20: corner 1 at (0, 0) and centre 9
    // inside.
    EXPECT_EQ(windows[numbers::kVideoWindow].Composed.pixel(0, 0), ImageColour(1));
    EXPECT_EQ(windows[numbers::kVideoWindow].Composed.pixel(60, 50), ImageColour(9));
    video->resize(0, 0);
    // A zero-size window returns 0 and is not painted. Number 4, never opened here, also returns
    // 0.
    EXPECT_EQ(SkinWindowPaint(numbers::kVideoWindow), 0) << "a window without size is left alone";
    EXPECT_EQ(SkinWindowPaint(4), 0);
}

TEST_F(WindowsTest, BackgroundEntriesAreReusedAndSmallBitmapsTile) {
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(250, 120);
    QImage quarter(100, 100, QImage::Format_RGB32);
    quarter.fill(qRgb(10, 20, 30));
    quarter.setPixel(50, 50, qRgb(200, 0, 0));
    // Without a registered number the call fails with 0.
    EXPECT_EQ(SetWindowBackground(&window, quarter, true), 0) << "a window without a number";
    ui::RegisterWindow(numbers::kVideoWindow, &window);
    const int before = BackgroundEntryCount();
    // Once registered, the entry is the window's number plus one. Repeating the call with false
    // reuses that entry, so the count rises by one only.
    const int entry = SetWindowBackground(&window, quarter, true);
    EXPECT_EQ(entry, numbers::kVideoWindow + 1) << "the entry is the window's number";
    EXPECT_EQ(SetWindowBackground(&window, quarter, false), entry);
    EXPECT_EQ(BackgroundEntryCount(), before + 1);
    const QImage shown = window.grab().toImage();
    struct Probe {
        QPoint at;
        QRgb colour;
    };
    // The 100x100 image tiles across 250x120. Red (50, 50) repeats at (150, 50). (200, 50) is
    // local (0, 50) in the third tile, (249, 119) is local (49, 19), and (50, 100) is local (50,
    // 0).
    for (const Probe& p : {Probe{{50, 50}, qRgb(200, 0, 0)}, Probe{{150, 50}, qRgb(200, 0, 0)},
                           Probe{{200, 50}, qRgb(10, 20, 30)}, Probe{{249, 119}, qRgb(10, 20, 30)},
                           Probe{{50, 100}, qRgb(10, 20, 30)}}) {
        EXPECT_EQ(shown.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();
    }

    // The colour replaces the pixels but keeps the 100x100 size. Tiling then makes the far corner
    // black.
    EXPECT_EQ(SetWindowBackgroundColour(&window, Rgb(0, 0, 0)), entry);
    EXPECT_EQ(WindowBackground(&window).size(), QSize(100, 100));
    EXPECT_EQ(window.grab().toImage().pixel(249, 119), qRgb(0, 0, 0));
    // A null window or a null image fails with 0 and leaves the black background in place.
    EXPECT_EQ(SetWindowBackground(nullptr, quarter, true), 0);
    EXPECT_EQ(SetWindowBackground(&window, QImage(), true), 0);
    EXPECT_EQ(WindowBackground(&window).pixel(0, 0), qRgb(0, 0, 0)) << "failure changes nothing";
}

TEST_F(WindowsTest, GesturesFollowThePointerWhereTheWindowManagerCannot) {
    QWidget* playlist = ShownPlaylistWindow();
    const QPoint start = playlist->pos();
    const QPoint press = playlist->mapToGlobal(QPoint(20, 5));
    QTest::mousePress(playlist, Qt::LeftButton, {}, {20, 5});
    // The move starts from the global point of the press at (20, 5). Moving to (50, 25) shifts the
    // window by (30, 20), and the release ends the gesture.
    StartWindowMove(playlist, press);
    // The offscreen platform cannot move windows itself, so the library must follow the pointer.
    ASSERT_TRUE(WindowGestureActive()) << "offscreen has no window manager moves";
    QTest::mouseMove(playlist, {50, 25});
    EXPECT_EQ(playlist->pos(), start + QPoint(30, 20));
    QTest::mouseRelease(playlist, Qt::LeftButton, {}, {50, 25});
    EXPECT_FALSE(WindowGestureActive());

    const QPoint corner = playlist->mapToGlobal(QPoint(130, 90));
    QTest::mousePress(playlist, Qt::LeftButton, {}, {130, 90});
    // Dragging from (130, 90) to (170, 120) grows the window by (40, 30), from 140x100 to 180x130.
    // An EventResized for the playlist is then queued.
    StartWindowResize(playlist, corner);
    QTest::mouseMove(playlist, {170, 120});
    QTest::mouseRelease(playlist, Qt::LeftButton, {}, {170, 120});
    EXPECT_EQ(playlist->size(), QSize(180, 130));
    bool resized = false;
    for (const ui::EventRecord& r : TakeEvents())
        resized |= r.code == ui::EventResized && r.window == numbers::kPlaylistWindow;
    EXPECT_TRUE(resized);
}

TEST_F(WindowsTest, APressHandledAfterItsReleaseStartsNoGesture) {
    QWidget* playlist = ShownPlaylistWindow();
    const QPoint start = playlist->pos();
    const QPoint press = playlist->mapToGlobal(QPoint(20, 5));
    // The click's press and release are both delivered before either start call. With the button
    // already up, neither start may begin a gesture.
    QTest::mouseClick(playlist, Qt::LeftButton, {}, {20, 5});
    StartWindowMove(playlist, press);
    StartWindowResize(playlist, press);
    EXPECT_FALSE(WindowGestureActive());
    // The next gesture elsewhere leaves the window where it is.
    QTest::mousePress(playlist, Qt::LeftButton, {}, {120, 60});
    QTest::mouseMove(playlist, {150, 80});
    QTest::mouseRelease(playlist, Qt::LeftButton, {}, {150, 80});
    EXPECT_EQ(playlist->pos(), start);
}

// --- Standard controls -------------------------------------------------------------------------

TEST_F(WindowsTest, SettingsCenterControlsFromTheirRows) {
    OpenSkinWindow(numbers::kMainWindow);
    QWidget* settings = OpenSkinWindow(numbers::kSettingsWindow);

    // Built from the layout row; a null result from the cast means it is not a QPushButton.
    auto* save = dynamic_cast<QPushButton*>(
        StButtonFromRow(settings, stbuttons[numbers::kSettingsSaveButton]));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->geometry(), QRect(5, 340, 120, 25));
    EXPECT_EQ(save->text(), "Save settings");
    EXPECT_TRUE(save->isDefault());
    EXPECT_FALSE(save->isFlat()) << "a flat button has no frame and reads as a label";
    EXPECT_EQ(TooltipTitle(numbers::kSettingsSaveButton), "Save settings");
    EXPECT_EQ(TooltipText(numbers::kSettingsSaveButton),
              "Save settings and quit Vesk Settings Center");
    // The tooltip widget is a child of the button it describes.
    EXPECT_EQ(TooltipOf(numbers::kSettingsSaveButton)->parentWidget(), save);

    auto* tree = dynamic_cast<QTreeWidget*>(TreeFromRow(settings, trees[numbers::kSettingsTree]));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->geometry(), QRect(5, 10, 120, 320));
    EXPECT_FALSE(tree->rootIsDecorated());
    // The first item added returns index 0 and becomes the first top-level row.
    EXPECT_EQ(TreeAddItem(52, " About"), 0);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), " About");
    EXPECT_EQ(TooltipTitle(numbers::kSettingsTree), "Category list");
    // The inactive highlight equals the active one, so a selection looks the same when the tree
    // loses focus.
    EXPECT_EQ(tree->palette().color(QPalette::Inactive, QPalette::Highlight),
              tree->palette().color(QPalette::Active, QPalette::Highlight));

    QWidget* link = TextLinkCreate(settings, 53, 250, 345, 135, 15,
                                   sthyperlinks[numbers::kSettingsMakerLink].Text,
                                   sthyperlinks[numbers::kSettingsMakerLink].TextColour, 0);
    // Widened from the row's 135 pixels to the whole address: the window has room for it.
    const QString address = QString::fromStdString(sthyperlinks[numbers::kSettingsMakerLink].Text);
    EXPECT_EQ(static_cast<QLabel*>(link)->text(), address);
    // The width is the larger of 135 and the text's advance, so a shorter address keeps the row's
    // 135.
    EXPECT_EQ(link->geometry(),
              QRect(250, 345, std::max(135, link->fontMetrics().horizontalAdvance(address)), 15));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    auto* panel =
        dynamic_cast<QTabWidget*>(PanelFromRow(settings, panels[numbers::kSettingsPanel]));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(135, 10, 360, 320));
    // The tab page is added to the panel built above, giving one tab labelled "About".
    QWidget* page = PanelTabFromRow(paneltabs[numbers::kSettingsAboutTab]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(panel->count(), 1);
    EXPECT_EQ(panel->tabText(0), "About");
    auto* frame = dynamic_cast<QGroupBox*>(Frame3DFromRow(page, frame3ds[numbers::kSettingsFrame]));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), QRect(3, -2, 350, 295));
    EXPECT_EQ(frame->title(), "");
    const ImageGadgetRecord& about = images[numbers::kSettingsAboutPicture];
    QWidget* picture = ImageGadgetCreate(page, 57, about.X, about.Y, about.Width, about.Height,
                                         about.Image);
    EXPECT_EQ(picture->geometry(), QRect(8, 8, 340, 280));
    EXPECT_EQ(picture->grab().toImage().pixel(10, 10), ImageColour(109));
    // A tab row built here rather than taken from the layout yields no page.
    PanelTabRecord orphan{60, 59, -1, "x"};
    EXPECT_EQ(PanelTabFromRow(orphan), nullptr);

    // Clicks on the button and the link are gadget events of window 5.
    settings->show();
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(link, Qt::LeftButton, {}, {5, 5});
    bool saveEvent = false, linkEvent = false;
    // Both clicks arrive as EventGadget records carrying the control's number and the Settings
    // window's number.
    for (const ui::EventRecord& r : TakeEvents()) {
        saveEvent |= r.code == ui::EventGadget && r.gadget == numbers::kSettingsSaveButton &&
                     r.window == numbers::kSettingsWindow;
        linkEvent |= r.code == ui::EventGadget && r.gadget == numbers::kSettingsMakerLink &&
                     r.window == numbers::kSettingsWindow;
    }
    EXPECT_TRUE(saveEvent);
    EXPECT_TRUE(linkEvent);
}

TEST_F(WindowsTest, ListContainerClipsItsLargerListBox) {
    OpenSkinWindow(numbers::kMainWindow);
    QWidget* playlist = OpenSkinWindow(numbers::kPlaylistWindow);
    QWidget* container = ListFrameFromRow(playlist, ListFrameTable[numbers::kPlaylistFrame]);
    auto* list = dynamic_cast<QListWidget*>(
        ListBoxFromRow(container, ListColourTable[numbers::kPlaylistRows]));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(container->geometry(), QRect(5, 16, 119, 79));
    // The list, 160x83 at (-2, -2), is larger than its 119x79 container, so the container clips
    // its edges.
    EXPECT_EQ(list->geometry(), QRect(-2, -2, 160, 83));
    EXPECT_EQ(list->font().family(), SkinFont(0).family());
    for (QWidget* w : {container, static_cast<QWidget*>(list)}) {
        EXPECT_EQ(w->palette().color(QPalette::Base), QColor(19, 70, 91));
        EXPECT_EQ(w->palette().color(QPalette::Text), QColor(169, 188, 205));
    }
    // Left of and below the container the window's frame shows, not the list.
    const QImage shown = playlist->grab().toImage();
    // x 3 lies left of the container's x 5, so the frame's left edge 15 shows. Row 95 (16 + 79) is
    // just below the container, where the bottom edge 18 shows.
    EXPECT_EQ(shown.pixel(3, 50), ImageColour(15));
    EXPECT_EQ(shown.pixel(60, 50), qRgb(19, 70, 91));
    EXPECT_EQ(shown.pixel(60, 16 + 79), ImageColour(18));
}

// --- Reset ------------------------------------------------------------------------------------

TEST_F(WindowsTest, ResetLeavesTheLibraryAsBeforeStartUp) {
    // Builds up state in many areas (windows, slider, tooltip, labels, pointer, button state,
    // error reporter), and Reset must undo all of it.
    QPointer<QWidget> main = OpenSkinWindow(numbers::kMainWindow);
    ASSERT_FALSE(main.isNull());
    const SliderRecord& balance = trackbars[numbers::kBalanceSlider];
    QPointer<QWidget> slider = HSliderCreate(
        main, numbers::kBalanceSlider, balance.X, balance.Y, balance.Minimum, balance.Maximum,
        balance.TrackImage, balance.ThumbImage, balance.Flags, balance.PressedTrackImage);
    SetSkinTooltip(numbers::kBalanceSlider, "Balance");
    LedLabelCreate(main, 42, 25, 13, 6, 19, 110, "0:00:00", 2);
    GifAreaCreate(main, numbers::kGreetingGifArea, 42, 25, 62, 19, 0);
    ConfinePointer({0, 0, 10, 10});
    ButtonPressed = 1;
    std::vector<std::string> reported;
    SetGadgetErrorReporter([&](const std::string& text) { reported.push_back(text); });
    ASSERT_GT(BackgroundEntryCount(), 0);

    Reset();

    EXPECT_TRUE(main.isNull()) << "the skin windows are closed";
    EXPECT_TRUE(slider.isNull()) << "their controls go with them";
    EXPECT_EQ(ui::WindowByNumber(numbers::kMainWindow), nullptr);
    EXPECT_EQ(BackgroundEntryCount(), 0);
    EXPECT_EQ(SliderList.Size(), 0u);
    EXPECT_EQ(HSliderGetValue(numbers::kBalanceSlider), 0);
    EXPECT_EQ(TooltipOf(numbers::kBalanceSlider), nullptr);
    EXPECT_EQ(LedLabelWindow(0), nullptr);
    EXPECT_EQ(GifAreaWidget(numbers::kGreetingGifArea), nullptr);
    EXPECT_FALSE(PointerConfined());
    EXPECT_EQ(ButtonPressed, 0);
    EXPECT_EQ(windows[numbers::kMainWindow].Width, 0) << "the layout is empty until loaded";
    EXPECT_EQ(trackbars[numbers::kBalanceSlider].Gadget, 0);
    // Reset also drops the image source set by UseStandInSkin, so images come from the embedded
    // skin again.
    EXPECT_EQ(GadgetImage(22), OpaqueImage(skin::DecodeSkinImage(22))) << "the embedded skin is back";

    std::vector<std::string> boxes;
    // Captures message boxes and answers Ok. Because Reset dropped the earlier error reporter, the
    // report must reach a message box rather than `reported`.
    ui::SetMessageBoxSeam([&](const ui::MessageBoxRecord& box) {
        boxes.push_back(box.text);
        return ui::AnswerOk;
    });
    ReportGadgetError("after the reset");
    // An empty seam removes the capture, so later boxes behave normally.
    ui::SetMessageBoxSeam({});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"after the reset"});
}

}  // namespace
