// The skin's layout records: every window and control of the player is placed and dressed here.
// Each table has kTableRows rows indexed by gadget number (windows: by window number); a row
// that no record fills stays all zero. Image fields hold skin image numbers (1..111, 0 =
// none); colours are packed red in bits 0-7, green 8-15, blue 16-23.
//
// Threads: GUI thread only. Errors: none; the tables are filled by LoadSkinLayout and live
// for the whole run. Some rows also carry run-time state written by the windows code.
#pragma once
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <string>

namespace gadgets {

constexpr int kTableRows = 60;
template <typename Row>
using SkinTable = std::array<Row, kTableRows>;

// The platform's colour reference: red in the low byte.
constexpr int Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }
inline QColor ColourFromRef(int ref) {
    return QColor(ref & 0xff, (ref >> 8) & 0xff, (ref >> 16) & 0xff);
}

// Open flags of a window row.
constexpr unsigned kOpenCentreOnScreen = 0x1;
constexpr unsigned kOpenCentreOnParent = 0x2;
constexpr unsigned kOpenHidden = 0x10000000;
constexpr unsigned kOpenStyleMask = ~(kOpenCentreOnScreen | kOpenCentreOnParent | kOpenHidden);
constexpr unsigned kStyleBorderlessPopup = 0x80000000;

// Slider flags.
constexpr int kSliderHorizontal = 0x1;
constexpr int kSliderVertical = 0x2;
constexpr int kSliderPressedTrack = 0x4;
constexpr int kSliderColourTrack = 0x80;

// Text strip flags.
constexpr int kStripOutline = 0x1;
constexpr int kStripShorten = 0x2;
constexpr int kStripShadow = 0x4;
constexpr int kStripEndCaps = 0x8;

// Meter directions.
constexpr int kMeterFromRight = 6;
constexpr int kMeterFromLeft = 7;
constexpr int kLevelVertical = 2;

class ImageControl;

struct StButtonRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    std::string Caption;
    int ButtonFlags = 0;
    std::string TooltipText, TooltipTitle;
    int TooltipIcon = 0;
};

struct PanelRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
};

struct PanelTabRecord {
    int Gadget = 0, PanelGadget = 0, Position = 0;
    std::string Caption;
};

struct Frame3DRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    std::string Caption;
    int FrameFlags = 0;
};

struct TreeRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    int TreeFlags = 0;
    std::string TooltipText, TooltipTitle;
    int TooltipIcon = 0;
};

struct LedLabelRow {
    int X = 0, Y = 0, DigitWidth = 0, Height = 0, ColonWidth = 0;
    int LabelId = 0;  // run time: the id LedLabelCreate returned
    int DigitStrip = 0;
    int Spacing = 0;
};

struct LinkRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    int Image = 0, Extra = 0, Kind = 0;
    std::string Target;
    std::string TooltipText;
};

struct StHyperlinkRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    std::string Text;
    int TextColour = 0, LinkFlags = 0;
    std::string Target;
};

struct WindowSkinRecord {
    int Window = 0, X = 0, Y = 0, Width = 0, Height = 0;
    std::string Title;
    unsigned OpenFlags = 0;
    int BackgroundImage = 0;
    QPointer<QWidget> Handle;  // run time: the open window
    QImage Composed;           // run time: the background composed for the current size
    int TopLeft = 0, TopEdge = 0, TopRight = 0, LeftEdge = 0, RightEdge = 0;
    int BottomLeft = 0, BottomEdge = 0, BottomRight = 0, Centre = 0, TitleImage = 0;
    QImage Scratch;
    int SpareFlag = 0;
    int Visible = 0;  // run time: 1 while the window is shown
};

struct ImageGadgetRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    int Image = 0, ImageFlags = 0;
};

struct SliderRecord {
    int Gadget = 0;
    int TrackImage = 0, ThumbImage = 0, PressedTrackImage = 0;
    int Minimum = 0, Maximum = 0;
    int X = 0, Y = 0;
    int Width = 0;  // horizontal: the travel in pixels
    int Height = 0;
    int ThumbWidth = 0, ThumbHeight = 0;
    int Dragging = 0;
    int LastCursorX = 0, LastCursorY = 0;
    int DragOriginX = 0, DragOriginY = 0;
    int Position = 0;  // thumb offset in pixels from the left (top) edge
    // Horizontal: the value last set or dragged to, Minimum..Maximum. Kept apart from
    // `Position` so that a value read back is the one set, whatever the pixel rounding.
    int Value = 0;
    int PaintedPosition = -1, PaintedMode = -1;  // what `Composed` shows
    QImage Composed;
    int TrackColour = 0, PressedTrackColour = 0;
    int Flags = 0;
};

struct LevelRecord {
    int Gadget = 0;
    int EmptyImage = 0, Extra = 0, FullImage = 0;
    int Minimum = 0, Maximum = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Dragging = 0, LastCursorY = 0, DragTop = 0, DragBottom = 0;
    int Level = 0;  // filled rows in pixels, from the bottom
    int Value = 0;  // the value last set or dragged to, Minimum..Maximum; `Level` only draws it
    int Kind = 0;
    int Orientation = 0;
    QImage Composed;
};

struct MeterRecord {
    int Gadget = 0;
    int EmptyImage = 0, FullImage = 0;
    int Minimum = 0, Maximum = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Level = 0;  // filled columns in pixels
    int PaintedLevel = -1;  // the level the control shows
    int Direction = 0;
    // Run time: the two pictures as opaque 32-bit rows of the meter's size, made once, so a
    // frame is row copies into the shown picture.
    QImage EmptyRows, FullRows;
};

struct TextStripRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    int FontNumber = 0, TextColour = 0, OutlineColour = 0;
    int BackgroundImage = 0;
    int TextX = 0, TextY = 0;
    std::string Text;
    QImage Composed;
    QString ShownText;          // run time: the text as last drawn, after shortening
    int Flags = 0;
    int EndCapImage = 0;
};

struct ImageButtonRecord {
    int Gadget = 0, X = 0, Y = 0;
    int NormalImage = 0, HoverImage = 0, PressedImage = 0;
    std::string TooltipText;
};

struct ListColourRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    int TextColour = 0, BackgroundColour = 0, FontNumber = 0;
};

struct ListFrameRecord {
    int Gadget = 0, X = 0, Y = 0, Width = 0, Height = 0;
    int TextColour = 0, BackgroundColour = 0;
};

constexpr int kOwnModule = 1;  // "the program's own" module instance

struct AnimationRecord {
    int Gadget = 0, ExtendedStyle = 0;
    std::string ClassName, WindowText;
    unsigned Style = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int ControlId = 0, ModuleInstance = 0, CreationParameter = 0;
    int HoverClip = 0, HoverClip1 = 0, PlayingClip = 0, PlayingClip1 = 0;
    int StoppedClip = 0, StoppedClip1 = 0;
};

struct GifAreaRecord {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int MovieNumber = 0;
};

// Families of the layout block.
extern SkinTable<StButtonRecord> stbuttons;
extern SkinTable<PanelRecord> panels;
extern SkinTable<PanelTabRecord> paneltabs;
extern SkinTable<Frame3DRecord> frame3ds;
extern SkinTable<TreeRecord> trees;
extern SkinTable<LedLabelRow> ledlabels;
extern SkinTable<LinkRecord> hyperlinks;
extern SkinTable<StHyperlinkRecord> sthyperlinks;
extern SkinTable<WindowSkinRecord> windows;
extern SkinTable<ImageGadgetRecord> images;
extern SkinTable<SliderRecord> trackbars;
// Tables assigned by GadgetProps.
extern SkinTable<ImageButtonRecord> ImageButtonTable;
extern SkinTable<LevelRecord> LevelTable;
extern SkinTable<MeterRecord> MeterTable;
extern SkinTable<TextStripRecord> TextStripTable;
extern SkinTable<ListColourRecord> ListColourTable;
extern SkinTable<ListFrameRecord> ListFrameTable;
extern SkinTable<AnimationRecord> AnimationTable;
extern SkinTable<GifAreaRecord> GifAreaTable;

// The maker's web site, target of the links (rows 30, 36, 53) and text of link 53. A reserved
// example domain until the settings store names another.
inline constexpr char kDefaultSiteAddress[] = "http://www.example.com/vesk/";

// Fills every table (all rows zeroed first, so a second call starts afresh).
void LoadSkinLayout(const std::string& siteAddress = kDefaultSiteAddress);
// Zeroes every row of every table.
void ClearSkinLayout();

}  // namespace gadgets
