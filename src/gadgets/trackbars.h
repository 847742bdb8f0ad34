// Value controls drawn from skin images: sliders, the vertical level bar and the level meters.
// Values are integers in the control's range; positions are pixels, converted with
// ValueToPixels/PixelsToValue. Creation and pointer handling follow SkinGadgets.h (error
// policy, threads): unknown gadgets do nothing and give 0.
#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <functional>

#include "gadgets/SkinGadgets.h"
#include "gadgets/TrackbarProc.h"

class QWidget;

namespace gadgets {

// Paint modes of a slider.
constexpr int kPaintNormal = 32;
constexpr int kPaintPressed = 64;

// --- Geometry, free of windows ----------------------------------------------------------------
// The track image or colour box with the thumb drawn at `position` along the slider's axis.
QImage ComposeSlider(const QImage& track, const QImage& thumb, int position, bool horizontal);
// A width x height image filled with a colour reference.
QImage ColourBox(int width, int height, int colourRef);
// The empty picture with the lowest `level` rows of the full picture over it.
QImage ComposeLevel(const QImage& empty, const QImage& full, int level, int orientation);
// The empty picture with `level` columns of the full picture, from the right edge for
// direction 6, from the left for 7.
QImage ComposeMeter(const QImage& empty, const QImage& full, int level, int direction);
// The forms ComposeMeterInto copies rows from, 32-bit opaque: the empty picture converted, the
// full one drawn once onto black at the empty one's size, as a painter would draw its columns.
QImage OpaqueRows(const QImage& picture);
QImage PaintedRows(const QImage& picture, QSize size);
// ComposeMeter by row copies into `picture`, in place once it is the size and form of
// `emptyRows` (it is made so otherwise).
void ComposeMeterInto(QImage& picture, const QImage& emptyRows, const QImage& fullRows, int level,
                      int direction);
// Where a press draws the pressed thumb: `offset` is the press point minus the drag origin.
int HSliderPressPosition(int offset, int travel, int thumbWidth);
int VSliderPressPosition(int offset, int height, int thumbHeight);

// --- Pointer handling, free of windows ------------------------------------------------------
// `cursor` is the pointer position read when the message arrived (confinement applied);
// `control` the control's window rectangle; `paint` repaints (position and mode; the level bar
// ignores both). Handing the new picture to the control is itself a SetImage message, which
// the control passes through the same procedure while the paint is under way.
using PaintRequest = std::function<void(int position, int mode)>;
void HSliderHandle(SliderRecord& slider, ProcMessage message, QPoint cursor,
                   const WindowRect& control, const PaintRequest& paint);
void VSliderHandle(SliderRecord& slider, ProcMessage message, QPoint cursor,
                   const WindowRect& control, const PaintRequest& paint);
void LevelHandle(LevelRecord& level, ProcMessage message, QPoint cursor,
                 const WindowRect& control, const PaintRequest& paint);

// --- Sliders -----------------------------------------------------------------------------------
QWidget* HSliderCreate(QWidget* parent, int gadget, int x, int y, int min, int max, int track,
                       int thumb, int flags, int pressedTrack);
int HSliderSetValue(int gadget, int value);
int HSliderGetValue(int gadget);
// Re-creating an existing vertical slider only moves and resizes it.
QWidget* VSliderCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                       int trackColour, int pressedTrackColour, int min, int max, int thumb,
                       int flags);
int VSliderSetValue(int gadget, int value);
int VSliderGetValue(int gadget);
// The most the pointer can give a vertical slider: its value with the thumb at the end of the
// drag travel, height - thumb height - 1 (the pointer is kept inside the control's exclusive
// bottom edge). Setting a value can put the thumb one pixel further.
int VSliderDragEndValue(int gadget);
int SliderPaint(int gadget, int position, int mode);

// --- Level bar and meters ----------------------------------------------------------------------
QWidget* LevelCreate(QWidget* parent, int gadget, int x, int y, int min, int max, int empty,
                     int full, int kind, int extra);
int LevelSetValue(int gadget, int value);
int LevelGetValue(int gadget);
int LevelPaint(int gadget);
QWidget* MeterCreate(QWidget* parent, int gadget, int x, int y, int min, int max, int empty,
                     int full, int direction);
int MeterSetValue(int gadget, int value);
int MeterPaint(int gadget);

}  // namespace gadgets
