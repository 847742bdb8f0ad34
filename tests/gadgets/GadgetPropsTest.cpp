// The layout tables hold exactly the documented rows; every other row is zero.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <QFile>
#include <QFontDatabase>

#include "QtApp.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"

using namespace gadgets;

namespace {

// Site address handed to LoadSkinLayout. The link rows are expected to hold it back unchanged: as
// their target, and for text link 53 also as its shown text.
const std::string kSite = "http://site.test/";

// Reloads the layout before every test, so each test starts from freshly loaded tables even when
// an earlier test wrote into them.
class GadgetPropsTest : public ::testing::Test {
protected:
    void SetUp() override { LoadSkinLayout(kSite); }
};

// Walks every index from 0 to kTableRows - 1 and skips the ones listed in rows. For each remaining
// row, isZero must hold. The predicate chooses the few fields that mark an empty row for its
// record type; it does not compare every member. rows is taken by value, so callers can pass a
// brace list such as {25} directly.
template <typename Row, typename IsZero>
void ExpectOnlyRows(const SkinTable<Row>& table, std::set<int> rows, IsZero isZero) {
    for (int n = 0; n < kTableRows; ++n) {
        if (!rows.count(n)) {
            // The streamed text goes into the failure message only, naming the index that
            // unexpectedly held data.
            EXPECT_TRUE(isZero(table[n])) << "row " << n << " should be empty";
        }
    }
}

// One expected image button. gadget is both the table index and the value the record's own Gadget
// field must hold.
struct ButtonRow {
    int gadget, x, y, normal, hover, pressed;
    const char* tooltip;
};

// Listed by gadget number with gaps: 0, 22 to 34 and 36 to 40 have no button, so the closing
// ExpectOnlyRows pass requires those rows to be empty. Several buttons share an image triple (4
// and 5 use 42, 43, 44; 7, 41 and 43 use 96, 97, 98). Only position, gadget and tooltip tell those
// rows apart.
const ButtonRow kButtons[] = {
    {1, 13, 4, 24, 25, 26, "Stay on top: Off"},   {2, 13, 4, 27, 28, 29, "Stay on top: On"},
    {3, 24, 4, 39, 40, 41, "Setup"},              {4, 35, 4, 42, 43, 44, "Minimize"},
    {5, 282, 4, 42, 43, 44, "Minimize"},          {6, 293, 4, 45, 46, 47, "Hide to system tray"},
    {7, 304, 4, 96, 97, 98, "Exit"},              {8, 13, 15, 63, 64, 65, "Volume up"},
    {9, 13, 59, 66, 67, 68, "Volume down"},       {10, 249, 15, 30, 31, 32, "Play"},
    {11, 249, 15, 33, 34, 35, "Playing..."},      {12, 249, 15, 36, 37, 38, "Paused"},
    {13, 249, 37, 69, 70, 71, "Previous"},        {14, 271, 37, 72, 73, 74, "Stop"},
    {15, 293, 37, 75, 76, 77, "Next"},            {16, 249, 59, 78, 79, 80, "Open"},
    {17, 0, 0, 51, 52, 53, "Show info window"},   {18, 0, 0, 54, 55, 56, "Hide info window"},
    {19, 317, 0, 57, 58, 59, "Show playlist"},    {20, 317, 0, 60, 61, 62, "Hide playlist"},
    {21, 136, 72, 48, 49, 50, "Reset balance"},   {35, 0, 0, 105, 106, 107, "Hide info window"},
    {41, 127, 4, 96, 97, 98, "Hide playlist window"}, {42, 116, 4, 99, 100, 101, "Search"},
    {43, 127, 4, 96, 97, 98, "Hide video window"},
};

TEST_F(GadgetPropsTest, ImageButtonTableHoldsEveryButtonRow) {
    std::set<int> rows;
    for (const ButtonRow& row : kButtons) {
        // Indexing by the expected gadget number also checks that each row sits at its own number.
        const ImageButtonRecord& r = ImageButtonTable[row.gadget];
        SCOPED_TRACE(row.gadget);
        // Tying six fields on each side compares them as one tuple, and a failure prints all six
        // together.
        EXPECT_EQ(std::tie(r.Gadget, r.X, r.Y, r.NormalImage, r.HoverImage, r.PressedImage),
                  std::tie(row.gadget, row.x, row.y, row.normal, row.hover, row.pressed));
        EXPECT_EQ(r.TooltipText, row.tooltip);
        // Collected so that the emptiness pass below skips exactly the rows checked here.
        rows.insert(row.gadget);
    }
    ExpectOnlyRows(ImageButtonTable, rows, [](const ImageButtonRecord& r) {
        // A button row counts as empty only when gadget, normal image and tooltip are all unset.
        return r.Gadget == 0 && r.NormalImage == 0 && r.TooltipText.empty();
    });
}

// Expected window row. frame holds the ten piece images in the order gathered below, and an empty
// {} means all ten are 0.
struct WindowRow {
    int n, width, height;
    const char* title;
    unsigned flags;
    int background;
    std::array<int, 10> frame;
    int visible;
};

// Only windows 0, 1, 2, 3 and 5 exist, so row 4 must be empty. Windows 0 and 1 use a background
// image with no frame pieces. Windows 2 and 3 have ten pieces and no background. Window 5 has
// neither.
const WindowRow kWindows[] = {
    {0, 326, 100, "Vesk", 0x90000001, 22, {}, 1},
    {1, 140, 100, "Vesk Info", 0x90000001, 102, {}, 0},
    {2, 140, 100, "Vesk Playlist", 0x90000001, 0, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 0},
    {3, 140, 100, "Vesk Video Output", 0x90000001, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
    {5, 496, 372, "Vesk Settings Center", 0x10C80001, 0, {}, 0},
};

TEST_F(GadgetPropsTest, WindowsTableHoldsTheFiveWindows) {
    std::set<int> rows;
    for (const WindowRow& row : kWindows) {
        const WindowSkinRecord& r = windows[row.n];
        SCOPED_TRACE(row.n);
        // Position is always expected at 0, 0. make_tuple is needed on the right because std::tie
        // cannot bind those literals.
        EXPECT_EQ(std::tie(r.Window, r.X, r.Y, r.Width, r.Height, r.OpenFlags, r.BackgroundImage),
                  std::make_tuple(row.n, 0, 0, row.width, row.height, row.flags, row.background));
        EXPECT_EQ(r.Title, row.title);
        // Corners, edges, centre and title are gathered in a fixed order, so one array comparison
        // covers all ten piece fields.
        const std::array<int, 10> frame{r.TopLeft,   r.TopEdge,    r.TopRight,    r.LeftEdge,
                                        r.RightEdge, r.BottomLeft, r.BottomEdge, r.BottomRight,
                                        r.Centre,    r.TitleImage};
        EXPECT_EQ(frame, row.frame);
        // Every defined window has SpareFlag 1, while the emptiness predicate below requires 0, so
        // this field also separates loaded rows from untouched ones.
        EXPECT_EQ(r.SpareFlag, 1);
        EXPECT_EQ(r.Visible, row.visible);
        // A freshly loaded row has no window handle and no composed picture yet. Only window 0
        // starts visible.
        EXPECT_EQ(r.Handle, nullptr);
        EXPECT_TRUE(r.Composed.isNull());
        rows.insert(row.n);
    }
    ExpectOnlyRows(windows, rows, [](const WindowSkinRecord& r) {
        return r.Window == 0 && r.Width == 0 && r.Title.empty() && r.SpareFlag == 0;
    });
}

TEST_F(GadgetPropsTest, TrackbarRowsCarryImagesRangesAndFlags) {
    struct Row {
        int g, track, thumb, pressed, min, max, x, y, w, h, colour, pressedColour, flags;
    };
    // Rows 33 and 34 are image sliders whose size and colours stay 0. Row 40 has no track or
    // pressed image and instead gives a 7 by 79 size and two packed colours. Row 33 is the only
    // one whose range goes below 0.
    const Row expected[] = {
        {33, 83, 85, 84, -100, 100, 249, 72, 0, 0, 0, 0, 4},
        {34, 86, 88, 87, 0, 100, 13, 87, 0, 0, 0, 0, 4},
        {40, 0, 108, 0, 0, 100, 128, 16, 7, 79, Rgb(36, 104, 130), Rgb(49, 130, 159), 4},
    };
    std::set<int> rows;
    for (const Row& e : expected) {
        const SliderRecord& r = trackbars[e.g];
        SCOPED_TRACE(e.g);
        EXPECT_EQ(std::tie(r.Gadget, r.TrackImage, r.ThumbImage, r.PressedTrackImage, r.Minimum,
                           r.Maximum, r.X, r.Y, r.Width, r.Height, r.TrackColour,
                           r.PressedTrackColour, r.Flags),
                  std::tie(e.g, e.track, e.thumb, e.pressed, e.min, e.max, e.x, e.y, e.w, e.h,
                           e.colour, e.pressedColour, e.flags));
        rows.insert(e.g);
    }
    // Pins the packing of Rgb with red in the low byte: 130 << 16 | 104 << 8 | 36 is 0x826824.
    // GeometryTest hands the same constant to ColourBox.
    EXPECT_EQ(Rgb(36, 104, 130), 0x826824);
    ExpectOnlyRows(trackbars, rows, [](const SliderRecord& r) {
        // An empty slider row has no gadget, no thumb image and no flags.
        return r.Gadget == 0 && r.ThumbImage == 0 && r.Flags == 0;
    });
}

TEST_F(GadgetPropsTest, LevelAndMeterRows) {
    // Row 25 is the only level row: range 0 to 100, placed at 13, 28.
    const LevelRecord& level = LevelTable[25];
    EXPECT_EQ(std::tie(level.Gadget, level.EmptyImage, level.FullImage, level.Minimum,
                       level.Maximum, level.X, level.Y),
              std::make_tuple(25, 81, 82, 0, 100, 13, 28));
    ExpectOnlyRows(LevelTable, {25}, [](const LevelRecord& r) { return r.Gadget == 0; });

    struct Row {
        int g, empty, full, x, y, direction;
    };
    // The two meters share images range 0 to 100. They differ in images, position and direction (6
    // and 7).
    for (const Row& e : {Row{31, 91, 92, 35, 72, 6}, Row{32, 93, 94, 148, 72, 7}}) {
        const MeterRecord& r = MeterTable[e.g];
        EXPECT_EQ(std::tie(r.Gadget, r.EmptyImage, r.FullImage, r.Minimum, r.Maximum, r.X, r.Y,
                           r.Direction),
                  std::make_tuple(e.g, e.empty, e.full, 0, 100, e.x, e.y, e.direction));
    }
    ExpectOnlyRows(MeterTable, {31, 32}, [](const MeterRecord& r) { return r.Gadget == 0; });
}

TEST_F(GadgetPropsTest, TextStripRows) {
    // Row 29's text is a single space, not empty, so the emptiness predicate below would reject it
    // on the text as well as on the gadget.
    const TextStripRecord& title = TextStripTable[29];
    EXPECT_EQ(std::tie(title.Gadget, title.X, title.Y, title.Width, title.FontNumber,
                       title.TextColour, title.OutlineColour, title.BackgroundImage, title.TextX,
                       title.TextY, title.Flags, title.EndCapImage),
              std::make_tuple(29, 41, 55, 0, 0, Rgb(255, 255, 255), 0, 90, 1, -2, 0, 0));
    EXPECT_EQ(title.Text, " ");
    // Row 45 is the only strip with a width, an outline colour, non-zero flags and an end cap
    // image.
    const TextStripRecord& video = TextStripTable[45];
    EXPECT_EQ(std::tie(video.Gadget, video.X, video.Y, video.Width, video.FontNumber,
                       video.TextColour, video.OutlineColour, video.BackgroundImage, video.TextX,
                       video.TextY, video.Flags, video.EndCapImage),
              std::make_tuple(45, 40, 0, 50, 0, Rgb(255, 255, 255), Rgb(23, 78, 100), 10, 0, 1,
                              11, 11));
    EXPECT_EQ(video.Text, "video");
    // An empty strip row needs no gadget, no text and no background image.
    ExpectOnlyRows(TextStripTable, {29, 45}, [](const TextStripRecord& r) {
        return r.Gadget == 0 && r.Text.empty() && r.BackgroundImage == 0;
    });
}

TEST_F(GadgetPropsTest, LinkAndLedRows) {
    struct Link {
        int g, x, y, image;
    };
    // Both picture links share target and tooltip; only position and image differ.
    for (const Link& e : {Link{30, 194, 17, 23}, Link{36, 99, 88, 104}}) {
        const LinkRecord& r = hyperlinks[e.g];
        EXPECT_EQ(std::tie(r.Gadget, r.X, r.Y, r.Image), std::tie(e.g, e.x, e.y, e.image));
        EXPECT_EQ(r.Target, kSite);
        EXPECT_EQ(r.TooltipText, "Visit Vesk site!");
    }
    ExpectOnlyRows(hyperlinks, {30, 36}, [](const LinkRecord& r) { return r.Gadget == 0; });

    // Text link 53 shows the site address as its text and also uses it as its target.
    const StHyperlinkRecord& text = sthyperlinks[53];
    EXPECT_EQ(std::tie(text.Gadget, text.X, text.Y, text.Width, text.Height, text.TextColour,
                       text.LinkFlags),
              std::make_tuple(53, 250, 345, 135, 15, Rgb(0, 0, 255), 0));
    EXPECT_EQ(text.Text, kSite);
    EXPECT_EQ(text.Target, kSite);
    ExpectOnlyRows(sthyperlinks, {53}, [](const StHyperlinkRecord& r) { return r.Gadget == 0; });

    struct Led {
        int n, x, y, digit, colon, height, strip;
    };
    // Both labels load with spacing 2 and LabelId 0. They differ in position, digit and colon
    // widths, height and digit strip image.
    for (const Led& e : {Led{26, 42, 25, 13, 6, 19, 110}, Led{28, 123, 33, 8, 5, 11, 111}}) {
        const LedLabelRow& r = ledlabels[e.n];
        EXPECT_EQ(std::tie(r.X, r.Y, r.DigitWidth, r.ColonWidth, r.Height, r.DigitStrip,
                           r.Spacing, r.LabelId),
                  std::make_tuple(e.x, e.y, e.digit, e.colon, e.height, e.strip, 2, 0));
    }
    // These checks read no gadget field from LedLabelRow, so an empty row is one with X 0 and no
    // digit strip.
    ExpectOnlyRows(ledlabels, {26, 28}, [](const LedLabelRow& r) { return r.X == 0 && r.DigitStrip == 0; });
}

TEST_F(GadgetPropsTest, AnimationAndGifRows) {
    struct Row {
        int g, x, y, w, h;
        std::array<int, 6> clips;
    };
    // The clips order is hover, hover 1, playing, playing 1, stopped, stopped 1. Gadget 23 leaves
    // its second hover and second stopped clips at 0.
    const Row expected[] = {
        {22, 13, 72, 20, 11, {182, 183, 180, 181, 184, 185}},
        {23, 177, 23, 11, 12, {152, 0, 150, 151, 154, 0}},
        {24, 177, 36, 11, 13, {162, 163, 160, 161, 164, 165}},
    };
    for (const Row& e : expected) {
        const AnimationRecord& r = AnimationTable[e.g];
        SCOPED_TRACE(e.g);
        // All three share one style value and kOwnModule, with zero extended style, control id and
        // creation parameter. Only position, size and clips differ.
        EXPECT_EQ(std::tie(r.Gadget, r.ExtendedStyle, r.Style, r.X, r.Y, r.Width, r.Height,
                           r.ControlId, r.ModuleInstance, r.CreationParameter),
                  std::make_tuple(e.g, 0, 0x50000003u, e.x, e.y, e.w, e.h, 0, kOwnModule, 0));
        EXPECT_EQ(r.ClassName, "SysAnimate32");
        EXPECT_EQ(r.WindowText, "");
        const std::array<int, 6> clips{r.HoverClip,   r.HoverClip1,   r.PlayingClip,
                                       r.PlayingClip1, r.StoppedClip, r.StoppedClip1};
        EXPECT_EQ(clips, e.clips);
    }
    ExpectOnlyRows(AnimationTable, {22, 23, 24}, [](const AnimationRecord& r) { return r.Gadget == 0; });

    // Gif row 27 is checked by position, size and movie number; the movie number matches its
    // index.
    const GifAreaRecord& gif = GifAreaTable[27];
    EXPECT_EQ(std::tie(gif.X, gif.Y, gif.Width, gif.Height, gif.MovieNumber),
              std::make_tuple(42, 25, 62, 19, 27));
    // Empty gif rows are recognised by a movie number of 0.
    ExpectOnlyRows(GifAreaTable, {27}, [](const GifAreaRecord& r) { return r.MovieNumber == 0; });
}

TEST_F(GadgetPropsTest, ListAndSettingsCenterRows) {
    // The list is the only row here placed at a negative position.
    const ListColourRecord& list = ListColourTable[38];
    EXPECT_EQ(std::tie(list.Gadget, list.X, list.Y, list.Width, list.Height, list.TextColour,
                       list.BackgroundColour, list.FontNumber),
              std::make_tuple(38, -2, -2, 160, 83, Rgb(169, 188, 205), Rgb(19, 70, 91), 0));
    const ListFrameRecord& frame = ListFrameTable[39];
    EXPECT_EQ(std::tie(frame.Gadget, frame.X, frame.Y, frame.Width, frame.Height,
                       frame.TextColour, frame.BackgroundColour),
              std::make_tuple(39, 5, 16, 119, 79, Rgb(169, 188, 205), Rgb(19, 70, 91)));

    // Rows 44 and 51 to 57 are single controls with their own captions and tooltips. Each of these
    // tables holds one row, and the image table holds two.
    const StButtonRecord& save = stbuttons[51];
    EXPECT_EQ(std::tie(save.Gadget, save.X, save.Y, save.Width, save.Height, save.ButtonFlags,
                       save.TooltipIcon),
              std::make_tuple(51, 5, 340, 120, 25, 0x8001, 1));
    EXPECT_EQ(save.Caption, "Save settings");
    EXPECT_EQ(save.TooltipText, "Save settings and quit Vesk Settings Center");
    EXPECT_EQ(save.TooltipTitle, "Save settings");

    const TreeRecord& tree = trees[52];
    EXPECT_EQ(std::tie(tree.Gadget, tree.X, tree.Y, tree.Width, tree.Height, tree.TreeFlags,
                       tree.TooltipIcon),
              std::make_tuple(52, 5, 10, 120, 320, 0x21, 1));
    EXPECT_EQ(tree.TooltipText, "Select category from list");
    EXPECT_EQ(tree.TooltipTitle, "Category list");

    const PanelRecord& panel = panels[54];
    EXPECT_EQ(std::tie(panel.Gadget, panel.X, panel.Y, panel.Width, panel.Height),
              std::make_tuple(54, 135, 10, 360, 320));
    // Tab 55 names panel 54 through PanelGadget, which ties the tab to the panel checked just
    // above. Its Position is -1.
    const PanelTabRecord& tab = paneltabs[55];
    EXPECT_EQ(std::tie(tab.Gadget, tab.PanelGadget, tab.Position), std::make_tuple(55, 54, -1));
    EXPECT_EQ(tab.Caption, "About");
    const Frame3DRecord& group = frame3ds[56];
    EXPECT_EQ(std::tie(group.Gadget, group.X, group.Y, group.Width, group.Height,
                       group.FrameFlags),
              std::make_tuple(56, 3, -2, 350, 295, 0));
    EXPECT_EQ(group.Caption, "");

    struct Image {
        int g, x, y, w, h, image;
    };
    // Image 44 has no image number, yet it is a defined row, because the emptiness predicate looks
    // only at Gadget.
    for (const Image& e : {Image{57, 8, 8, 340, 280, 109}, Image{44, 5, 16, 132, 91, 0}}) {
        const ImageGadgetRecord& r = images[e.g];
        EXPECT_EQ(std::tie(r.Gadget, r.X, r.Y, r.Width, r.Height, r.Image, r.ImageFlags),
                  std::make_tuple(e.g, e.x, e.y, e.w, e.h, e.image, 0));
    }
    // Emptiness checks run after all field checks, one per table, each listing the only rows that
    // table may hold.
    ExpectOnlyRows(stbuttons, {51}, [](const StButtonRecord& r) { return r.Gadget == 0; });
    ExpectOnlyRows(trees, {52}, [](const TreeRecord& r) { return r.Gadget == 0; });
    ExpectOnlyRows(panels, {54}, [](const PanelRecord& r) { return r.Gadget == 0; });
    ExpectOnlyRows(paneltabs, {55}, [](const PanelTabRecord& r) { return r.Gadget == 0; });
    ExpectOnlyRows(frame3ds, {56}, [](const Frame3DRecord& r) { return r.Gadget == 0; });
    ExpectOnlyRows(images, {44, 57}, [](const ImageGadgetRecord& r) { return r.Gadget == 0; });
    ExpectOnlyRows(ListColourTable, {38}, [](const ListColourRecord& r) { return r.Gadget == 0; });
    ExpectOnlyRows(ListFrameTable, {39}, [](const ListFrameRecord& r) { return r.Gadget == 0; });
}

// Dirties two loaded rows and one row that should be empty, then reloads. All three return to
// their loaded values, so LoadSkinLayout clears every row instead of only rewriting its listed
// ones.
TEST_F(GadgetPropsTest, ReloadingStartsFromEmptyTables) {
    windows[0].Visible = 0;
    ledlabels[26].LabelId = 7;
    ImageButtonTable[50].Gadget = 50;
    LoadSkinLayout(kSite);
    EXPECT_EQ(windows[0].Visible, 1);
    EXPECT_EQ(ledlabels[26].LabelId, 0);
    EXPECT_EQ(ImageButtonTable[50].Gadget, 0);
}

// A plain TEST rather than the fixture: fonts come from LoadSkinFonts, separately from the layout
// tables. TestApp is called before any font is built.
TEST(FontsTest, FontZeroIsTahomaEightHighQuality) {
    TestApp();
    LoadSkinFonts();
    const FontRecord& font = FontTable[0];
    // Font 0 is the only entry: 8 points with flags 0x10.
    EXPECT_EQ(std::tie(font.Number, font.PointSize, font.Flags), std::make_tuple(0, 8, 0x10));
    EXPECT_EQ(font.FaceName, "Tahoma");
    // Every other font row must have an empty face name.
    for (int n = 1; n < kTableRows; ++n) EXPECT_TRUE(FontTable[n].FaceName.empty()) << n;
    // SkinFont builds its font from row 0 and gives 8 points, not bold.
    EXPECT_EQ(SkinFont(0).pointSize(), 8);
    EXPECT_FALSE(SkinFont(0).bold());
}

TEST(FontsTest, MissingFacesFallBackToCompatibleFamilies) {
    TestApp();
    // The face itself, its metric-compatible stand-in, or the system font: never empty, and the
    // same answer every time.
    const QString tahoma = ResolveFontFamily("Tahoma");
    EXPECT_FALSE(tahoma.isEmpty());
    EXPECT_EQ(ResolveFontFamily("Tahoma"), tahoma);
    // The exact family is required only when that font file is present on the machine; elsewhere
    // any non-empty answer passes.
    if (QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) {
        EXPECT_EQ(tahoma, "Tahoma");
    }
    // A face that does not exist resolves to the general system font family.
    EXPECT_EQ(ResolveFontFamily("No Such Face 123"),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

}  // namespace
