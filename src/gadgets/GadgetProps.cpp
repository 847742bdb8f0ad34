// The skin's layout tables and the rows that fill them: every window and control's record.
#include "gadgets/GadgetProps.h"

namespace gadgets {

// These are static arrays, so every row keeps one address for the whole run. A pointer that
// AttachRecord stores into a home stays valid across ClearSkinLayout, but it then sees a zeroed
// row.
SkinTable<StButtonRecord> stbuttons;
SkinTable<PanelRecord> panels;
SkinTable<PanelTabRecord> paneltabs;
SkinTable<Frame3DRecord> frame3ds;
SkinTable<TreeRecord> trees;
SkinTable<LedLabelRow> ledlabels;
SkinTable<LinkRecord> hyperlinks;
SkinTable<StHyperlinkRecord> sthyperlinks;
SkinTable<WindowSkinRecord> windows;
SkinTable<ImageGadgetRecord> images;
SkinTable<SliderRecord> trackbars;
SkinTable<ImageButtonRecord> ImageButtonTable;
SkinTable<LevelRecord> LevelTable;
SkinTable<MeterRecord> MeterTable;
SkinTable<TextStripRecord> TextStripTable;
SkinTable<ListColourRecord> ListColourTable;
SkinTable<ListFrameRecord> ListFrameTable;
SkinTable<AnimationRecord> AnimationTable;
SkinTable<GifAreaRecord> GifAreaTable;

namespace {

// By the open-flag constants in the header, this equals kStyleBorderlessPopup | kOpenHidden |
// kOpenCentreOnScreen.
constexpr unsigned kPopupHiddenCentred = 0x90000001;
// This keeps kOpenHidden and kOpenCentreOnScreen but not the borderless-popup bit. The remaining
// bits are the part that kOpenStyleMask passes through.
constexpr unsigned kCaptionedHiddenCentred = 0x10C80001;
constexpr unsigned kAnimationStyle = 0x50000003;  // child, visible, centred clip, transparent

// Assigning a default row also resets the run-time fields: window handles, composed images, slider
// drag state and painted markers.
template <typename Row>
void Clear(SkinTable<Row>& table) {
    table.fill(Row{});
}

// The row writers take the fields in the order the layout block stores them.

void Window(int n, int width, int height, const char* title, unsigned openFlags, int background,
            std::array<int, 10> frame, int visible) {
    // X and Y are always 0. Placement comes from the open flags instead.
    WindowSkinRecord& r = windows[n];
    r.Window = n;
    r.X = 0;
    r.Y = 0;
    r.Width = width;
    r.Height = height;
    r.Title = title;
    r.OpenFlags = openFlags;
    r.BackgroundImage = background;
    r.TopLeft = frame[0];
    r.TopEdge = frame[1];
    r.TopRight = frame[2];
    r.LeftEdge = frame[3];
    r.RightEdge = frame[4];
    r.BottomLeft = frame[5];
    r.BottomEdge = frame[6];
    r.BottomRight = frame[7];
    r.Centre = frame[8];
    r.TitleImage = frame[9];
    r.Visible = visible;
    // Every row written through Window gets SpareFlag 1. Window rows this block does not write
    // stay at 0 after ClearSkinLayout.
    r.SpareFlag = 1;
}

// The braces fill ImageButtonRecord in its field order: Gadget, X, Y, NormalImage, HoverImage,
// PressedImage, TooltipText.
void Button(int g, int x, int y, int normal, int hover, int pressed, const char* tooltip) {
    ImageButtonTable[g] = {g, x, y, normal, hover, pressed, tooltip};
}

void Slider(int g, int track, int thumb, int pressedTrack, int min, int max, int x, int y,
            int width, int height, int trackColour, int pressedColour, int flags) {
    // ThumbWidth, the drag fields, Position and Value are not set here. They keep the zeros from
    // ClearSkinLayout, and PaintedPosition and PaintedMode keep -1, until the control writes them.
    SliderRecord& r = trackbars[g];
    r.Gadget = g;
    r.TrackImage = track;
    r.ThumbImage = thumb;
    r.PressedTrackImage = pressedTrack;
    r.Minimum = min;
    r.Maximum = max;
    r.X = x;
    r.Y = y;
    r.Width = width;
    r.Height = height;
    r.TrackColour = trackColour;
    r.PressedTrackColour = pressedColour;
    r.Flags = flags;
}

void Level(int g, int empty, int full, int min, int max, int x, int y) {
    LevelRecord& r = LevelTable[g];
    r.Gadget = g;
    r.EmptyImage = empty;
    r.FullImage = full;
    r.Minimum = min;
    r.Maximum = max;
    r.X = x;
    r.Y = y;
}

void Meter(int g, int empty, int full, int min, int max, int x, int y, int direction) {
    MeterRecord& r = MeterTable[g];
    r.Gadget = g;
    r.EmptyImage = empty;
    r.FullImage = full;
    r.Minimum = min;
    r.Maximum = max;
    r.X = x;
    r.Y = y;
    r.Direction = direction;
}

void Strip(int g, int x, int y, int width, int font, int textColour, int outlineColour,
           int background, int textX, int textY, const char* text, int flags, int endCap) {
    TextStripRecord& r = TextStripTable[g];
    r.Gadget = g;
    r.X = x;
    r.Y = y;
    r.Width = width;
    r.FontNumber = font;
    r.TextColour = textColour;
    r.OutlineColour = outlineColour;
    r.BackgroundImage = background;
    r.TextX = textX;
    r.TextY = textY;
    r.Text = text;
    r.Flags = flags;
    r.EndCapImage = endCap;
}

// Width, Height, Extra and Kind are left at their cleared zero.
void Link(int g, int x, int y, int image, const std::string& target, const char* tooltip) {
    LinkRecord& r = hyperlinks[g];
    r.Gadget = g;
    r.X = x;
    r.Y = y;
    r.Image = image;
    r.Target = target;
    r.TooltipText = tooltip;
}

// LedLabelRow has no gadget field, so n is only the row index. LabelId stays 0 here and is filled
// at run time.
void Led(int n, int x, int y, int digitWidth, int height, int colonWidth, int strip,
         int spacing) {
    LedLabelRow& r = ledlabels[n];
    r.X = x;
    r.Y = y;
    r.DigitWidth = digitWidth;
    r.Height = height;
    r.ColonWidth = colonWidth;
    r.DigitStrip = strip;
    r.Spacing = spacing;
}

// The six clips fill three pairs (hover, playing, stopped) in that order. A 0 in a pair, as in row
// 23, leaves that slot empty.
void Animation(int g, int x, int y, int width, int height, std::array<int, 6> clips) {
    AnimationRecord& r = AnimationTable[g];
    r.Gadget = g;
    r.ExtendedStyle = 0;
    r.ClassName = "SysAnimate32";
    r.WindowText = "";
    r.Style = kAnimationStyle;
    r.X = x;
    r.Y = y;
    r.Width = width;
    r.Height = height;
    r.ControlId = 0;
    r.ModuleInstance = kOwnModule;
    r.CreationParameter = 0;
    r.HoverClip = clips[0];
    r.HoverClip1 = clips[1];
    r.PlayingClip = clips[2];
    r.PlayingClip1 = clips[3];
    r.StoppedClip = clips[4];
    r.StoppedClip1 = clips[5];
}

// Each row index matches the Gadget value written into it, except LED rows and GIF area rows,
// whose records carry no gadget number. The site string is copied into rows 30, 36 and 53.
void LoadBlockFamilies(const std::string& site) {
    //     row  x  y    w    h    caption          flags   tooltip text / title / icon
    stbuttons[51] = {51, 5, 340, 120, 25, "Save settings", 0x8001,
                     "Save settings and quit Vesk Settings Center", "Save settings", 1};
    panels[54] = {54, 135, 10, 360, 320};
    // PanelGadget 54 ties this tab to the panel in row 54.
    paneltabs[55] = {55, 54, -1, "About"};
    frame3ds[56] = {56, 3, -2, 350, 295, "", 0};
    trees[52] = {52, 5, 10, 120, 320, 0x21, "Select category from list", "Category list", 1};

    //  row  x    y   digit h   colon strip spacing
    Led(26, 42, 25, 13, 19, 6, 110, 2);
    Led(28, 123, 33, 8, 11, 5, 111, 2);

    Link(30, 194, 17, 23, site, "Visit Vesk site!");
    Link(36, 99, 88, 104, site, "Visit Vesk site!");
    // The site is both the shown text and the target. Rgb(0, 0, 255) packs to 0xFF0000, because
    // blue sits in bits 16-23.
    sthyperlinks[53] = {53, 250, 345, 135, 15, site, Rgb(0, 0, 255), 0, site};

    //     n  w    h    title                   open flags               bg
    //     frame: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right,
    //     centre, title
    Window(0, 326, 100, "Vesk", kPopupHiddenCentred, 22, {}, 1);
    Window(1, 140, 100, "Vesk Info", kPopupHiddenCentred, 102, {}, 0);
    // The ten numbers fill TopLeft through TitleImage in the order the comment above lists.
    // Windows given {} get all zeros, meaning no frame pieces.
    Window(2, 140, 100, "Vesk Playlist", kPopupHiddenCentred, 0,
           {12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 0);
    Window(3, 140, 100, "Vesk Video Output", kPopupHiddenCentred, 0,
           {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0);
    Window(5, 496, 372, "Vesk Settings Center", kCaptionedHiddenCentred, 0, {}, 0);

    // Image 0 means no picture, so area 44 has only a place and a size.
    images[44] = {44, 5, 16, 132, 91, 0, 0};
    images[57] = {57, 8, 8, 340, 280, 109, 0};

    //     g   track thumb pressed min   max  x    y   w  h   track colour / pressed   flags
    Slider(33, 83, 85, 84, -100, 100, 249, 72, 0, 0, 0, 0, kSliderPressedTrack);
    Slider(34, 86, 88, 87, 0, 100, 13, 87, 0, 0, 0, 0, kSliderPressedTrack);
    // Track and pressed-track images are 0 here. The two packed colours stand in for them: Rgb(36,
    // 104, 130) packs to 0x826824.
    Slider(40, 0, 108, 0, 0, 100, 128, 16, 7, 79, Rgb(36, 104, 130), Rgb(49, 130, 159),
           kSliderPressedTrack);
}

// The rows are written in an order that makes no difference: each call fills only its own row.
void AssignGadgetProps() {
    //     g   x    y   normal hover pressed  tooltip
    Button(1, 13, 4, 24, 25, 26, "Stay on top: Off");
    // Buttons 1 and 2 share one position and hold two looks of one toggle. The same holds for
    // buttons 10-12, 17/18 and 19/20.
    Button(2, 13, 4, 27, 28, 29, "Stay on top: On");
    Button(3, 24, 4, 39, 40, 41, "Setup");
    Button(4, 35, 4, 42, 43, 44, "Minimize");
    Button(5, 282, 4, 42, 43, 44, "Minimize");
    Button(6, 293, 4, 45, 46, 47, "Hide to system tray");
    Button(7, 304, 4, 96, 97, 98, "Exit");
    Button(8, 13, 15, 63, 64, 65, "Volume up");
    Button(9, 13, 59, 66, 67, 68, "Volume down");
    Button(10, 249, 15, 30, 31, 32, "Play");
    Button(11, 249, 15, 33, 34, 35, "Playing...");
    Button(12, 249, 15, 36, 37, 38, "Paused");
    Button(13, 249, 37, 69, 70, 71, "Previous");
    Button(14, 271, 37, 72, 73, 74, "Stop");
    Button(15, 293, 37, 75, 76, 77, "Next");
    Button(16, 249, 59, 78, 79, 80, "Open");
    Button(17, 0, 0, 51, 52, 53, "Show info window");
    Button(18, 0, 0, 54, 55, 56, "Hide info window");
    Button(19, 317, 0, 57, 58, 59, "Show playlist");
    Button(20, 317, 0, 60, 61, 62, "Hide playlist");
    Button(21, 136, 72, 48, 49, 50, "Reset balance");
    Button(35, 0, 0, 105, 106, 107, "Hide info window");
    Button(41, 127, 4, 96, 97, 98, "Hide playlist window");
    Button(42, 116, 4, 99, 100, 101, "Search");
    Button(43, 127, 4, 96, 97, 98, "Hide video window");

    //    g   empty full min max  x    y
    Level(25, 81, 82, 0, 100, 13, 28);
    //    g   empty full min max  x    y   direction
    Meter(31, 91, 92, 0, 100, 35, 72, kMeterFromRight);
    // The two meters differ only in place, pictures and fill direction.
    Meter(32, 93, 94, 0, 100, 148, 72, kMeterFromLeft);

    //    g   x   y  width font text colour         outline          bg  tx ty text  flags cap
    Strip(29, 41, 55, 0, 0, Rgb(255, 255, 255), 0, 90, 1, -2, " ", 0, 0);
    // The flags combine to 0x1 | 0x2 | 0x8 = 0xB (outline, shorten, end caps). EndCapImage 11
    // takes effect only because kStripEndCaps is set.
    Strip(45, 40, 0, 50, 0, Rgb(255, 255, 255), Rgb(23, 78, 100), 10, 0, 1, "video",
          kStripOutline | kStripShorten | kStripEndCaps, 11);

    // FontNumber 0 is the last field, so this list uses skin font 0.
    ListColourTable[38] = {38, -2, -2, 160, 83, Rgb(169, 188, 205), Rgb(19, 70, 91), 0};
    ListFrameTable[39] = {39, 5, 16, 119, 79, Rgb(169, 188, 205), Rgb(19, 70, 91)};

    //        g   x    y   w   h   hover, +1, playing, +1, stopped, +1
    Animation(22, 13, 72, 20, 11, {182, 183, 180, 181, 184, 185});
    Animation(23, 177, 23, 11, 12, {152, 0, 150, 151, 154, 0});
    Animation(24, 177, 36, 11, 13, {162, 163, 160, 161, 164, 165});

    // GifAreaRecord has no gadget field. The values are X 42, Y 25, Width 62, Height 19 and
    // MovieNumber 27, matching the row index.
    GifAreaTable[27] = {42, 25, 62, 19, 27};
}

}  // namespace

void ClearSkinLayout() {
    Clear(stbuttons);
    Clear(panels);
    Clear(paneltabs);
    Clear(frame3ds);
    Clear(trees);
    Clear(ledlabels);
    Clear(hyperlinks);
    Clear(sthyperlinks);
    Clear(windows);
    Clear(images);
    Clear(trackbars);
    Clear(ImageButtonTable);
    Clear(LevelTable);
    Clear(MeterTable);
    Clear(TextStripTable);
    Clear(ListColourTable);
    Clear(ListFrameTable);
    Clear(AnimationTable);
    Clear(GifAreaTable);
}

void LoadSkinLayout(const std::string& siteAddress) {
    // Clearing first means a second call starts from zeros rather than keeping rows or run-time
    // state from the first call.
    ClearSkinLayout();
    LoadBlockFamilies(siteAddress);
    AssignGadgetProps();
}

}  // namespace gadgets
