// Placement, scrolling, pointer and gesture rules of the playlist window, without windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "playlist/PlayerMediaTypes.h"
#include "playlist/_pls.h"
#include "playlist/_plsWndProc.h"

namespace {

TEST(PlaylistGeometry, LayoutFollowsTheWindowSize) {
    struct Case {
        int width, height, frameY;
        PlaylistLayout expected;
    };
    const Case cases[] = {
        // The window's size at start-up.
        {140, 100, 16, {128, 80, 119, 79, 123, 119, 127, 116}},
        // 30 pixels larger each way: container, list and buttons move by 30 too.
        {170, 130, 16, {158, 110, 149, 109, 153, 149, 157, 146}},
        {300, 400, 16, {288, 380, 279, 379, 283, 419, 287, 276}},
    };
    for (const Case& c : cases) {
        // Every column is the window size plus a fixed offset. For example, 128, 158 and 288 are
        // the width minus 12, and 119, 149 and 419 are the height plus 19. frameY is 16 in every
        // case.
        const PlaylistLayout got = PlaylistLayoutFor(c.width, c.height, c.frameY);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(got.sliderX, c.expected.sliderX);
        EXPECT_EQ(got.sliderHeight, c.expected.sliderHeight);
        EXPECT_EQ(got.frameWidth, c.expected.frameWidth);
        EXPECT_EQ(got.frameHeight, c.expected.frameHeight);
        EXPECT_EQ(got.listWidth, c.expected.listWidth);
        EXPECT_EQ(got.listHeight, c.expected.listHeight);
        EXPECT_EQ(got.hideButtonX, c.expected.hideButtonX);
        EXPECT_EQ(got.searchButtonX, c.expected.searchButtonX);
    }
}

TEST(PlaylistGeometry, ScrollSliderTravelSpansTheScrollRange) {
    struct Case {
        int value, endValue, lastTop, top;
    };
    // The top row is value × lastTop / endValue, rounded down and clamped to lastTop. For example,
    // 41 × 93 / 83 = 45.9 gives 45, and 82 gives 91.88, so 91. A value at or past endValue gives
    // lastTop, and an endValue or lastTop of 0 gives 0.
    const Case cases[] = {
        {0, 83, 93, 0},     {83, 83, 93, 93},   {85, 83, 93, 93},  {100, 83, 93, 93},
        {82, 83, 93, 91},   {41, 83, 93, 45},   {1, 83, 93, 1},    {50, 83, 193, 116},
        {1, 83, 1000, 12},  {40, 89, 0, 0},     {0, 0, 10, 0},     {100, 83, 100000, 100000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrolledTopRow(c.value, c.endValue, c.lastTop), c.top)
            << c.value << " of " << c.endValue << ", last top row " << c.lastTop;
    }
}

TEST(PlaylistGeometry, ListViewportEndsWhereTheContainerDoes) {
    struct Case {
        QRect list;
        QSize container;
        int frame;
        QMargins insets;
    };
    // Each inset is the part of the list hidden outside the container, less the frame width, and
    // never below 0. In the first case the list ends at -2 + 160 = 158, which is 39 past the
    // container's 119, so the right inset is 39 - 2 = 37. Its bottom overhang is only -2 + 83 - 79
    // = 2, which the frame fills, so the bottom inset is 0. With frame 0, the 2 hidden pixels on
    // the left and top become insets.
    const Case cases[] = {
        // As built: 2 pixels of overhang at the bottom, 39 at the right, all frame but 37.
        {{-2, -2, 160, 83}, {119, 79}, 2, {0, 0, 37, 0}},
        // Laid out: 4 pixels wider and 40 higher than the container.
        {{-2, -2, 123, 119}, {119, 79}, 2, {0, 0, 0, 36}},
        {{-2, -2, 283, 419}, {279, 379}, 2, {0, 0, 0, 36}},
        {{-2, -2, 123, 119}, {119, 79}, 0, {2, 2, 2, 38}},
        {{0, 0, 50, 50}, {119, 79}, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowsViewportInsets(c.list, c.container, c.frame), c.insets)
            << c.list.width() << "x" << c.list.height() << " frame " << c.frame;
    }
}

TEST(PlaylistGeometry, PressesMoveInTheTitleBarAndResizeBelowIt) {
    struct Case {
        int y;
        PlaylistGesture gesture;
    };
    const Case cases[] = {
        {0, PlaylistGesture::Move},
        {15, PlaylistGesture::Move},
        {16, PlaylistGesture::Resize},
        {99, PlaylistGesture::Resize},
    };
    // The boundary lies between rows 15 and 16: the top 16 rows move the window and every row
    // below resizes it.
    for (const Case& c : cases) EXPECT_EQ(PlaylistGestureAt(c.y), c.gesture) << "y " << c.y;
}

TEST(PlaylistGeometry, PointerShapesByPosition) {
    using P = PlaylistPointer;
    struct Case {
        int x, y;
        P pointer;
    };
    // A 140 x 100 window: the zones lie along the right (x >= 135) and bottom (y > 95 for the
    // north-south pointer, y >= 95 in the corner) edges.
    const Case cases[] = {
        {6, 96, P::NorthSouth},
        {134, 99, P::NorthSouth},
        {5, 96, P::Arrow},
        {6, 95, P::Arrow},
        {135, 16, P::EastWest},
        {139, 94, P::EastWest},
        {135, 15, P::Arrow},
        {135, 0, P::Arrow},
        {135, 95, P::NorthWestSouthEast},
        {139, 99, P::NorthWestSouthEast},
        {70, 50, P::Arrow},
        {0, 0, P::Arrow},
    };
    for (const Case& c : cases) {
        // The zone edges differ by one: y 95 is still an arrow at x 6 but a corner at x 135. x
        // must also be at least 6 for the north-south pointer and y at least 16 for the east-west
        // one.
        EXPECT_EQ(PlaylistPointerAt(c.x, c.y, 140, 100), c.pointer) << c.x << "," << c.y;
    }
}

TEST(PlaylistGeometry, OpenFilterBecomesDialogFilters) {
    // The string alternates label and pattern. Semicolons between patterns become spaces, a label
    // already ending in "(pattern)" is not given it twice, and "*.*" becomes "*".
    const std::vector<std::string> got =
        DialogFiltersOf("Media|*.a;*.b|B files (*.c)|*.c|Dee|*.d|All files|*.*");
    const std::vector<std::string> expected = {"Media (*.a *.b)", "B files (*.c)", "Dee (*.d)",
                                               "All files (*)"};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(DialogFiltersOf("").empty());
    // A label without its pattern is dropped.
    EXPECT_EQ(DialogFiltersOf("A|*.a|B"), std::vector<std::string>{"A (*.a)"});
}

TEST(PlaylistGeometry, PlayerFilterOffersEveryMediaTypeFirst) {
    CreateMediaTypes();
    const std::vector<std::string> filters = DialogFiltersOf(BuildOpenFilter());
    ASSERT_GE(filters.size(), 4u);
    EXPECT_EQ(filters.front().rfind("Vesk-layable (*.aif *.aifc *.aiff ", 0), 0u)
        << filters.front();
    EXPECT_NE(filters.front().find("*.mp3"), std::string::npos);
    EXPECT_NE(filters.front().find("*.avi"), std::string::npos);
    // The third filter holds the one pattern of the "Other media" group.
    EXPECT_EQ(filters[2], "Other media - avi (*.avi)");
    EXPECT_EQ(filters.back(), "All files (*)");
    EXPECT_NE(std::find(filters.begin(), filters.end(), "AIF (*.aif)"), filters.end());
    // One filter per media type besides the four groups, none naming its pattern twice.
    EXPECT_EQ(filters.size(), 4u + 16u);
    for (const std::string& filter : filters) {
        EXPECT_EQ(filter.find(") ("), std::string::npos) << filter;
    }
}

}  // namespace
