// The playlist window's handler: its rules for gestures, pointer shapes, list and buttons.
#include "playlist/_plsWndProc.h"

#include <QCursor>
#include <QWidget>

#include "core/GadgetNumbers.h"
#include "core/RuntimeVars.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistModel.h"
#include "playlist/_pls.h"

namespace {

// Looks window 2 up by number on each call; every caller below returns early when it gives null.
QWidget* PlaylistWindow() { return ui::WindowByNumber(numbers::kPlaylistWindow); }

// Tests CursorPos against the rectangle WindowRectOf gives for the gadget's control, edges
// included, and answers false when the gadget has no control.
bool CursorOverGadget(int gadget) {
    const QWidget* control = gadgets::GadgetWidget(gadget);
    return control && gadgets::InsideInclusive(gadgets::WindowRectOf(control), CursorPos);
}

// The list rules apply while the window is shown and the pointer lies within the list's
// rectangle (which reaches beyond its container).
bool OverShownList() { return PlaylistVisible() == 1 && CursorOverGadget(numbers::kPlaylistRows); }

// Paints the skin, and lays the controls out again only when the previous event was a resize, so a
// paint that follows a resize catches the new size.
void Repaint() {
    gadgets::SkinWindowPaint(numbers::kPlaylistWindow);
    if (Runtime.LastEvent == ui::EventResized) LayoutPlaylistWindow();
}

// Unlike Repaint, this always lays the controls out after painting.
void Resized() {
    gadgets::SkinWindowPaint(numbers::kPlaylistWindow);
    LayoutPlaylistWindow();
}

// A press on the window's own surface outside the list container starts a move or a resize.
// Presses on the slider and the buttons work those controls.
void StartGesture() {
    QWidget* window = PlaylistWindow();
    // A press that landed on a gadget belongs to that control, so no move or resize starts.
    if (!window || ui::EventGadgetNumber() != ui::kNoGadget) return;
    // Presses inside container 39 are left to the list, so they neither move nor resize the
    // window.
    if (CursorOverGadget(numbers::kPlaylistFrame)) return;
    // Any widget still holding the mouse grab lets it go before the move or resize starts.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    // PlaylistGestureAt measures y from the window's top, so the global cursor is mapped first;
    // with kPlaylistTitleBarPx 15, a press at y 10 moves the window and one at y 16 resizes it.
    const QPoint at = window->mapFromGlobal(CursorPos);
    if (PlaylistGestureAt(at.y()) == PlaylistGesture::Resize) {
        gadgets::StartWindowResize(window, CursorPos);
    } else {
        gadgets::StartWindowMove(window, CursorPos);
    }
}

void ShowPointer(PlaylistPointer pointer) {
    QWidget* window = PlaylistWindow();
    if (!window) return;
    switch (pointer) {
        case PlaylistPointer::NorthSouth: window->setCursor(Qt::SizeVerCursor); break;
        case PlaylistPointer::EastWest: window->setCursor(Qt::SizeHorCursor); break;
        case PlaylistPointer::NorthWestSouthEast: window->setCursor(Qt::SizeFDiagCursor); break;
        // Unsetting instead of choosing an arrow lets the window fall back to its default pointer.
        case PlaylistPointer::Arrow: window->unsetCursor(); break;
    }
}

void PointerForMove() {
    QWidget* window = PlaylistWindow();
    if (!window) return;
    const QPoint at = window->mapFromGlobal(CursorPos);
    // For a 300x200 window the zones start at x 295 and y 195: (298, 198) shows the diagonal,
    // (298, 100) east-west and (100, 198) north-south.
    ShowPointer(PlaylistPointerAt(at.x(), at.y(), window->width(), window->height()));
}

// A move shows the four-way pointer; the next mouse move picks the zone pointer again.
void Moved() {
    if (QWidget* window = PlaylistWindow()) window->setCursor(Qt::SizeAllCursor);
}

void PlayDoubleClickedRow() {
    // The selected row becomes the current entry; with no selection it is -1, the playlist cursor
    // is left alone and PlayCurrentEntry still runs.
    Runtime.CurrentIndex = SelectedPlaylistRow();
    if (Runtime.CurrentIndex >= 0) Playlist.Select(Runtime.CurrentIndex);
    // Position dragging is cleared before playback starts.
    Runtime.PositionDragging = 0;
    PlayCurrentEntry();
}

}  // namespace

PlaylistGesture PlaylistGestureAt(int y) {
    // The comparison is strict, so y 15 still moves and y 16 resizes.
    return y > kPlaylistTitleBarPx ? PlaylistGesture::Resize : PlaylistGesture::Move;
}

PlaylistPointer PlaylistPointerAt(int x, int y, int width, int height) {
    const int right = width - kPlaylistEdgePx;
    const int bottom = height - kPlaylistEdgePx;
    // The tests run in order: the bottom strip excludes the left 5 px and the right strip, and the
    // right strip starts below the title bar. For 300x200, (297, 10) gives Arrow and (3, 198)
    // gives Arrow.
    if (x < right && y > bottom && x > kPlaylistEdgePx) return PlaylistPointer::NorthSouth;
    if (x >= right && y < bottom && y > kPlaylistTitleBarPx) return PlaylistPointer::EastWest;
    if (x >= right && y >= bottom) return PlaylistPointer::NorthWestSouthEast;
    return PlaylistPointer::Arrow;
}

void PlaylistWindowHandler() {
    // Runs before the switch for any event that carries the slider's gadget number, so every
    // slider event rescrolls the list.
    if (ui::EventGadgetNumber() == numbers::kPlaylistScrollSlider) ScrollPlaylistToSlider();
    switch (Event) {
        case ui::EventRepaint: Repaint(); break;
        case ui::EventDropFiles: AddDroppedFilesToPlaylist(ui::EventDroppedFiles()); break;
        case ui::EventLeftUp:
            // The hide button acts on release, not on press.
            if (ui::EventGadgetNumber() == numbers::kPlaylistHideButton) HidePlaylistWindow();
            break;
        case ui::EventLeftDown: StartGesture(); break;
        case ui::EventMoved: Moved(); break;
        case ui::EventMouseMove: PointerForMove(); break;
        case ui::EventResized: Resized(); break;
        default: break;
    }
    // These two rules are checked after the switch whatever it did, and only while the window is
    // shown and the pointer is within the list's rectangle.
    if (Event == ui::EventRightDown && OverShownList()) ShowPlaylistPopupMenu(CursorPos);
    if (Event == ui::EventLeftDoubleClick && OverShownList()) PlayDoubleClickedRow();
}
