// Skinned controls in an offscreen window, driven by simulated pointer events.
#include <gtest/gtest.h>

#include <QPointer>
#include <QLabel>
#include <QMovie>
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "QtApp.h"
#include "TestSkin.h"
#include "core/GadgetNumbers.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetHome.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/ImageControl.h"
#include "gadgets/Reset.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/hyperlinks.h"
#include "gadgets/images.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "skin/Resources.h"

using namespace gadgets;

namespace {

// A number in the tables' range that no control has.
constexpr int kNoGadgetNumber = 58;

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        Reset();
        // The image link test later expects exactly this address to be opened.
        LoadSkinLayout("http://site.test/");
        LoadSkinFonts();
        UseStandInSkin();
        main_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        // 326 wide so every control placed below, out to the right-hand controls ending at x 313,
        // lies inside the window.
        main_->setGeometry(100, 100, 326, 100);
        ui::RegisterWindow(numbers::kMainWindow, main_.get());
        main_->show();
        // Processes the show now so events raised by showing the window are delivered and then
        // dropped by ClearEventQueue.
        QCoreApplication::processEvents();
        ui::ClearEventQueue();
    }
    void TearDown() override {
        Reset();
        main_.reset();
        ui::ClearEventQueue();
    }

    // Drains the player's event queue: WindowEvent moves to the next event and CurrentEvent
    // returns it, until EventNone. After a drain, later calls see only newer events.
    static std::vector<ui::EventRecord> TakeEvents() {
        std::vector<ui::EventRecord> records;
        while (ui::WindowEvent() != ui::EventNone) records.push_back(ui::CurrentEvent());
        return records;
    }
    static bool HasEvent(const std::vector<ui::EventRecord>& records, int code, int gadget) {
        for (const ui::EventRecord& r : records) {
            if (r.code == code && r.gadget == gadget) return true;
        }
        return false;
    }

    // Creates the button at its skin position with the normal, hover and pressed picture numbers
    // from the button table, so the expected colours are those pictures' colours.
    QWidget* MakeButton(int gadget) {
        const ImageButtonRecord& row = ImageButtonTable[gadget];
        return SkinButtonCreate(main_.get(), gadget, row.X, row.Y, row.NormalImage,
                                row.HoverImage, row.PressedImage);
    }

    std::unique_ptr<QWidget> main_;
};

// Reads the picture the control holds rather than what is painted; only controls built on
// ImageControl can be passed.
QRgb Pixel(QWidget* control, int x, int y) {
    return static_cast<ImageControl*>(control)->Image().pixel(x, y);
}

// --- Image buttons ----------------------------------------------------------------------------

TEST_F(ControlsTest, ButtonShowsNormalHoverAndPressedPictures) {
    // Going by the colours checked, the play button's pictures are 30 normal, 31 hover and 32
    // pressed.
    QWidget* play = MakeButton(numbers::kPlayButton);
    EXPECT_EQ(play->geometry(), QRect(249, 15, 64, 20));
    EXPECT_EQ(Pixel(play, 0, 0), ImageColour(30));
    struct Step {
        const char* action;
        int expectedImage;
        int pressed;
    };
    const QPoint inside(10, 10);
    QTest::mouseMove(play, inside);
    EXPECT_EQ(Pixel(play, 0, 0), ImageColour(31)) << "hover";
    QTest::mousePress(play, Qt::LeftButton, {}, inside);
    EXPECT_EQ(Pixel(play, 0, 0), ImageColour(32)) << "pressed";
    // ButtonPressed is a shared flag that is 1 while a skin button is held and 0 again after the
    // release.
    EXPECT_EQ(ButtonPressed, 1);
    QTest::mouseMove(play, inside + QPoint(1, 0));
    EXPECT_EQ(Pixel(play, 0, 0), ImageColour(32)) << "no hover while held";
    QTest::mouseRelease(play, Qt::LeftButton, {}, inside + QPoint(1, 0));
    EXPECT_EQ(Pixel(play, 0, 0), ImageColour(30)) << "normal after the click, not hover";
    EXPECT_EQ(ButtonPressed, 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(play, &leave);
    EXPECT_EQ(Pixel(play, 0, 0), ImageColour(30));

    // Keeps the last left-up record; the release must be reported under the button's own number
    // and the main window's number.
    const ui::EventRecord* up = nullptr;
    const std::vector<ui::EventRecord> records = TakeEvents();
    for (const ui::EventRecord& r : records) {
        if (r.code == ui::EventLeftUp) up = &r;
    }
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->gadget, numbers::kPlayButton);
    EXPECT_EQ(up->window, numbers::kMainWindow);
    EXPECT_TRUE(HasEvent(records, ui::EventLeftDown, numbers::kPlayButton));
}

TEST_F(ControlsTest, ButtonSizeComesFromTheNormalPictureAndImagesAreKept) {
    // The button is 9 by 9 because its normal picture is. ButtonImagesOf returns all three stored
    // pictures, and nullptr for a widget that is not a skin button.
    QWidget* stayOnTop = MakeButton(numbers::kStayOnTopOffButton);
    EXPECT_EQ(stayOnTop->size(), QSize(9, 9));
    const SkinButtonImages* images = ButtonImagesOf(stayOnTop);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->Normal.pixel(0, 0), ImageColour(24));
    EXPECT_EQ(images->Hover.pixel(0, 0), ImageColour(25));
    EXPECT_EQ(images->Pressed.pixel(0, 0), ImageColour(26));
    EXPECT_EQ(ButtonImagesOf(main_.get()), nullptr);
}

// With the embedded skin, each state of a button shows and paints exactly the stored picture,
// alpha dropped, as a fresh decode in the stored channels gives it.
TEST_F(ControlsTest, EmbeddedSkinButtonsShowTheStoredPicturesInEveryState) {
    SetGadgetImageSource({});
    const auto expectShows = [](QWidget* button, int image) {
        SCOPED_TRACE(image);
        // The expected picture is decoded afresh and made opaque, as the control drops alpha.
        const QImage stored = OpaqueImage(skin::DecodeSkinImage(image));
        ASSERT_FALSE(stored.isNull());
        EXPECT_EQ(static_cast<ImageControl*>(button)->Image(), stored);
        // grab paints the widget; converting to RGB32 keeps format differences out of the
        // comparison, and only the picture's own area is compared.
        const QImage painted = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(painted.copy(QRect(QPoint(0, 0), stored.size())), stored);
    };
    for (int gadget : {numbers::kPlayButton, numbers::kStayOnTopOffButton}) {
        SCOPED_TRACE(gadget);
        const ImageButtonRecord& row = ImageButtonTable[gadget];
        QWidget* button = MakeButton(gadget);
        const QPoint inside(3, 3);
        expectShows(button, row.NormalImage);
        QTest::mouseMove(button, inside);
        expectShows(button, row.HoverImage);
        QTest::mousePress(button, Qt::LeftButton, {}, inside);
        expectShows(button, row.PressedImage);
        QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
        expectShows(button, row.NormalImage);
    }
}

TEST_F(ControlsTest, DoubleClickShowsHoverAndLeaveClearsThePressedFlag) {
    // Going by the colours checked, stop's pictures are 72 normal and 73 hover.
    QWidget* stop = MakeButton(numbers::kStopButton);
    QTest::mousePress(stop, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(stop, Qt::LeftButton, {}, {5, 5});
    // The double-click is built and sent by hand after a full click; the button then shows its
    // hover picture and queues a left double-click event.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5),
                            stop->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QCoreApplication::sendEvent(stop, &doubleClick);
    EXPECT_EQ(Pixel(stop, 0, 0), ImageColour(73));
    EXPECT_TRUE(HasEvent(TakeEvents(), ui::EventLeftDoubleClick, numbers::kStopButton));

    // Leaving while held clears ButtonPressed and brings back the normal picture; the release that
    // follows comes after the flag is already clear.
    QTest::mousePress(stop, Qt::LeftButton, {}, {5, 5});
    ASSERT_EQ(ButtonPressed, 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(stop, &leave);
    EXPECT_EQ(ButtonPressed, 0);
    EXPECT_EQ(Pixel(stop, 0, 0), ImageColour(72));
    QTest::mouseRelease(stop, Qt::LeftButton, {}, {5, 5});
}

TEST_F(ControlsTest, ReleaseAfterADragBeyondTheDragDistanceBelongsToWhatIsUnderThePointer) {
    QWidget* next = MakeButton(numbers::kNextButton);  // 20 x 20 at (293, 37)
    // The outcome depends on Qt's start drag distance, so the release points are built from it
    // rather than from fixed pixels.
    const int distance = QApplication::startDragDistance();
    struct Case {
        QPoint releaseAt;  // in the button's coordinates
        bool beyond;
    };
    // Within the distance the release still belongs to the button, even though it lands outside
    // it. Beyond it, the button first reports a drag start as EventGadget, and the release is
    // reported with no gadget, as over the window's background.
    const Case cases[] = {
        {{5 + distance, 5}, false},        // outside the button, within the distance
        {{5 - distance - 30, 5}, true},    // far left, over the window's background
    };
    for (const Case& c : cases) {
        // Each case starts from an empty queue so that its records are only its own.
        ui::ClearEventQueue();
        QTest::mousePress(next, Qt::LeftButton, {}, {5, 5});
        QTest::mouseMove(next, c.releaseAt);
        QTest::mouseRelease(next, Qt::LeftButton, {}, c.releaseAt);
        const std::vector<ui::EventRecord> records = TakeEvents();
        EXPECT_EQ(HasEvent(records, ui::EventGadget, numbers::kNextButton), c.beyond)
            << "drag start";
        EXPECT_EQ(HasEvent(records, ui::EventLeftUp, numbers::kNextButton), !c.beyond);
        EXPECT_EQ(HasEvent(records, ui::EventLeftUp, ui::kNoGadget), c.beyond);
        EXPECT_EQ(ButtonPressed, 0);
    }
}

// Both buttons sit in the same place; the hidden one must not take the click.
TEST_F(ControlsTest, OnlyTheVisibleAlternativeGetsThePointer) {
    QWidget* play = MakeButton(numbers::kPlayButton);
    QWidget* playing = MakeButton(numbers::kPlayingButton);
    playing->hide();
    // Through the window, so Qt picks the control under the pointer.
    QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, {}, QPoint(259, 25));
    const std::vector<ui::EventRecord> records = TakeEvents();
    EXPECT_TRUE(HasEvent(records, ui::EventLeftUp, numbers::kPlayButton));
    EXPECT_FALSE(HasEvent(records, ui::EventLeftUp, numbers::kPlayingButton));
    EXPECT_TRUE(play->isVisible());
}

// --- Sliders, level bar, meters ----------------------------------------------------------------

TEST_F(ControlsTest, BalanceSliderValuesAndPressedLook) {
    // Going by the colours checked, 83 is the track, 85 the thumb and 84 the pressed track.
    QWidget* balance =
        HSliderCreate(main_.get(), numbers::kBalanceSlider, 249, 72, -100, 100, 83, 85, 4, 84);
    EXPECT_EQ(balance->geometry(), QRect(249, 72, 64, 11));
    EXPECT_EQ(HSliderSetValue(numbers::kBalanceSlider, 0), 1);
    // 0 is the middle of -100..100. The travel is 56 pixels (64 wide less the 8-pixel thumb), so 0
    // gives position 28, and the thumb covers x 28..35 with track on either side.
    EXPECT_EQ(SliderList.Find(numbers::kBalanceSlider)->Position, 28);
    EXPECT_EQ(Pixel(balance, 27, 5), ImageColour(83));
    EXPECT_EQ(Pixel(balance, 28, 5), ImageColour(85));
    EXPECT_EQ(Pixel(balance, 35, 5), ImageColour(85));
    EXPECT_EQ(Pixel(balance, 36, 5), ImageColour(83));
    HSliderSetValue(numbers::kBalanceSlider, 100);
    // 100 gives 56, the end of the travel, and -100 gives 0.
    EXPECT_EQ(SliderList.Find(numbers::kBalanceSlider)->Position, 56);
    EXPECT_EQ(HSliderGetValue(numbers::kBalanceSlider), 100);
    HSliderSetValue(numbers::kBalanceSlider, -100);
    EXPECT_EQ(SliderList.Find(numbers::kBalanceSlider)->Position, 0);
    HSliderSetValue(numbers::kBalanceSlider, 500);
    EXPECT_EQ(SliderList.Find(numbers::kBalanceSlider)->Position, 56) << "clamped to the travel";

    // A press within the last 8 pixels: pressed track with the thumb at the very end.
    QTest::mousePress(balance, Qt::LeftButton, {}, {61, 5});
    EXPECT_EQ(Pixel(balance, 55, 5), ImageColour(84));
    EXPECT_EQ(Pixel(balance, 56, 5), ImageColour(85));
    QTest::mouseRelease(balance, Qt::LeftButton, {}, {61, 5});
    // While held the thumb was drawn at the very end, 56; after the release the position is 55,
    // which reads back as 96: 55 * 200 / 56 is 196.4, taken as 196, less 100.
    EXPECT_EQ(SliderList.Find(numbers::kBalanceSlider)->Position, 55);
    EXPECT_EQ(HSliderGetValue(numbers::kBalanceSlider), 96);
    EXPECT_EQ(Pixel(balance, 54, 5), ImageColour(83));
    EXPECT_EQ(Pixel(balance, 55, 5), ImageColour(85));
    EXPECT_TRUE(HasEvent(TakeEvents(), ui::EventLeftUp, numbers::kBalanceSlider));
}

// A record is found from its control through the gadget's home: RegisterControl ties the number to
// a widget, and AttachRecord ties a record to that widget.
TEST_F(ControlsTest, AGadgetsHomeFindsTheRecordOfItsControlAndForgetsAGoneControl) {
    auto gone = std::make_unique<QWidget>();
    QWidget kept;
    MeterRecord left;
    left.Gadget = numbers::kLeftMeter;
    MeterRecord right;
    right.Gadget = numbers::kRightMeter;
    MeterRecord& leftStored = MeterList.InsertFront(left);
    MeterRecord& rightStored = MeterList.InsertFront(right);
    RegisterControl(numbers::kLeftMeter, gone.get(), GadgetKind::Image);
    AttachRecord(leftStored, gone.get());
    RegisterControl(numbers::kRightMeter, &kept, GadgetKind::Image);
    AttachRecord(rightStored, &kept);

    EXPECT_EQ(RecordOfControl<MeterRecord>(gone.get()), &leftStored);
    EXPECT_EQ(RecordOfControl<MeterRecord>(&kept), &rightStored);
    // The lookup is typed: a meter record is not returned when a slider record is asked for.
    EXPECT_EQ(RecordOfControl<SliderRecord>(&kept), nullptr) << "a record of another kind";
    EXPECT_EQ(RecordOfControl<MeterRecord>(main_.get()), nullptr) << "a control without a record";
    ASSERT_NE(HomeOf(numbers::kRightMeter), nullptr);
    // Attaching the meter record turns the home's kind from Image, the kind given at registration,
    // into Meter.
    EXPECT_EQ(HomeOf(numbers::kRightMeter)->Kind, GadgetKind::Meter);
    EXPECT_EQ(GadgetWidget(numbers::kRightMeter), &kept);

    // Destroying the widget clears its own gadget's entry and leaves the others as they were.
    gone.reset();
    EXPECT_EQ(GadgetWidget(numbers::kLeftMeter), nullptr);
    EXPECT_EQ(RecordOfControl<MeterRecord>(&kept), &rightStored) << "the other gadget is untouched";

    // A later control under the same number takes it over; the old one finds no record.
    QWidget later;
    // Registering another widget under the same number replaces the old one in the home; the old
    // widget then finds no record.
    RegisterControl(numbers::kRightMeter, &later, GadgetKind::Image);
    EXPECT_EQ(RecordOfControl<MeterRecord>(&kept), nullptr);
    EXPECT_EQ(GadgetWidget(numbers::kRightMeter), &later);

    // ResetHomes drops every control and record link.
    ResetHomes();
    EXPECT_EQ(GadgetWidget(numbers::kRightMeter), nullptr);
    EXPECT_EQ(RecordOfControl<MeterRecord>(&later), nullptr);
}

TEST_F(ControlsTest, AGadgetsTooltipLivesInItsHomeAndGoesWithIt) {
    QWidget* play = MakeButton(numbers::kPlayButton);
    // The first tooltip window is watched through a QPointer, which turns null when that window is
    // deleted.
    AddToolTip(main_.get(), numbers::kPlayButton, "first", "", 0);
    QPointer<QWidget> first = TooltipOf(numbers::kPlayButton);
    ASSERT_FALSE(first.isNull());
    AddToolTip(main_.get(), numbers::kPlayButton, "second", "Title", 0);
    EXPECT_TRUE(first.isNull()) << "a replaced tooltip window is deleted";
    QPointer<QWidget> second = TooltipOf(numbers::kPlayButton);
    EXPECT_EQ(TooltipText(numbers::kPlayButton), "second");
    EXPECT_EQ(TooltipTitle(numbers::kPlayButton), "Title");
    // Adding a tooltip leaves the control in the home as it was.
    EXPECT_EQ(HomeOf(numbers::kPlayButton)->Control, play);

    ResetHomes();
    EXPECT_TRUE(second.isNull()) << "the tooltip window goes with its home";
    EXPECT_EQ(TooltipOf(numbers::kPlayButton), nullptr);
    EXPECT_EQ(TooltipText(numbers::kPlayButton), "");
}

TEST_F(ControlsTest, EachSliderMovesItsOwnRecordUntilAnotherControlTakesItsNumber) {
    // The balance and position sliders live side by side in SliderList; a click moves only the
    // record of the slider clicked.
    QWidget* first =
        HSliderCreate(main_.get(), numbers::kBalanceSlider, 249, 72, -100, 100, 83, 85, 4, 84);
    SliderRecord* firstRecord = SliderList.Find(numbers::kBalanceSlider);
    QWidget* position =
        HSliderCreate(main_.get(), numbers::kPositionSlider, 13, 87, 0, 100, 86, 88, 4, 87);
    const SliderRecord* positionRecord = SliderList.Find(numbers::kPositionSlider);
    // Thumbs 8 wide: a press x pixels into a slider puts the thumb at x - 4.
    const auto click = [](QWidget* slider, int x) {
        QTest::mousePress(slider, Qt::LeftButton, {}, {x, 5});
        QTest::mouseRelease(slider, Qt::LeftButton, {}, {x, 5});
    };
    click(first, 20);
    // A click at 20 on the balance puts its thumb at 20 - 4 = 16.
    EXPECT_EQ(firstRecord->Position, 16);
    EXPECT_EQ(positionRecord->Position, 0);
    // A click at 30 on the position slider puts it at 26, while the balance stays at 16.
    click(position, 30);
    EXPECT_EQ(positionRecord->Position, 26);
    EXPECT_EQ(firstRecord->Position, 16);

    // Creating the balance again adds a new record, which Find now returns; the first control is
    // left without a record of its own.
    QWidget* second =
        HSliderCreate(main_.get(), numbers::kBalanceSlider, 249, 72, -100, 100, 83, 85, 4, 84);
    SliderRecord* secondRecord = SliderList.Find(numbers::kBalanceSlider);
    ASSERT_NE(secondRecord, firstRecord);
    // Clicks on the old control no longer move any record.
    click(first, 40);
    EXPECT_EQ(firstRecord->Position, 16) << "the number is no longer the first control's";
    EXPECT_EQ(secondRecord->Position, 0);
    click(second, 40);
    EXPECT_EQ(secondRecord->Position, 36);

    Reset();
    click(second, 10);  // no record any more: nothing to move, nothing to crash on
    EXPECT_EQ(SliderList.Size(), 0u);
}

TEST_F(ControlsTest, SecondCreationHidesTheFirstRecordAndUnknownGadgetsGiveZero) {
    // Creating the same number twice keeps both records, so the size is 2, but Find returns the
    // newer one, the one with maximum 10.
    HSliderCreate(main_.get(), numbers::kBalanceSlider, 249, 72, -100, 100, 83, 85, 4, 84);
    HSliderCreate(main_.get(), numbers::kBalanceSlider, 249, 72, 0, 10, 83, 85, 4, 84);
    EXPECT_EQ(SliderList.Size(), 2u);
    EXPECT_EQ(SliderList.Find(numbers::kBalanceSlider)->Maximum, 10);
    HSliderSetValue(numbers::kBalanceSlider, 10);
    EXPECT_EQ(HSliderGetValue(numbers::kBalanceSlider), 10);
    // 58 is in the tables' range but has no control: every setter, getter and paint call returns
    // 0.
    EXPECT_EQ(HSliderSetValue(kNoGadgetNumber, 1), 0);
    EXPECT_EQ(HSliderGetValue(kNoGadgetNumber), 0);
    EXPECT_EQ(VSliderSetValue(kNoGadgetNumber, 1), 0);
    EXPECT_EQ(SliderPaint(kNoGadgetNumber, 0, kPaintNormal), 0);
    EXPECT_EQ(MeterSetValue(kNoGadgetNumber, 1), 0);
    EXPECT_EQ(MeterPaint(kNoGadgetNumber), 0);
    EXPECT_EQ(LevelPaint(kNoGadgetNumber), 0);
}

TEST_F(ControlsTest, PositionSliderDragReportsADragStartAndKeepsTheRelease) {
    QWidget* position =
        HSliderCreate(main_.get(), numbers::kPositionSlider, 13, 87, 0, 100, 86, 88, 4, 87);
    // The position slider's width is 292.
    EXPECT_EQ(SliderList.Find(numbers::kPositionSlider)->Width, 292);
    HSliderSetValue(numbers::kPositionSlider, 50);
    // 50 of 0..100 over 292 pixels gives 146.
    EXPECT_EQ(SliderList.Find(numbers::kPositionSlider)->Position, 146);
    QTest::mousePress(position, Qt::LeftButton, {}, {20, 4});
    QTest::mouseMove(position, {120, 4});
    // Pressed at 20 and moved to 120, the thumb follows the pointer, at 120 - 4 = 116.
    EXPECT_EQ(SliderList.Find(numbers::kPositionSlider)->Position, 116);
    QTest::mouseMove(position, {900, 60});  // far outside: held in the confinement
    // The pointer is confined to the slider, so the thumb stops at 291 and the release reads as
    // 100.
    EXPECT_EQ(SliderList.Find(numbers::kPositionSlider)->Position, 291);
    QTest::mouseRelease(position, Qt::LeftButton, {}, {900, 60});
    const std::vector<ui::EventRecord> records = TakeEvents();
    // A drag reports a drag start as EventGadget before its left-up.
    EXPECT_TRUE(HasEvent(records, ui::EventGadget, numbers::kPositionSlider));
    EXPECT_TRUE(HasEvent(records, ui::EventLeftUp, numbers::kPositionSlider));
    EXPECT_EQ(HSliderGetValue(numbers::kPositionSlider), 100);
    // The release ends the pointer's confinement.
    EXPECT_FALSE(PointerConfined());
}

TEST_F(ControlsTest, VerticalSliderClampsAndIsCreatedOnce) {
    // The vertical slider takes a normal and a pressed colour for its track instead of a track
    // picture; its thumb is picture 108, and the flags get the vertical and colour-track bits on
    // top of the 4 passed.
    QWidget* scroll = VSliderCreate(main_.get(), numbers::kPlaylistScrollSlider, 128, 16, 7, 78,
                                    Rgb(36, 104, 130), Rgb(49, 130, 159), 0, 100, 108, 4);
    EXPECT_EQ(scroll->size(), QSize(7, 78));
    EXPECT_EQ(SliderList.Find(numbers::kPlaylistScrollSlider)->Flags,
              4 | kSliderVertical | kSliderColourTrack);
    EXPECT_EQ(Pixel(scroll, 3, 40), qRgb(36, 104, 130));
    EXPECT_EQ(Pixel(scroll, 3, 0), ImageColour(108));
    // Setting 100 puts the thumb at 66, that is 78 less the 12-pixel thumb; the value read back
    // from that position is 85, not the 100 set.
    VSliderSetValue(numbers::kPlaylistScrollSlider, 100);
    EXPECT_EQ(SliderList.Find(numbers::kPlaylistScrollSlider)->Position, 66);
    EXPECT_EQ(VSliderGetValue(numbers::kPlaylistScrollSlider), 85);
    EXPECT_EQ(Pixel(scroll, 3, 66), ImageColour(108));

    const size_t records = SliderList.Size();
    // Creating the same vertical slider again reuses its record and widget and only changes the
    // height, to 120.
    VSliderCreate(main_.get(), numbers::kPlaylistScrollSlider, 128, 16, 7, 120, 0, 0, 0, 100, 108,
                  4);
    EXPECT_EQ(SliderList.Size(), records);
    EXPECT_EQ(scroll->height(), 120);
    EXPECT_EQ(SliderList.Find(numbers::kPlaylistScrollSlider)->Height, 120);

    // While held, the whole track takes the pressed colour.
    QTest::mousePress(scroll, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(Pixel(scroll, 3, 60), qRgb(49, 130, 159)) << "pressed colour";
    QTest::mouseRelease(scroll, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(Pixel(scroll, 3, 60), qRgb(36, 104, 130));
}

// Dragged as far down as the pointer goes, the slider reads what VSliderDragEndValue says, for
// each height; setting the maximum reads back at least as much.
TEST_F(ControlsTest, VerticalSliderDraggedToItsEndReadsItsDragEndValue) {
    struct Case {
        int height, endValue;
    };
    // Thumb 12 pixels: the end of the drag lies at height - 13 (65 of 78, 107 of 120).
    const Case cases[] = {{78, 83}, {120, 89}};
    for (const Case& c : cases) {
        QWidget* scroll =
            VSliderCreate(main_.get(), numbers::kPlaylistScrollSlider, 128, 16, 7, c.height,
                          Rgb(36, 104, 130), Rgb(49, 130, 159), 0, 100, 108, 4);
        VSliderSetValue(numbers::kPlaylistScrollSlider, 0);
        EXPECT_EQ(VSliderDragEndValue(numbers::kPlaylistScrollSlider), c.endValue) << c.height;
        // Pressed near the top and dragged 40 pixels below the bottom, so the drag ends at its
        // lowest point.
        QTest::mousePress(scroll, Qt::LeftButton, {}, {3, 6});
        QTest::mouseMove(scroll, {3, c.height + 40});
        QTest::mouseRelease(scroll, Qt::LeftButton, {}, {3, c.height + 40});
        EXPECT_EQ(VSliderGetValue(numbers::kPlaylistScrollSlider), c.endValue) << c.height;
        // Setting the maximum by code reads back at least the drag-end value, so code can move the
        // slider as far as a drag can or further.
        VSliderSetValue(numbers::kPlaylistScrollSlider, 100);
        EXPECT_GE(VSliderGetValue(numbers::kPlaylistScrollSlider), c.endValue) << c.height;
    }
    EXPECT_EQ(VSliderDragEndValue(kNoGadgetNumber), 0);
}

TEST_F(ControlsTest, LevelBarClicksAndValues) {
    // Going by the rows checked, 81 is the empty part and 82 the filled part of the 20 x 29 bar.
    QWidget* volume = LevelCreate(main_.get(), numbers::kVolumeBar, 13, 28, 0, 100, 81, 82, 8, 0);
    EXPECT_EQ(volume->geometry(), QRect(13, 28, 20, 29));
    // 50 over the 28 steps between the 29 rows gives level 14: row 14 and the rows above it show
    // picture 81, the rows below it 82.
    LevelSetValue(numbers::kVolumeBar, 50);
    EXPECT_EQ(LevelList.Find(numbers::kVolumeBar)->Level, 14);
    EXPECT_EQ(Pixel(volume, 5, 14), ImageColour(81));
    EXPECT_EQ(Pixel(volume, 5, 15), ImageColour(82));
    struct Case {
        int row, value;
    };
    // A click on the top row gives 100; a click on the bottom row gives 3, not 0.
    for (const Case& c : {Case{0, 100}, Case{28, 3}}) {
        QTest::mousePress(volume, Qt::LeftButton, {}, {5, c.row});
        QTest::mouseRelease(volume, Qt::LeftButton, {}, {5, c.row});
        EXPECT_EQ(LevelGetValue(numbers::kVolumeBar), c.value) << c.row;
    }
    // The releases are reported under 25, which this check takes to be the volume bar's number.
    EXPECT_TRUE(HasEvent(TakeEvents(), ui::EventLeftUp, 25));
    // 99 has no level bar, so both calls return 0.
    EXPECT_EQ(LevelSetValue(99, 10), 0);
    EXPECT_EQ(LevelGetValue(99), 0);
}

// The bar has 29 rows for 0..100 and the balance 56 pixels for -100..100: most values fall
// between two pixels, and still read back as set.
TEST_F(ControlsTest, ValuesSetReadBackExactlyWhateverThePixels) {
    LevelCreate(main_.get(), numbers::kVolumeBar, 13, 28, 0, 100, 81, 82, 8, 0);
    HSliderCreate(main_.get(), numbers::kBalanceSlider, 249, 72, -100, 100, 83, 85, 4, 84);
    for (int value = 0; value <= 100; ++value) {
        LevelSetValue(numbers::kVolumeBar, value);
        EXPECT_EQ(LevelGetValue(numbers::kVolumeBar), value);
    }
    for (int value = -100; value <= 100; ++value) {
        HSliderSetValue(numbers::kBalanceSlider, value);
        EXPECT_EQ(HSliderGetValue(numbers::kBalanceSlider), value);
    }
    struct Case {
        int set, read;
    };
    // Out-of-range values clamp to the ends: 500 to 100 and -500 to -100 on the balance, 130 to
    // 100 and -5 to 0 on the volume bar.
    for (const Case& c : {Case{500, 100}, Case{-500, -100}}) {
        HSliderSetValue(numbers::kBalanceSlider, c.set);
        EXPECT_EQ(HSliderGetValue(numbers::kBalanceSlider), c.read) << c.set;
    }
    for (const Case& c : {Case{130, 100}, Case{-5, 0}}) {
        LevelSetValue(numbers::kVolumeBar, c.set);
        EXPECT_EQ(LevelGetValue(numbers::kVolumeBar), c.read) << c.set;
    }
}

TEST_F(ControlsTest, MetersFillOutwardsFromTheMiddle) {
    // The left meter, given kMeterFromRight, fills from its right end, the middle of the pair,
    // towards the left; the right meter fills from its left end. Both are checked over 99 pixels.
    QWidget* left =
        MeterCreate(main_.get(), numbers::kLeftMeter, 35, 72, 0, 100, 91, 92, kMeterFromRight);
    QWidget* right =
        MeterCreate(main_.get(), numbers::kRightMeter, 148, 72, 0, 100, 93, 94, kMeterFromLeft);
    MeterSetValue(numbers::kLeftMeter, 0);
    for (int x = 0; x < 99; ++x) ASSERT_EQ(Pixel(left, x, 5), ImageColour(91)) << x;
    MeterSetValue(numbers::kLeftMeter, 100);
    for (int x = 0; x < 99; ++x) ASSERT_EQ(Pixel(left, x, 5), ImageColour(92)) << x;
    // Level 50 fills pixels 0..49 with picture 94; from 50 on the empty picture 93 shows.
    MeterSetValue(numbers::kRightMeter, 50);
    EXPECT_EQ(MeterList.Find(numbers::kRightMeter)->Level, 50);
    EXPECT_EQ(Pixel(right, 49, 5), ImageColour(94));
    EXPECT_EQ(Pixel(right, 50, 5), ImageColour(93));
    // The left meter at 30 fills its rightmost 30 pixels, 69..98, and pixel 68 stays empty.
    MeterSetValue(numbers::kLeftMeter, 30);
    EXPECT_EQ(Pixel(left, 98 - 30, 5), ImageColour(91));
    EXPECT_EQ(Pixel(left, 99 - 30, 5), ImageColour(92));
    // Levels clamp to 0..99, the meter's pixel width, not to the 0..100 range given at creation.
    MeterSetValue(numbers::kLeftMeter, 500);
    EXPECT_EQ(MeterList.Find(numbers::kLeftMeter)->Level, 99);
    MeterSetValue(numbers::kLeftMeter, -20);
    EXPECT_EQ(MeterList.Find(numbers::kLeftMeter)->Level, 0);
}

TEST_F(ControlsTest, WheelAndMouseOverTests) {
    QWidget* volume = LevelCreate(main_.get(), numbers::kVolumeBar, 13, 28, 0, 100, 81, 82, 8, 0);
    // MouseOverGadget is checked against the real cursor, moved with QCursor::setPos in global
    // coordinates.
    const QPoint topLeft = volume->mapToGlobal(QPoint(0, 0));
    struct Case {
        QPoint at;
        int over;
    };
    // Both corners count, (20, 29) included, although the bar is 20 by 29; one pixel further right
    // or one to the left of the bar does not.
    for (const Case& c : {Case{topLeft, 1}, Case{topLeft + QPoint(20, 29), 1},
                          Case{topLeft + QPoint(21, 10), 0}, Case{topLeft - QPoint(1, 0), 0}}) {
        QCursor::setPos(c.at);
        EXPECT_EQ(MouseOverGadget(numbers::kVolumeBar), c.over) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(MouseOverGadget(kNoGadgetNumber), 0);

    // -240 in eighths of a degree is two notches of 120 downward; the control queues an
    // EventWheel, and WheelNotches gives 2.
    QWheelEvent wheel(QPointF(5, 5), volume->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(volume, &wheel);
    ASSERT_EQ(ui::WindowEvent(), ui::EventWheel);
    EXPECT_EQ(WheelNotches(), 2);
}

// --- LED labels, text strips, links -----------------------------------------------------------

TEST_F(ControlsTest, LedLabelsKeepTheirCreationSize) {
    // Ids are handed out in creation order from 0. Each label's geometry is fixed at creation and
    // kept whatever text is set later.
    const int elapsed = LedLabelCreate(main_.get(), 42, 25, 13, 6, 19, 110, "0:00:00", 2);
    const int length = LedLabelCreate(main_.get(), 123, 33, 8, 5, 11, 111, "0:00:00", 2);
    EXPECT_EQ(elapsed, 0);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(LedLabelWindow(0)->geometry(), QRect(42, 25, 71, 19));
    EXPECT_EQ(LedLabelWindow(1)->geometry(), QRect(123, 33, 44, 11));
    EXPECT_EQ(LedLabelImage(0).pixel(0, 0), ImageColour(110));
    // An empty text paints black over the picture and leaves the size unchanged.
    LedLabelSetText(0, "");
    EXPECT_EQ(LedLabelImage(0).pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(LedLabelWindow(0)->size(), QSize(71, 19));
    LedLabelSetText(0, "12:34:56");
    EXPECT_EQ(LedLabelWindow(0)->size(), QSize(71, 19));
    // Unknown ids give no window, and setting their text does nothing.
    EXPECT_EQ(LedLabelWindow(7), nullptr);
    LedLabelSetText(7, "1");  // unknown id: nothing
}

TEST_F(ControlsTest, TextStripsKeepWidthShortenAndCentre) {
    QWidget* title = TextStripCreate(main_.get(), numbers::kTitleStrip, 41, 55, 0, " ", 90, 0,
                                     Rgb(255, 255, 255), 0, 1, -2, 0, 0);
    EXPECT_EQ(title->size(), QSize(133, 11)) << "width 0 keeps the background's width";
    TextStripSetText(numbers::kTitleStrip, "Title");
    EXPECT_EQ(TextStripShownText(numbers::kTitleStrip), "Title");

    QWidget* video = TextStripCreate(main_.get(), numbers::kVideoTitleStrip, 40, 0, 50, "video", 10,
                                     0, Rgb(255, 255, 255), 11, 0, 1, Rgb(23, 78, 100), 11);
    // The control takes the size of its first picture, the 1-pixel background; the video
    // window's layout then sizes it before setting the text.
    EXPECT_EQ(video->size(), QSize(1, 17));
    video->resize(50, 17);
    TextStripSetText(numbers::kVideoTitleStrip, "video");
    EXPECT_EQ(video->size(), QSize(50, 17));
    EXPECT_EQ(Pixel(video, 0, 8), ImageColour(11)) << "left end cap";
    EXPECT_EQ(Pixel(video, 49, 8), ImageColour(11)) << "right end cap";
    // A text too wide for the strip is cut and ends in " ..."; its start is kept.
    TextStripSetText(numbers::kVideoTitleStrip, "A rather long title of a video that cannot fit");
    const QString shown = TextStripShownText(numbers::kVideoTitleStrip);
    EXPECT_TRUE(shown.endsWith(" ...")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("A")) << shown.toStdString();

    // The video layout widens the strip; the next text is measured against the new width.
    video->resize(300, 17);
    TextStripSetText(numbers::kVideoTitleStrip, "ab");
    EXPECT_EQ(TextStripShownText(numbers::kVideoTitleStrip), "ab");
    EXPECT_EQ(video->width(), 300);
    EXPECT_EQ(Pixel(video, 299, 8), ImageColour(11));
    EXPECT_EQ(TextStripSetText(kNoGadgetNumber, "x"), 0);
}

TEST_F(ControlsTest, ImageLinkOpensOnEveryReleaseAndShowsTheHand) {
    std::vector<std::string> opened;
    // The link opener is replaced so that opening an address is recorded instead of being handed
    // to the system.
    SetLinkOpener([&](const std::string& address) { opened.push_back(address); });
    // The target comes from the hyperlink table, which LoadSkinLayout filled in SetUp from the
    // address it was given.
    QWidget* link = ImageLinkCreate(main_.get(), numbers::kMakerLink, 194, 17,
                                    hyperlinks[numbers::kMakerLink].Target, 23, 5, 0);
    EXPECT_EQ(link->geometry(), QRect(194, 17, 51, 51));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(link, {10, 10});
    EXPECT_TRUE(opened.empty());
    QTest::mouseClick(link, Qt::LeftButton, {}, {10, 10});
    QTest::mouseClick(link, Qt::LeftButton, {}, {12, 10});
    // Each release over the picture opens the link again; hovering alone opens nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://site.test/", "http://site.test/"}));
    // Pressed on the picture, released off it (on each side): taken back, nothing opens.
    for (const QPoint away : {QPoint(60, 10), QPoint(-5, 10), QPoint(10, 51), QPoint(10, -1)}) {
        QTest::mousePress(link, Qt::LeftButton, {}, {10, 10});
        QTest::mouseMove(link, away);
        QTest::mouseRelease(link, Qt::LeftButton, {}, away);
        EXPECT_EQ(opened.size(), 2u) << away.x() << "," << away.y();
    }
    EXPECT_EQ(GadgetWidget(numbers::kMakerLink)->window(), main_.get());
    EXPECT_EQ(LinkList.Find(numbers::kMakerLink)->Extra, 0);
}

// --- Tooltips ----------------------------------------------------------------------------------

TEST_F(ControlsTest, SkinTooltipsAreFramedByBlanksAndBelongToTheMainWindow) {
    // A second window is registered so that a button can be made in it; it is unregistered at the
    // end of the test.
    QWidget playlist(nullptr, Qt::Window);
    ui::RegisterWindow(numbers::kPlaylistWindow, &playlist);
    struct Case {
        int gadget;
        QWidget* window;
        const char* text;
        const char* tip;
    };
    const Case cases[] = {{numbers::kPlayButton, main_.get(), "Play", " Play "},
                          {numbers::kPlaylistHideButton, &playlist, "Hide playlist window",
                           " Hide playlist window "}};
    for (const Case& c : cases) {
        const ImageButtonRecord& row = ImageButtonTable[c.gadget];
        SkinButtonCreate(c.window, c.gadget, row.X, row.Y, row.NormalImage, row.HoverImage,
                         row.PressedImage);
        SetSkinTooltip(c.gadget, c.text);
        QWidget* tip = TooltipOf(c.gadget);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(TooltipText(c.gadget), c.tip);
        // Every skin tooltip is parented to the main window, even for a button in the playlist
        // window, with fixed colours, a width of 200 at most and a 9-point Arial font.
        EXPECT_EQ(tip->parentWidget(), main_.get()) << c.gadget;
        EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(55, 126, 150));
        EXPECT_EQ(tip->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        EXPECT_EQ(tip->maximumWidth(), 200);
        EXPECT_EQ(tip->font().pointSize(), 9);
        EXPECT_EQ(tip->font().family(), ResolveFontFamily("Arial"));
    }
    QWidget* play = gadgets::GadgetWidget(numbers::kPlayButton);
    // A ToolTip help event shows the tooltip; a press on the button hides it again.
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), play->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(play, &help);
    EXPECT_TRUE(TooltipOf(numbers::kPlayButton)->isVisible());
    QTest::mousePress(play, Qt::LeftButton, {}, {3, 3});
    EXPECT_FALSE(TooltipOf(numbers::kPlayButton)->isVisible());
    QTest::mouseRelease(play, Qt::LeftButton, {}, {3, 3});
    ui::UnregisterWindow(numbers::kPlaylistWindow);
}

TEST_F(ControlsTest, EmptyTooltipStillAttachesAndReportsNoTooltip) {
    std::vector<std::string> errors;
    // The reporter collects the error texts so they can be counted.
    SetGadgetErrorReporter([&](const std::string& text) { errors.push_back(text); });
    MakeButton(numbers::kExitButton);
    SetSkinTooltip(numbers::kExitButton, "");
    EXPECT_EQ(errors, std::vector<std::string>{"no tooltip"});
    // An empty text is still framed, giving two blanks, and the tooltip is attached anyway.
    EXPECT_EQ(TooltipText(numbers::kExitButton), "  ");
    SetSkinTooltip(numbers::kExitButton, "Exit");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(TooltipText(numbers::kExitButton), " Exit ");
}

TEST_F(ControlsTest, BalloonTooltipHasTitleAndInformationIcon) {
    // With 1 as the last argument the tooltip is a balloon: parented to the control given, 180
    // wide at most, with an icon label and a title.
    QWidget* save = MakeButton(numbers::kSetupButton);
    AddToolTip(save, numbers::kSetupButton, "Save settings and quit Vesk Settings Center",
               "Save settings", 1);
    EXPECT_EQ(TooltipText(numbers::kSetupButton), "Save settings and quit Vesk Settings Center");
    EXPECT_EQ(TooltipTitle(numbers::kSetupButton), "Save settings");
    EXPECT_EQ(TooltipOf(numbers::kSetupButton)->parentWidget(), save);
    EXPECT_EQ(TooltipOf(numbers::kSetupButton)->maximumWidth(), 180);
    const auto labels = TooltipOf(numbers::kSetupButton)->findChildren<QLabel*>();
    const bool hasIcon = std::any_of(labels.begin(), labels.end(),
                                     [](QLabel* l) { return !l->pixmap().isNull(); });
    EXPECT_TRUE(hasIcon);
    // A balloon given an empty title keeps it empty.
    AddToolTip(save, numbers::kMinimizeLeftButton, "Plain", "", 1);
    EXPECT_EQ(TooltipTitle(numbers::kMinimizeLeftButton), "");
}

// --- GIF area and animation clips -----------------------------------------------------------

TEST_F(ControlsTest, GifAreaLoadsStoppedAndPlaysSized) {
    // The GIF area is number 27 at (42, 25), 62 x 19; GifAreaMovie is then asked with
    // kGreetingGifArea, which this test takes to be the same number.
    QWidget* area = GifAreaCreate(main_.get(), 27, 42, 25, 62, 19, 0);
    EXPECT_EQ(area->geometry(), QRect(42, 25, 62, 19));
    EXPECT_EQ(GifAreaPlay(27), 0) << "nothing loaded";
    // A loaded movie stays stopped on frame 0 until GifAreaPlay starts it, scaled to the area.
    ASSERT_EQ(GifAreaLoad(27, VESK_FIXTURES_DIR "/gadgets/two_frames.gif"), 1);
    QMovie* movie = GifAreaMovie(numbers::kGreetingGifArea);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->state(), QMovie::NotRunning);
    EXPECT_EQ(movie->currentFrameNumber(), 0);
    EXPECT_EQ(movie->frameCount(), 2);
    EXPECT_EQ(GifAreaPlay(27), 1);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(movie->scaledSize(), QSize(62, 19));
    EXPECT_EQ(static_cast<QLabel*>(area)->movie(), movie);

    // A failed load drops the movie loaded before, so playing returns 0 again.
    EXPECT_EQ(GifAreaLoad(27, "/nonexistent/helloan.gif"), 0);
    EXPECT_EQ(GifAreaMovie(numbers::kGreetingGifArea), nullptr);
    // 688 bytes claiming a 16190 x 2052 canvas: each frame would take seconds and 127 MiB.
    EXPECT_EQ(GifAreaLoad(27, VESK_FIXTURES_DIR "/gadgets/huge-canvas.gif"), 0);
    EXPECT_EQ(GifAreaMovie(numbers::kGreetingGifArea), nullptr);
    EXPECT_EQ(GifAreaPlay(27), 0);
    // 99 has no GIF area.
    EXPECT_EQ(GifAreaPlay(99), 0);
}

// Builds a clip of 11 x 12 black frames, each with one pixel at (5, 5) whose red part is 10 times
// the frame's one-based index, so that the frames can be told apart.
ClipFrames MakeClip(int frames, int frameMs) {
    ClipFrames clip;
    clip.frameMs = frameMs;
    for (int i = 0; i < frames; ++i) {
        QImage frame(11, 12, QImage::Format_RGB888);
        frame.fill(qRgb(0, 0, 0));  // background colour: the first pixel
        frame.setPixel(5, 5, qRgb(10 * (i + 1), 200, 0));
        clip.frames.push_back(frame);
    }
    return clip;
}

TEST_F(ControlsTest, AnimationPlaysClipsByNumberAndStaysEmptyForMissingOnes) {
    // Only clips 150 and 151 exist: one 250 ms frame, and three 20 ms frames.
    SetClipSource([](int clip) -> std::optional<ClipFrames> {
        if (clip == 150) return MakeClip(1, 250);
        if (clip == 151) return MakeClip(3, 20);
        return std::nullopt;
    });
    AnimationCreate(main_.get(), numbers::kRepeatToggle, 177, 23, 11, 12);
    // 153 has no clip, so nothing plays.
    EXPECT_EQ(AnimationPlayClip(numbers::kRepeatToggle, 154 - 1), 0);
    EXPECT_EQ(AnimationPlayClip(numbers::kRepeatToggle, 150), 1);
    EXPECT_EQ(AnimationClip(numbers::kRepeatToggle), 150);
    EXPECT_EQ(AnimationPlayClip(numbers::kRepeatToggle, 153), 0);
    EXPECT_EQ(AnimationClip(numbers::kRepeatToggle), 0)
        << "a missing clip leaves the control empty";
    EXPECT_EQ(AnimationPlayClip(numbers::kRepeatToggle, 151), 1);
    // Preparing the frames makes the background colour, read from the first pixel, transparent,
    // while other pixels keep their colour; frame 1's marker has red 20.
    const std::vector<QImage>& frames = PreparedClipFrames(151);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(qAlpha(frames[0].pixel(0, 0)), 0) << "background shows the window behind";
    EXPECT_EQ(frames[1].pixel(5, 5), qRgb(20, 200, 0));
    // The clip loops: the frame index moves on and wraps.
    bool advanced = false;
    // Polls for up to 5 s in 10 ms waits; with 20 ms frames the index should have left 0 long
    // before.
    for (int i = 0; i < 500 && !advanced; ++i) {
        QTest::qWait(10);
        advanced = AnimationFrame(numbers::kRepeatToggle) != 0;
    }
    EXPECT_TRUE(advanced);
    EXPECT_EQ(AnimationPlayClip(numbers::kShuffleToggle, 150), 0) << "no such control";
}

// Runs the event loop for `ms` without any pass of the player's loop.
void OnlyTimersFor(int ms) {
    // Waits in 5 ms steps with the event loop running, so only timers fire in between.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QTest::qWait(5);
}

TEST_F(ControlsTest, LoopPassesAdvanceTheFramesInOrderAndKeepTheTimersQuiet) {
    constexpr int kFrameMs = 60;
    constexpr int kFrames = 4;
    // Only clip 151 exists: four frames of 60 ms each.
    SetClipSource([](int clip) -> std::optional<ClipFrames> {
        return clip == 151 ? std::optional(MakeClip(kFrames, kFrameMs)) : std::nullopt;
    });
    AnimationCreate(main_.get(), numbers::kRepeatToggle, 177, 23, 11, 12);
    ASSERT_EQ(AnimationPlayClip(numbers::kRepeatToggle, 151), 1);

    // A pass that expects the next one within a second: the frame falls due meanwhile, yet
    // the control's timer does not show it; the next pass does, one frame, the next in turn.
    AdvanceAnimationFrames(1000);
    OnlyTimersFor(3 * kFrameMs);
    EXPECT_EQ(AnimationFrame(numbers::kRepeatToggle), 0) << "the timer woke between passes";
    // Five steps, so the index wraps once: 1, 2, 3, 0, 1. A pass made before the frame is due may
    // not advance it, so one more pass follows after a full frame time; either way the index must
    // land exactly on the next frame.
    for (int expected = 1; expected <= kFrames + 1; ++expected) {
        OnlyTimersFor(kFrameMs / 2);
        AdvanceAnimationFrames(1000);
        if (AnimationFrame(numbers::kRepeatToggle) != expected % kFrames) {
            OnlyTimersFor(kFrameMs);
            AdvanceAnimationFrames(1000);
        }
        EXPECT_EQ(AnimationFrame(numbers::kRepeatToggle), expected % kFrames)
            << "frames skipped or repeated";
    }

    // Without passes the control's own timer takes over shortly after the missed one.
    AdvanceAnimationFrames(10);
    const int before = AnimationFrame(numbers::kRepeatToggle);
    OnlyTimersFor(10 + 3 * kFrameMs);
    EXPECT_NE(AnimationFrame(numbers::kRepeatToggle), before) << "the timer did not take over";
}

}  // namespace
