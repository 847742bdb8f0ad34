// The video window's handler: moving and resizing, the pointer in full screen, the picture.
#include "playback/_videoWndProc.h"

#include <QWidget>

#include "core/GadgetNumbers.h"
#include "core/RuntimeVars.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playback/DshowMedia.h"
#include "playback/PlaybackSubs.h"
#include "playback/_video.h"

namespace {

QWidget* VideoWindow() { return ui::WindowByNumber(numbers::kVideoWindow); }

void LayoutUnlessFullScreen() {
    if (Runtime.VideoFullScreen != 1) LayoutVideoWindow();
}

VideoGesture GestureAtPointer(const QWidget* window) {
    const QPoint at = window->mapFromGlobal(CursorPos);
    return VideoGestureAt(at.x(), at.y(), window->width(), window->height());
}

// A press anywhere but on button 43 drags the window, or resizes it from the bottom strip.
void StartGesture() {
    QWidget* window = VideoWindow();
    if (!window || ui::EventGadgetNumber() == numbers::kVideoHideButton) return;
    // A control reports the drag start of a press that began a gesture already.
    if (gadgets::WindowGestureActive()) return;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (GestureAtPointer(window) == VideoGesture::Resize) {
        gadgets::StartWindowResize(window, CursorPos);
    } else {
        gadgets::StartWindowMove(window, CursorPos);
    }
}

void ShowPointer() {
    QWidget* window = VideoWindow();
    if (!window) return;
    if (GestureAtPointer(window) == VideoGesture::Resize) {
        window->setCursor(Qt::SizeFDiagCursor);
    } else {
        window->unsetCursor();
    }
}

// The picture fills the display; in full screen it keeps its aspect across the display's
// width, as EnterVideoFullScreen placed it (filling the display there would stretch it).
void PlacePicture() {
    const QWidget* display = gadgets::GadgetWidget(numbers::kVideoDisplay);
    if (!display) return;
    VideoMedia* video = CurrentVideo.get();
    if (Runtime.VideoFullScreen == 1) {
        const FullScreenPicture picture =
            FullScreenPictureFor(VideoSourceWidth(video), VideoSourceHeight(video),
                                 display->width(), display->height());
        PlaceVideo(video, 0, picture.top, picture.width, picture.height);
    } else {
        PlaceVideo(video, 0, 0, display->width(), display->height());
    }
}

void Resized() {
    LayoutUnlessFullScreen();
    if (IsVideoOpen(CurrentVideo.get())) PlacePicture();
    LayoutUnlessFullScreen();
}

// While a video plays the picture area is painted again at once after each event.
void RepaintPicture() {
    if (!IsVideoOpen(CurrentVideo.get()) || Runtime.PlayState != StatePlaying) return;
    if (QWidget* display = gadgets::GadgetWidget(numbers::kVideoDisplay)) display->repaint();
}

}  // namespace

void VideoWindowHandler() {
    switch (Event) {
        case ui::EventRepaint:
        case ui::EventMoved: LayoutUnlessFullScreen(); break;
        case ui::EventLeftUp:
            if (ui::EventGadgetNumber() == numbers::kVideoHideButton) StopPlayback();
            break;
        case ui::EventLeftDown:
        case ui::EventGadget: StartGesture(); break;
        case ui::EventMouseMove: ShowPointer(); break;
        case ui::EventResized: Resized(); break;
        default: break;
    }
    RepaintPicture();
}
