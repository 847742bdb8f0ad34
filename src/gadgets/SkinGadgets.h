// The skin gadget library: record lists, skin images, scale mapping, pointer and tooltips.
// Skinned controls are built on the image control (ImageControl.h), kept in record lists by
// gadget number, and painted by composing an image in memory and handing it to the control.
//
// Error policy: operations on a gadget number without a record do nothing and return 0; a
// missing skin image draws nothing. Nothing throws.
// Threads: GUI thread only. The lists have no locks; other threads hand work to the GUI thread.
// The library posts no events of its own: the application learns of clicks from the left-button
// releases that the event layer reports with the gadget number, and reads values back.
#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <string>

#include "gadgets/GadgetProps.h"
#include "gadgets/RecordList.h"

class QWidget;

namespace gadgets {

extern RecordList<SliderRecord> SliderList;
extern RecordList<LevelRecord> LevelList;
extern RecordList<LinkRecord> LinkList;
extern RecordList<TextStripRecord> TextStripList;
extern RecordList<MeterRecord> MeterList;

// --- Skin images -----------------------------------------------------------------------
// The skin image of that number as an opaque image (its alpha channel plays no part in any
// copy), decoded once and cached. A null image for 0 or an unknown number.
const QImage& GadgetImage(int number);
// The same picture for a caller that keeps the only copy it needs (a window's composed
// background): the cached image when there is one, else a fresh decode that is not cached.
QImage GadgetImageUncached(int number);
// Replaces where images come from (tests build their own); an empty function restores the
// embedded skin. Clears the cache.
using ImageSource = std::function<QImage(int number)>;
void SetGadgetImageSource(ImageSource source);
// The same image with every pixel's alpha made opaque, in Format_RGB32.
QImage OpaqueImage(const QImage& image);

// --- Scale mapping (single precision; see the .cpp for the rounding rule) ------------------
int ValueToPixels(int value, int pixels, int min, int max);
int PixelsToValue(int offset, int pixels, int min, int max);
// `value` kept within the range of a control (either bound may be the larger).
int ClampToRange(int value, int min, int max);

// --- Mouse ---------------------------------------------------------------------------------
// Wheel notches of a wheel amount (120 per notch, positive away from the user): away from
// the user gives -1 per notch, toward the user +1; partial notches truncate toward zero.
int WheelNotchesOf(int wheelDelta);
// The notches of the wheel event being handled (the current event record).
int WheelNotches();
// A window rectangle in the platform's form: right = left + width, bottom = top + height.
struct WindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
WindowRect WindowRectOf(const QWidget* widget);  // in screen coordinates
// Edges included on all four sides.
bool InsideInclusive(const WindowRect& rect, QPoint point);
// Left and top included, right and bottom excluded.
bool InsideExclusive(const WindowRect& rect, QPoint point);
// Pointer confinement, emulated: not every display server lets a program hold the pointer in
// a rectangle, so while a control confines it, every pointer position the library reads is
// clamped into the rectangle (right and bottom edges exclusive). One confinement at a time.
void ConfinePointer(const WindowRect& rect);
void ReleasePointerConfinement();
bool PointerConfined();
QPoint ConfinedPoint(QPoint screenPoint);
// The cursor position as the library sees it (screen coordinates, confinement applied).
QPoint LibraryCursorPosition();
// 1 when the cursor lies inside the gadget's window rectangle (edges included), else 0;
// 0 for a gadget number that does not exist.
int MouseOverGadget(int gadget);
int MouseOverWindow(const QWidget* window);

// The control that stands for that number (its home, GadgetHome.h); nullptr when none, after
// the gadget builder (if one is set) had its chance to build the window that holds it.
QWidget* GadgetWidget(int gadget);
// Called with a number GadgetWidget finds no control for: the program's way to build a window
// on first use. An empty function removes it.
void SetGadgetBuilder(std::function<void(int gadget)> build);
// Hides or shows a gadget's control; nothing for a number without one.
void HideGadget(int gadget, bool hidden);
bool GadgetShown(int gadget);

// --- Tooltips -------------------------------------------------------------------------------
// Attaches the skin tooltip (white on RGB(55,126,150), Arial 9, at most 200 pixels wide) to a
// gadget; the tip is the text framed by one blank on each side. The tooltip window belongs to
// the main window (window 0) whatever window holds the gadget. An empty text still attaches
// the tooltip and then reports "no tooltip" as an application error.
void SetSkinTooltip(int gadget, const std::string& text);
// A balloon tooltip with the system's tooltip colours, at most 180 pixels wide, owned by
// `owner`; the title with an icon (1 = information) when the title is not empty.
void AddToolTip(QWidget* owner, int gadget, const std::string& text, const std::string& title,
                int icon);
// The tooltip window attached to a gadget (nullptr when none), for the windows code and tests.
QWidget* TooltipOf(int gadget);
// Its shown text and title.
std::string TooltipText(int gadget);
std::string TooltipTitle(int gadget);

// Reports an application error; the default shows "<ProductName>: Application error".
using ErrorReporter = std::function<void(const std::string& text)>;
void SetGadgetErrorReporter(ErrorReporter reporter);
void ReportGadgetError(const std::string& text);

// Each forgets what its part of the library holds; gadgets::Reset (Reset.h) calls them all.
// Records and their homes (with the tooltips), pointer confinement, image source and error
// reporter:
void ResetSkinGadgets();

}  // namespace gadgets
