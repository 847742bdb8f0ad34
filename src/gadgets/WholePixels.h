// Skin pictures on screens drawn at a whole scale, repeated by whole pixels.
// Each layout pixel becomes a square of scale x scale device pixels of the same colour
// (nearest neighbour, never smoothed), so the 2x picture is the 1x one doubled pixel for
// pixel. Sizes and positions stay in layout pixels.
//
// Threads: GUI thread (QPainter, widgets); ScaleWhole alone works anywhere.
#pragma once
#include <QImage>
#include <QPoint>

class QPainter;
class QWidget;

namespace gadgets {

// The whole scale of what a painter really paints on (a window's backing store; a widget
// rendered into a picture paints on the picture).
int PainterScale(const QPainter& painter);
// The whole scale a control is shown at now (1 for none).
int WidgetScale(const QWidget* widget);
// `picture` (layout pixels, device pixel ratio 1) with every pixel repeated scale x scale
// times and its device pixel ratio set to `scale`. Scale 1, a null picture or one already
// drawn for a device scale come back as they are.
QImage ScaleWhole(const QImage& picture, int scale);
// Draws a layout picture with its top left at `at` (layout coordinates) through a painter on
// any device, by whole pixels.
void DrawWhole(QPainter& painter, QPoint at, const QImage& picture);

}  // namespace gadgets
