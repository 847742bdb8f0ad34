// Skinned windows: opened from their rows, painted from backgrounds, moved and resized.
// Windows open from their `windows` rows (frameless, owned by the main window, hidden,
// centred) and are painted from a background image tiled over the window; the frame-built
// windows (playlist 2, video 3) get a background composed from nine frame pieces and a title
// image for the window's current size. Also the move and bottom-right resize gestures; where
// the window manager cannot run them (none under Xvfb, the offscreen platform), the window
// follows the pointer until the left button is released.
//
// Policy: missing windows or images give 0 and change nothing. Threads: GUI thread only.
#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <vector>

class QWidget;

namespace gadgets {

// --- Geometry, free of windows ----------------------------------------------------------------
struct FramePieces {
    QImage topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight, centre, title;
};
// The background of a frame-built window of w x h pixels (null for a zero size).
QImage ComposeFrame(const FramePieces& pieces, int width, int height);
// Where the title image goes: (w - top-right width) / 2 - title width / 2 + top-left width.
int FrameTitleX(int width, int topRightWidth, int titleWidth, int topLeftWidth);
// Top-left corners of the copies of a bitmap that cover a client area, row by row per column.
std::vector<QPoint> BackgroundTiles(QSize bitmap, QSize client);
// The frame pieces of a `windows` row.
FramePieces FramePiecesOfRow(int window);

// --- Windows ---------------------------------------------------------------------------------------
// Opens the window of row n (registered as window n, stored in the row), hidden, with its
// background. Windows other than 0 are owned by window 0.
QWidget* OpenSkinWindow(int window);
// Destroys the windows opened here (at program end, before the platform goes).
void CloseSkinWindows();
// Closes them and forgets every background and a gesture under way (gadgets::Reset).
void ResetSkinWindows();

// --- Background service -----------------------------------------------------------------------------
// Installs a bitmap as the window's background: entry number + 1, or 0.
int SetWindowBackground(QWidget* window, const QImage& bitmap, bool redraw);
// A 100 x 100 bitmap of the colour (a colour reference), made and owned by the service.
int SetWindowBackgroundColour(QWidget* window, int colourRef);
int BackgroundEntryCount();
// The bitmap installed for a window (null when none).
QImage WindowBackground(const QWidget* window);
// Composes and installs the background of frame-built window n for its current size; 0 when
// the window is missing or has no size.
int SkinWindowPaint(int window);

// --- Gestures --------------------------------------------------------------------------------------
// Moves the window with the pointer, or resizes it from its bottom-right corner, until the left
// button is released. `pressPoint` is the pointer's screen position at the press.
void StartWindowMove(QWidget* window, QPoint pressPoint);
void StartWindowResize(QWidget* window, QPoint pressPoint);
// Whether a pointer-following gesture is under way (the window manager's gestures are not seen).
bool WindowGestureActive();

}  // namespace gadgets
