// Geometry and value rules of the skin controls, without any window.
#include <gtest/gtest.h>

#include <QPainter>
#include <map>

#include "core/GadgetNumbers.h"
#include "gadgets/ledlabels.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/sthyperlinks.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "gadgets/windows.h"

using namespace gadgets;

namespace {

// Solid picture of one colour in 32-bit RGB, used for tracks, thumbs and frame pieces.
QImage Filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Column x of `image` holds the value x (in blue) so copies can be traced back.
QImage ColumnCoded(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    // Green holds the row y. qRgb keeps only the low 8 bits of each channel, so a pixel's position
    // is recoverable only below 256, which every picture here stays within.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(0, y, x));
    }
    return image;
}

// InsertFront puts each new record before the older ones, and Find returns the first match from
// the front. The newest record with a gadget number therefore hides older ones. The reference
// InsertFront returns stays valid across later inserts. None of the three records has gadget 0, so
// Find(0) gives null.
TEST(RecordListTest, FrontInsertionAndFirstMatch) {
    RecordList<MeterRecord> list;
    EXPECT_EQ(list.Find(numbers::kLeftMeter), nullptr);
    MeterRecord first;
    first.Gadget = numbers::kLeftMeter;
    first.Level = 1;
    MeterRecord other;
    other.Gadget = numbers::kRightMeter;
    MeterRecord second = first;
    second.Level = 2;
    MeterRecord* firstStored = &list.InsertFront(first);
    list.InsertFront(other);
    list.InsertFront(second);
    ASSERT_NE(list.Find(numbers::kLeftMeter), nullptr);
    EXPECT_EQ(list.Find(numbers::kLeftMeter)->Level, 2) << "the newer record hides the older one";
    EXPECT_EQ(list.Find(numbers::kRightMeter)->Gadget, numbers::kRightMeter);
    EXPECT_EQ(firstStored->Level, 1) << "records stay where they are";
    EXPECT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Find(0), nullptr);
}

// Shared by both mapping tests. value is a scale value for ValueToPixels and a pixel offset for
// PixelsToValue.
struct MappingCase {
    int value, pixels, min, max, expected;
};

TEST(ScaleMappingTest, ValueToPixels) {
    // Each case matches (value - min) * pixels / (max - min) before rounding. For example, (0 -
    // -100) * 56 / 200 = 28, and (-110 - -100) * 56 / 200 = -2.8. A value outside the range is not
    // clamped, and a range with min equal to max gives 0.
    const MappingCase cases[] = {
        {50, 300, 0, 100, 150},   {0, 300, 0, 100, 0},     {-100, 64, -100, 100, 0},
        {0, 56, -100, 100, 28},   {100, 56, -100, 100, 56}, {-100, 56, -100, 100, 0},
        {50, 292, 0, 100, 146},   {100, 78, 0, 100, 78},    {50, 29, 0, 100, 14},  // 14.5 to even
        {50, 99, 0, 100, 50},     // 49.5 to even
        {1, 99, 0, 100, 0},       // 0.99 is below 1
        {2, 29, 0, 100, 0},       // 0.58: 0.5 <= r < 1 gives 0, not 1
        {5, 29, 0, 100, 1},       // 1.45
        {7, 50, 0, 100, 4},       // 3.5 to even
        {9, 50, 0, 100, 4},       // 4.5 to even
        {-110, 56, -100, 100, -3},  // below the range: -2.8
        {3, 5, 3, 3, 0},          // empty range
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(ValueToPixels(c.value, c.pixels, c.min, c.max), c.expected)
            << c.value << " over " << c.pixels << " px, " << c.min << ".." << c.max;
    }
}

TEST(ScaleMappingTest, PixelsToValue) {
    // Each case matches min + value * (max - min) / pixels before rounding. For example, 55 of 56
    // over -100..100 is -100 + 196.4, giving 96, and 66 of 78 over 0..100 is 84.6, giving 85.
    // Results less than 1 above min come out as min (2 of 300 is 0.67 yet gives 0). No pixels, or
    // an empty range, gives min.
    const MappingCase cases[] = {
        {150, 300, 0, 100, 50}, {1, 300, 0, 100, 0},    {2, 300, 0, 100, 0},
        {28, 56, -100, 100, 0}, {55, 56, -100, 100, 96}, {56, 56, -100, 100, 100},
        {0, 56, -100, 100, -100}, {1, 292, 0, 100, 0},  {2, 292, 0, 100, 0},
        {66, 78, 0, 100, 85},   {1, 29, 0, 100, 3},      {29, 29, 0, 100, 100},
        {14, 29, 0, 100, 48},   {0, 0, 0, 100, 0},       {4, 10, 7, 7, 7},
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(PixelsToValue(c.value, c.pixels, c.min, c.max), c.expected)
            << c.value << " of " << c.pixels << " px, " << c.min << ".." << c.max;
    }
}

TEST(MouseTest, WheelNotches) {
    // One notch per 120 units with the sign flipped: +120 is -1 and -240 is 2. Partial notches
    // such as 60 and -119 drop to 0 instead of rounding.
    const std::pair<int, int> cases[] = {{120, -1}, {-240, 2}, {60, 0}, {-60, 0},
                                         {360, -3}, {-119, 0}, {0, 0}};
    for (auto [delta, notches] : cases) EXPECT_EQ(WheelNotchesOf(delta), notches) << delta;
}

TEST(MouseTest, RectangleTestsIncludeTheRightEdgesOnlyWhenInclusive) {
    // The fields are left, top, right, bottom. InsideInclusive also accepts x == right and y ==
    // bottom, and InsideExclusive rejects them. Both accept the left and top edges and reject
    // anything one pixel further out.
    const WindowRect rect{10, 20, 30, 40};  // 20 x 20 at (10, 20)
    struct Case {
        QPoint point;
        bool inclusive, exclusive;
    };
    const Case cases[] = {
        {{10, 20}, true, true},   {{29, 39}, true, true},  {{30, 40}, true, false},
        {{30, 25}, true, false},  {{15, 40}, true, false}, {{9, 25}, false, false},
        {{31, 25}, false, false}, {{15, 41}, false, false}, {{15, 19}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InsideInclusive(rect, c.point), c.inclusive) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(InsideExclusive(rect, c.point), c.exclusive) << c.point.x() << "," << c.point.y();
    }
}

TEST(MouseTest, ConfinementClampsEveryReadPoint) {
    // Confinement is process-wide. Every later ConfinedPoint clamps x into 100..155 and y into
    // 50..60, one less than right and bottom.
    ConfinePointer({100, 50, 156, 61});
    EXPECT_EQ(ConfinedPoint({90, 40}), QPoint(100, 50));
    EXPECT_EQ(ConfinedPoint({300, 70}), QPoint(155, 60));  // right and bottom exclusive
    EXPECT_EQ(ConfinedPoint({120, 55}), QPoint(120, 55));
    // Released again so other tests, which read points through ConfinedPoint, get them back
    // unchanged.
    ReleasePointerConfinement();
    EXPECT_EQ(ConfinedPoint({300, 70}), QPoint(300, 70));
}

TEST(OpaqueImageTest, AlphaPlaysNoPart) {
    QImage translucent(2, 1, QImage::Format_ARGB32);
    // Alpha 0 must not wipe the colour channels. The result keeps 200, 100, 50 as they were, so
    // colours are neither premultiplied nor blended.
    translucent.setPixel(0, 0, qRgba(200, 100, 50, 0));
    translucent.setPixel(1, 0, qRgba(10, 20, 30, 128));
    const QImage opaque = OpaqueImage(translucent);
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(opaque.pixel(0, 0), qRgb(200, 100, 50));
    EXPECT_EQ(opaque.pixel(1, 0), qRgb(10, 20, 30));
}

// A picture used once (a window's composed background) is decoded without joining the cache;
// one already cached is handed out as it is.
TEST(GadgetImageTest, UncachedPicturesAreDecodedEachTimeAndNeverKept) {
    // Counts how often the installed source is asked for each picture number.
    std::map<int, int> decodes;
    // The source returns ARGB pixels with alpha 0, so the expected RGB32 result also shows the
    // opaque conversion being applied.
    SetGadgetImageSource([&decodes](int n) {
        ++decodes[n];
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(qRgba(n, 40, 60, 0));
        return image;
    });
    const QImage first = GadgetImageUncached(5);
    const QImage second = GadgetImageUncached(5);
    EXPECT_EQ(decodes[5], 2) << "not kept";
    EXPECT_EQ(first.format(), QImage::Format_RGB32);
    EXPECT_EQ(first.pixel(2, 1), qRgb(5, 40, 60)) << "opaque, as GadgetImage gives it";
    // GadgetImage decodes once more (the third decode) and keeps the result. From then on,
    // GadgetImageUncached(5) returns that cached picture without decoding.
    EXPECT_EQ(first, GadgetImage(5));
    EXPECT_EQ(decodes[5], 3);
    EXPECT_EQ(GadgetImageUncached(5), GadgetImage(5));
    EXPECT_EQ(decodes[5], 3) << "the cached picture is used";
    // Picture number 0 is never passed to the source and gives a null picture.
    EXPECT_TRUE(GadgetImageUncached(0).isNull());
    EXPECT_EQ(decodes.count(0), 0u);
    // The lambda holds a reference to the local map, so the source is cleared before the map goes
    // out of scope.
    SetGadgetImageSource({});
}

// --- Sliders, level bar, meters ---------------------------------------------------------------

TEST(SliderComposeTest, ThumbDrawnAlongTheAxis) {
    // ComposeSlider keeps the track's size and draws the thumb with its leading edge at the
    // position. An 8-pixel thumb at 28 covers columns 28 to 35, leaving 27 and 36 as track.
    const QImage track = Filled(64, 11, qRgb(0, 0, 255));
    const QImage thumb = Filled(8, 11, qRgb(255, 0, 0));
    const QImage h = ComposeSlider(track, thumb, 28, true);
    EXPECT_EQ(h.size(), QSize(64, 11));
    EXPECT_EQ(h.pixel(27, 5), qRgb(0, 0, 255));
    EXPECT_EQ(h.pixel(28, 5), qRgb(255, 0, 0));
    EXPECT_EQ(h.pixel(35, 10), qRgb(255, 0, 0));
    EXPECT_EQ(h.pixel(36, 0), qRgb(0, 0, 255));

    // ColourBox makes a plain track from a packed colour, as slider 40 uses. Vertically, the
    // 12-pixel thumb at 66 covers rows 66 to 77, the last row of the 78-pixel track.
    const QImage box = ColourBox(7, 78, 0x826824);  // RGB(36,104,130)
    EXPECT_EQ(box.pixel(3, 3), qRgb(36, 104, 130));
    const QImage v = ComposeSlider(box, Filled(7, 12, qRgb(255, 255, 0)), 66, false);
    EXPECT_EQ(v.pixel(3, 65), qRgb(36, 104, 130));
    EXPECT_EQ(v.pixel(3, 66), qRgb(255, 255, 0));
    EXPECT_EQ(v.pixel(3, 77), qRgb(255, 255, 0));
}

TEST(SliderPressTest, PressPositionRules) {
    struct Case {
        int offset, expected;
    };
    // Balance slider: travel 56, thumb 8.
    for (const Case& c : {Case{-4, 0}, Case{0, 0}, Case{20, 20}, Case{48, 48}, Case{49, 56},
                          Case{55, 56}, Case{59, 56}}) {
        // Offsets below 0 clamp to 0, and offsets up to 48 (56 - 8) are kept. From 49 on, the
        // thumb snaps to 56, the full travel.
        EXPECT_EQ(HSliderPressPosition(c.offset, 56, 8), c.expected) << c.offset;
    }
    // Vertical slider 40: height 78, thumb 12.
    for (const Case& c : {Case{-6, 0}, Case{30, 30}, Case{66, 66}, Case{70, 66}}) {
        // The vertical rule only clamps, into 0 to 66 (78 - 12), with no snap inside the last
        // thumb height.
        EXPECT_EQ(VSliderPressPosition(c.offset, 78, 12), c.expected) << c.offset;
    }
}

// Runs a slider procedure as the control would: every paint hands a picture to the control,
// which is a set-image message passing through the same procedure with the pointer read then.
struct SliderHarness {
    // The record the procedure reads and updates; tests inspect its Position, Dragging and drag
    // origins afterwards.
    SliderRecord slider;
    WindowRect rect;
    QPoint pointer;
    // One entry per paint request, in order. Tests compare the first entry for the press and the
    // last for the release.
    std::vector<std::pair<int, int>> paints;  // position, mode
    bool horizontal = true;

    // The pointer is stored first and read through ConfinedPoint at dispatch. Once a press
    // confines the pointer, every later message sees a clamped point, including the nested
    // set-image pass.
    void Send(ProcMessage message, QPoint at) {
        pointer = at;
        Dispatch(message);
    }

    void Dispatch(ProcMessage message) {
        // Each paint request is recorded, then answered at once with a nested SetImage dispatch;
        // that pass is where the stored position is written. The procedure must not ask for
        // another paint on SetImage, or this recursion would not end.
        const PaintRequest paint = [this](int position, int mode) {
            paints.emplace_back(position, mode);
            Dispatch(ProcMessage::SetImage);
        };
        if (horizontal) {
            HSliderHandle(slider, message, ConfinedPoint(pointer), rect, paint);
        } else {
            VSliderHandle(slider, message, ConfinedPoint(pointer), rect, paint);
        }
    }
};

// Balance slider: -100..100 over 56 pixels of travel with an 8-pixel thumb. Its rect at 249, 72 is
// therefore 64 wide (56 + 8) and 11 tall.
SliderHarness BalanceSlider() {
    SliderHarness h;
    h.slider.Gadget = numbers::kBalanceSlider;
    h.slider.Minimum = -100;
    h.slider.Maximum = 100;
    h.slider.Width = 56;
    h.slider.ThumbWidth = 8;
    h.slider.Flags = kSliderHorizontal | kSliderPressedTrack;
    h.rect = {249, 72, 249 + 64, 72 + 11};
    return h;
}

TEST(SliderProcTest, PressInTheLastThumbWidthDrawsTheEndButStoresTheConfinedOffset) {
    struct Case {
        int pressX;          // within the control
        int paintedAt;       // pressed thumb of the press's own repaint
        int storedPosition;  // after the set-image pass
        int value;           // read after the release without movement
    };
    const Case cases[] = {
        {60, 56, 55, 96},  // last 8 pixels: drawn at the end, stored at most 55
        {63, 56, 55, 96},
        {32, 28, 28, 0},
        {0, 0, 0, -100},   // left of the origin: clamped to the confinement
        {53, 56, 49, 75},
    };
    // The press offset is pressX minus half the thumb, which is why DragOriginX is left + 4. A
    // press at 53 gives 49, past 48, so the press repaint snaps to 56 while the set-image pass
    // stores 49: -100 + 49 * 200 / 56 = 75. A press at 60 gives 56, which the confinement holds to
    // 55, so pressing reaches 96 at most.
    for (const Case& c : cases) {
        SliderHarness h = BalanceSlider();
        h.Send(ProcMessage::LeftDown, {h.rect.left + c.pressX, 77});
        ASSERT_FALSE(h.paints.empty());
        EXPECT_EQ(h.paints.front(), std::make_pair(c.paintedAt, kPaintPressed)) << c.pressX;
        EXPECT_EQ(h.slider.Position, c.storedPosition) << c.pressX;
        EXPECT_EQ(h.slider.Dragging, 1);
        EXPECT_EQ(h.slider.DragOriginX, h.rect.left + 4);
        EXPECT_TRUE(PointerConfined());
        h.Send(ProcMessage::LeftUp, {h.rect.left + c.pressX, 77});
        // Release repaints at the stored position in normal mode, clears Dragging, resets
        // LastCursorX to -1 and lifts the confinement.
        EXPECT_EQ(h.paints.back(), std::make_pair(c.storedPosition, kPaintNormal));
        EXPECT_EQ(h.slider.Dragging, 0);
        EXPECT_EQ(h.slider.LastCursorX, -1);
        EXPECT_FALSE(PointerConfined());
        EXPECT_EQ(PixelsToValue(h.slider.Position, 56, -100, 100), c.value) << c.pressX;
    }
}

TEST(SliderProcTest, DraggingFollowsTheConfinedPointerAndCannotReachTheEnd) {
    SliderHarness h = BalanceSlider();
    h.Send(ProcMessage::LeftDown, {h.rect.left + 10, 77});
    h.paints.clear();
    // Position follows the confined pointer minus the origin: 30 - 4 is 26, with exactly one
    // pressed repaint.
    h.Send(ProcMessage::MouseMove, {h.rect.left + 30, 77});
    EXPECT_EQ(h.slider.Position, 26);
    EXPECT_EQ(h.paints, (std::vector<std::pair<int, int>>{{26, kPaintPressed}}));
    h.Send(ProcMessage::MouseMove, {h.rect.left + 30, 90});  // same x: no repaint
    EXPECT_EQ(h.paints.size(), 1u);
    h.Send(ProcMessage::MouseMove, {h.rect.left + 500, 77});  // far right: held in
    // Confinement holds x at left + 59 at most, so the position peaks at 55, not 56.
    EXPECT_EQ(h.slider.Position, 55);
    h.Send(ProcMessage::MouseMove, {h.rect.left - 500, 77});
    EXPECT_EQ(h.slider.Position, 0);
    h.Send(ProcMessage::MouseMove, {h.rect.left + 500, 77});
    h.Send(ProcMessage::LeftUp, {h.rect.left + 500, 77});
    // Released at the held-in end, the value is 96 rather than 100.
    EXPECT_EQ(PixelsToValue(h.slider.Position, 56, -100, 100), 96);
}

TEST(SliderProcTest, PressOutsideOrNotLeftDoesNothing) {
    SliderHarness h = BalanceSlider();
    // rect.right fails the exclusive test, so no drag starts. The move and release that follow
    // then neither paint nor change Dragging.
    h.Send(ProcMessage::LeftDown, {h.rect.right, 77});  // right edge is outside
    h.Send(ProcMessage::MouseMove, {h.rect.left + 5, 77});
    h.Send(ProcMessage::LeftUp, {h.rect.left + 5, 77});
    EXPECT_TRUE(h.paints.empty());
    EXPECT_EQ(h.slider.Dragging, 0);
}

// Unlike the horizontal slider above, a vertical release repaints once at the stored position even
// when no press came before it.
TEST(SliderProcTest, VerticalReleaseRepaintsEvenWithoutDrag) {
    SliderHarness h;
    h.horizontal = false;
    h.slider.Gadget = numbers::kPlaylistScrollSlider;
    h.slider.Height = 78;
    h.slider.ThumbHeight = 12;
    h.slider.Maximum = 100;
    h.slider.Position = 66;
    h.slider.Flags = kSliderVertical | kSliderColourTrack;
    h.rect = {128, 16, 135, 16 + 78};
    h.Send(ProcMessage::LeftUp, {130, 20});
    EXPECT_EQ(h.paints, (std::vector<std::pair<int, int>>{{66, kPaintNormal}}));

    h.paints.clear();
    // The bottom row lies past 66, so the press repaint is held at 66 (78 - 12). The drag origin
    // is top + 6, half the thumb.
    h.Send(ProcMessage::LeftDown, {130, 16 + 77});  // bottom row
    EXPECT_EQ(h.paints.front(), std::make_pair(66, kPaintPressed));
    EXPECT_EQ(h.slider.DragOriginY, 16 + 6);
    EXPECT_EQ(h.slider.Position, 65);  // confined: 78 - 2 * 6 - 1
    h.Send(ProcMessage::LeftUp, {130, 16 + 77});
    // 65 * 100 / 78 is 83.3, read back as 83.
    EXPECT_EQ(PixelsToValue(h.slider.Position, 78, 0, 100), 83);
}

TEST(LevelProcTest, ClickRowsGiveLevels) {
    struct Case {
        int row, level, value;
    };
    // A press at a row sets the level to height minus row: row 0 gives 29, row 28 gives 1 and row
    // 14 gives 15. These read back as 100, 3 and 52 (15 * 100 / 29 = 51.7).
    for (const Case& c : {Case{0, 29, 100}, Case{28, 1, 3}, Case{14, 15, 52}}) {
        LevelRecord level;
        level.Gadget = numbers::kVolumeBar;
        level.Height = 29;
        level.Maximum = 100;
        level.Orientation = kLevelVertical;
        const WindowRect rect{13, 28, 33, 57};
        int paints = 0;
        // The press asks for exactly one paint.
        LevelHandle(level, ProcMessage::LeftDown, {20, 28 + c.row}, rect,
                    [&](int, int) { ++paints; });
        EXPECT_EQ(level.Level, c.level) << c.row;
        EXPECT_EQ(paints, 1);
        // ConfinedPoint is evaluated before the call, after the press has confined the pointer, so
        // y 500 arrives as the bottom row.
        LevelHandle(level, ProcMessage::MouseMove, ConfinedPoint({20, 500}), rect,
                    [&](int, int) { ++paints; });
        EXPECT_EQ(level.Level, 1) << "held in at the bottom row";
        // Release clears Dragging and lifts the confinement, so the next case starts unconfined.
        LevelHandle(level, ProcMessage::LeftUp, {20, 500}, rect, [&](int, int) { ++paints; });
        EXPECT_EQ(level.Dragging, 0);
        EXPECT_FALSE(PointerConfined());
        EXPECT_EQ(PixelsToValue(c.level, 29, 0, 100), c.value);
    }
}

// ComposeLevel shows the full picture in the lowest rows, as many as the level. Level 14 of 29
// leaves rows 0 to 14 empty and fills rows 15 to 28. Level 0 fills none, and 29 fills every row.
TEST(LevelComposeTest, RevealsTheLowestRowsOfTheFullPicture) {
    const QImage empty = Filled(20, 29, qRgb(0, 0, 0));
    const QImage full = Filled(20, 29, qRgb(0, 255, 0));
    const QImage none = ComposeLevel(empty, full, 0, kLevelVertical);
    EXPECT_EQ(none.pixel(10, 28), qRgb(0, 0, 0));
    const QImage half = ComposeLevel(empty, full, 14, kLevelVertical);
    EXPECT_EQ(half.pixel(10, 14), qRgb(0, 0, 0));
    EXPECT_EQ(half.pixel(10, 15), qRgb(0, 255, 0));
    EXPECT_EQ(half.pixel(0, 28), qRgb(0, 255, 0));
    const QImage top = ComposeLevel(empty, full, 29, kLevelVertical);
    EXPECT_EQ(top.pixel(19, 0), qRgb(0, 255, 0));
}

TEST(MeterComposeTest, FillsFromTheRightForSixAndFromTheLeftForSeven) {
    const QImage empty = Filled(99, 11, qRgb(0, 0, 0));
    // Column-coded, so each shown column can be matched against the same column of the full
    // picture, proving nothing is shifted.
    const QImage full = ColumnCoded(99, 11);
    struct Case {
        int level, direction, firstFull, lastFull;  // columns of the full picture shown
    };
    // Direction 7 shows columns 0 to level - 1. Direction 6 shows the last level columns, from
    // width - level (99 - 50 = 49) to 98.
    for (const Case& c : {Case{50, 7, 0, 49}, Case{50, 6, 49, 98}, Case{99, 7, 0, 98},
                          Case{1, 6, 98, 98}}) {
        const QImage meter = ComposeMeter(empty, full, c.level, c.direction);
        for (int x = 0; x < 99; ++x) {
            const bool shown = x >= c.firstFull && x <= c.lastFull;
            EXPECT_EQ(meter.pixel(x, 5), shown ? full.pixel(x, 5) : qRgb(0, 0, 0))
                << "level " << c.level << " direction " << c.direction << " column " << x;
        }
    }
    // Level 0, and any direction other than 6 or 7, leave the empty picture as it is.
    EXPECT_EQ(ComposeMeter(empty, full, 0, 7), empty);
    EXPECT_EQ(ComposeMeter(empty, full, 40, 3), empty);  // unknown direction draws nothing
}

// The meters were once drawn by a painter: the row copies must give the very same picture for
// every source form the skin may hand them (opaque 24-bit, 32-bit, with alpha, a full picture
// smaller than the empty one).
QImage PainterMeter(const QImage& empty, const QImage& full, int level, int direction) {
    QImage picture = empty.convertToFormat(QImage::Format_RGB32);
    // Level 0 or a null full picture leaves the converted empty picture.
    if (level <= 0 || full.isNull()) return picture;
    const int width = picture.width();
    const int height = picture.height();
    QPainter painter(&picture);
    // Source mode copies the full picture's pixels without blending, so their alpha cannot mix
    // them with the empty picture.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (direction == kMeterFromLeft) {
        painter.drawImage(QPoint(0, 0), full.copy(0, 0, level, height));
    } else if (direction == kMeterFromRight) {
        // From the right, the slice is taken from the same columns of the full picture that it is
        // drawn over.
        painter.drawImage(QPoint(width - level, 0), full.copy(width - level, 0, level, height));
    }
    return picture;
}

// Fills each pixel from a linear congruential step on seed, so the same seed always gives the same
// picture. Alpha varies by position, and the final conversion drops it for opaque formats.
QImage Noisy(int w, int h, QImage::Format format, unsigned seed) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, qRgba(seed >> 24, seed >> 16 & 0xff, seed >> 8 & 0xff,
                                       (x * 37 + y * 11) % 256));
        }
    }
    return image.convertToFormat(format);
}

// Four source forms, two directions and five levels, including 0, 1 and the full width 99. The
// small full picture is 60 by 8 against a 99 by 11 empty one.
TEST(MeterComposeTest, RowCopiesMatchThePainterPicture) {
    struct Sources {
        const char* name;
        QImage empty, full;
    };
    const Sources sources[] = {
        {"24-bit", Noisy(99, 11, QImage::Format_RGB888, 1),
         Noisy(99, 11, QImage::Format_RGB888, 2)},
        {"32-bit", Noisy(99, 11, QImage::Format_RGB32, 3), Noisy(99, 11, QImage::Format_RGB32, 4)},
        {"alpha", Noisy(99, 11, QImage::Format_ARGB32, 5), Noisy(99, 11, QImage::Format_ARGB32, 6)},
        {"small full", Noisy(99, 11, QImage::Format_RGB888, 7),
         Noisy(60, 8, QImage::Format_RGB888, 8)},
    };
    for (const Sources& s : sources) {
        for (int direction : {kMeterFromLeft, kMeterFromRight}) {
            for (int level : {0, 1, 37, 98, 99}) {
                const QImage expected = PainterMeter(s.empty, s.full, level, direction);
                EXPECT_EQ(ComposeMeter(s.empty, s.full, level, direction), expected)
                    << s.name << " direction " << direction << " level " << level;
            }
        }
    }
}

TEST(MeterComposeTest, DrawsInPlaceFrameAfterFrame) {
    const QImage empty = Noisy(99, 11, QImage::Format_RGB888, 9);
    const QImage full = Noisy(99, 11, QImage::Format_RGB888, 10);
    // The sources are prepared once. PaintedRows is given the empty picture's size.
    const QImage emptyRows = OpaqueRows(empty);
    const QImage fullRows = PaintedRows(full, empty.size());
    QImage shown;
    // The first call into a null picture sets up its storage, and later frames must draw into that
    // same buffer.
    ComposeMeterInto(shown, emptyRows, fullRows, 0, kMeterFromRight);
    const uchar* const storage = shown.constBits();
    // Rising, falling and empty again: each frame must show only its own level.
    for (int level : {20, 99, 5, 60, 0}) {
        // Each frame must leave only its own level, so a lower level after a higher one (5 after
        // 99) shows none of the earlier fill.
        ComposeMeterInto(shown, emptyRows, fullRows, level, kMeterFromRight);
        EXPECT_EQ(shown, PainterMeter(empty, full, level, kMeterFromRight)) << level;
        EXPECT_EQ(shown.constBits(), storage) << "a frame drew into a new picture";
    }
    EXPECT_EQ(emptyRows, OpaqueRows(empty)) << "a frame drew into its source";
}

// --- LED labels -------------------------------------------------------------------------------

TEST(LedLabelTest, WidthRule) {
    struct Case {
        const char* text;
        int digit, colon, spacing, width;
    };
    const Case cases[] = {
        {"0:00:00", 13, 6, 2, 71}, {"0:00:00", 8, 5, 2, 44}, {"00", 13, 6, 2, 24},
        {"1:23", 8, 5, 2, 25},     {"ab", 8, 5, 2, -2},      {"", 13, 6, 2, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LedLabelWidth(c.text, c.digit, c.colon, c.spacing), c.width) << c.text;
    }
}

TEST(LedLabelTest, GlyphPlacement) {
    // Each colon starts the spacing before the end of the previous digit, and each digit starts
    // right after the glyph before it: 0, 13 - 2 = 11, 11 + 6 = 17, 30, 41, 47, 60.
    const std::vector<LedGlyph> glyphs = LedGlyphPlacement("0:00:00", 13, 6, 2);
    const std::vector<int> targets{0, 11, 17, 30, 41, 47, 60};
    ASSERT_EQ(glyphs.size(), targets.size());
    for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i].targetX, targets[i]) << i;
    // A digit's strip offset is digit times digit width. The colon follows digit 9, at 10 * 13 =
    // 130, with its own width 6.
    EXPECT_EQ(glyphs[1].sourceX, 130);
    EXPECT_EQ(glyphs[1].sourceWidth, 6);
    EXPECT_EQ(glyphs[0].sourceWidth, 13);

    // The 'x' yields no glyph. 9 and 7 come from strip offsets 72 and 56 (9 * 8 and 7 * 8).
    const std::vector<LedGlyph> digits = LedGlyphPlacement("9x7:", 8, 5, 2);
    ASSERT_EQ(digits.size(), 3u);
    EXPECT_EQ(digits[0].sourceX, 72);
    EXPECT_EQ(digits[1].sourceX, 56);
    EXPECT_EQ(digits[1].targetX, 8);
    EXPECT_EQ(digits[2].targetX, 14);  // colon pulled back by the spacing
    EXPECT_TRUE(LedGlyphPlacement(":", 8, 5, 2).front().targetX == 0);  // no pull-back at 0
}

TEST(LedLabelTest, ComposedLabelIsCutAtTheRightEdge) {
    const QImage strip = ColumnCoded(136, 19);
    const QImage label = ComposeLedLabel(strip, "0:00:00", 71, 19, 13, 6, 2);
    ASSERT_EQ(label.size(), QSize(71, 19));
    EXPECT_EQ(label.pixel(0, 3), strip.pixel(0, 3));     // "0"
    EXPECT_EQ(label.pixel(11, 3), strip.pixel(130, 3));  // colon over the first digit's end
    EXPECT_EQ(label.pixel(16, 3), strip.pixel(135, 3));
    EXPECT_EQ(label.pixel(70, 3), strip.pixel(10, 3));   // last digit, column 10 of 13
    // In "12:34:56" the "6" would start at 73, beyond the 71-pixel width, so the last column shows
    // column 10 of "5", which starts at 60. "1" reads from strip column 13.
    const QImage longer = ComposeLedLabel(strip, "12:34:56", 71, 19, 13, 6, 2);
    EXPECT_EQ(longer.pixel(0, 0), strip.pixel(13, 0));
    EXPECT_EQ(longer.pixel(70, 0), strip.pixel(5 * 13 + 10, 0));  // "5" at 60; "6" cut off
    // Empty text places no glyph, leaving the label black.
    const QImage empty = ComposeLedLabel(strip, "", 71, 19, 13, 6, 2);
    for (int x = 0; x < 71; ++x) ASSERT_EQ(empty.pixel(x, 9), qRgb(0, 0, 0));
}

// --- Text strips ------------------------------------------------------------------------------

TEST(TextShorteningTest, ShortestPrefixReachingTheAvailableWidth) {
    // Each character measures 5 pixels, so expected widths are simple multiples.
    const TextMeasure fiveEach = [](const QString& s) { return 5 * static_cast<int>(s.size()); };
    struct Case {
        const char* text;
        int available;
        const char* expected;
    };
    // Surrounding blanks are trimmed first. Characters are then added until the prefix plus " ..."
    // reaches the available width, so the result may exceed that width.
    const Case cases[] = {
        {"short", 48, "short"},                   // fits: unchanged
        {"exactly", 35, "exactly"},               // 35 is not above 35
        {"a longer title", 48, "a long ..."},     // "a lon ..." is 45, "a long ..." 50
        {"  padded title  ", 48, "padded ..."},
        {"          ", 30, " ..."},               // only blanks: ends at once
        {"abc", 5, "a ..."},                      // even the first character overruns
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortenText(c.text, c.available, fiveEach), c.expected) << c.text;
    }
}

// The text link is widened for its text within the window, and shortened only past that, with
// the whole " ..." inside the width.
TEST(TextLinkTest, WidthAndTextWithinTheWindow) {
    // Same 5-pixel measure as above.
    const TextMeasure fiveEach = [](const QString& s) { return 5 * static_cast<int>(s.size()); };
    const struct {
        int rowWidth;
        const char* text;
        int room;
        int width;
        const char* shown;
    } cases[] = {
        {135, "http://www.example.com/vesk/", 246, 140, "http://www.example.com/vesk/"},
        {135, "short", 246, 135, "short"},                        // never narrower than its row
        {135, "http://www.example.com/vesk/", 137, 137, "http://www.example.com/ ..."},  // 135
        {10, "abcdef", 27, 27, "a ..."},
        {0, "abcdef", 4, 4, " ..."},                               // nothing fits: the mark alone
    };
    // The width is the larger of row width and text width, capped by the room. For example,
    // max(135, 140) = 140 fits within 246, while a room of 137 caps it in the third case.
    // FitLinkText keeps the text whole if it fits; otherwise it keeps the longest prefix whose "
    // ..." stays within the width. When not even the mark fits, the mark is shown alone and the
    // width check is skipped.
    for (const auto& c : cases) {
        const int textWidth = fiveEach(c.text);
        const int width = TextLinkWidth(c.rowWidth, textWidth, c.room);
        EXPECT_EQ(width, c.width) << c.text;
        const QString shown = FitLinkText(c.text, width, fiveEach);
        EXPECT_EQ(shown, c.shown) << c.text << " in " << width;
        if (shown != " ...") {
            EXPECT_LE(fiveEach(shown), width) << c.text;
        }
    }
}

TEST(TextShorteningTest, AvailableWidthAndCentring) {
    EXPECT_EQ(StripAvailableWidth(133, 2, 7), 131);
    EXPECT_EQ(StripAvailableWidth(60, 11, 7), 60 - 14 - 4);
    // Centring subtracts half the text width from the middle, using integer halves: 60 / 2 - 25 /
    // 2 = 30 - 12 = 18. The left offset is added as is.
    EXPECT_EQ(CentredTextX(0, 60, 25), 30 - 12);
    EXPECT_EQ(CentredTextX(3, 61, 24), 3 + 30 - 12);
    // Eight one-pixel offsets around the text, starting to the right and ending to the left.
    const std::array<QPoint, 8> outline = OutlineOffsets();
    EXPECT_EQ(outline.front(), QPoint(1, 0));
    EXPECT_EQ(outline.back(), QPoint(-1, 0));
}

TEST(TextShorteningTest, BytesDecodeAsUtf8OrLatin1) {
    // Valid UTF-8 bytes decode as UTF-8. The lone 0xE9 byte is not valid UTF-8, so that string
    // falls back to Latin-1.
    EXPECT_EQ(DisplayText("Caf\xc3\xa9"), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(DisplayText("Caf\xe9"), QString::fromLatin1("Caf\xe9"));
}

// --- Window frames ----------------------------------------------------------------------------

FramePieces ColouredPieces() {
    // Playlist window piece sizes, each piece its own colour.
    return {Filled(6, 17, qRgb(1, 0, 0)),  Filled(1, 17, qRgb(2, 0, 0)),
            Filled(17, 18, qRgb(3, 0, 0)), Filled(6, 1, qRgb(4, 0, 0)),
            Filled(17, 1, qRgb(5, 0, 0)),  Filled(6, 6, qRgb(6, 0, 0)),
            Filled(1, 6, qRgb(7, 0, 0)),   Filled(17, 6, qRgb(8, 0, 0)),
            Filled(1, 1, qRgb(9, 0, 0)),   Filled(83, 17, qRgb(10, 0, 0))};
}

TEST(FrameCompositionTest, PlaylistWindowAt140By100) {
    // Each piece's red value is its piece number: 1 top-left, 2 top edge, 3 top-right, 4 left
    // edge, 5 right edge, 6 bottom-left, 7 bottom edge, 8 bottom-right, 9 centre, 10 title.
    const QImage frame = ComposeFrame(ColouredPieces(), 140, 100);
    ASSERT_EQ(frame.size(), QSize(140, 100));
    struct Probe {
        int x, y, piece;
    };
    // The top edge repeats from column 6 up to the top-right corner at 123, with the 83-pixel
    // title over columns 26 to 108. The top-right piece is 18 tall, so the right edge starts at
    // row 18, while the left edge starts at 17. The bottom pieces take the last 6 rows, from 94.
    const Probe probes[] = {
        {0, 0, 1},    {5, 16, 1},    {6, 0, 2},    {25, 16, 2},   // top-left, top edge
        {26, 0, 10},  {108, 16, 10}, {109, 0, 2},  {122, 16, 2},  // title 26..108
        {123, 0, 3},  {139, 17, 3},                               // top-right 17 x 18
        {0, 17, 4},   {5, 93, 4},                                 // left edge
        {123, 18, 5}, {139, 93, 5},                               // right edge below the corner
        {0, 94, 6},   {5, 99, 6},                                 // bottom-left
        {6, 94, 7},   {122, 99, 7},                               // bottom edge
        {123, 94, 8}, {139, 99, 8},                               // bottom-right
        {6, 17, 9},   {122, 93, 9},                               // centre
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(qRed(frame.pixel(p.x, p.y)), p.piece) << p.x << "," << p.y;
    }
    EXPECT_EQ(FrameTitleX(140, 17, 83, 6), 26);
}

TEST(FrameCompositionTest, AnySizeKeepsCornersInTheCorners) {
    // At other sizes the corner pieces stay at the four corner pixels, the centre piece fills the
    // middle, and FrameTitleX still lands on the title.
    for (QSize size : {QSize(200, 60), QSize(333, 217), QSize(140, 101)}) {
        const QImage frame = ComposeFrame(ColouredPieces(), size.width(), size.height());
        const int w = size.width(), h = size.height();
        EXPECT_EQ(qRed(frame.pixel(0, 0)), 1);
        EXPECT_EQ(qRed(frame.pixel(w - 1, 0)), 3);
        EXPECT_EQ(qRed(frame.pixel(0, h - 1)), 6);
        EXPECT_EQ(qRed(frame.pixel(w - 1, h - 1)), 8);
        EXPECT_EQ(qRed(frame.pixel(w / 2, h / 2)), 9);
        EXPECT_EQ(qRed(frame.pixel(FrameTitleX(w, 17, 83, 6), 0)), 10) << w;
    }
    // A zero width gives a null picture.
    EXPECT_TRUE(ComposeFrame(ColouredPieces(), 0, 100).isNull());
}

TEST(BackgroundTilesTest, RepeatsAcrossAndDown) {
    // Tile origins step by the tile size, column by column, until the area is covered. Partly
    // covered tiles at the right and bottom count, so 250 by 120 needs three columns of two tiles.
    const std::vector<QPoint> tiles = BackgroundTiles({100, 100}, {250, 120});
    const std::vector<QPoint> expected{{0, 0},   {0, 100},   {100, 0},
                                       {100, 100}, {200, 0}, {200, 100}};
    EXPECT_EQ(tiles, expected);
    // An exact fit gives one tile, and a zero-size tile gives none.
    EXPECT_EQ(BackgroundTiles({326, 100}, {326, 100}), std::vector<QPoint>{QPoint(0, 0)});
    EXPECT_TRUE(BackgroundTiles({0, 0}, {10, 10}).empty());
}

}  // namespace
