// Synchronous window animations: a window rolls, slides or fades into or out of view.
// The call returns when it is done. Waits scale with AnimationDelayMs, so tests see the end
// state at once. A window already in the requested state is left alone.
// Threads: GUI thread only.
#pragma once
class QWidget;

namespace ui {

enum class WindowEffect {
    RollDown,        // show: revealed from the top edge downwards
    RollUp,          // hide: covered from the bottom edge upwards
    SlideInLeftward, // show: revealed from the right edge leftwards
    SlideOutRightward, // hide: covered from the left edge rightwards
    SlideInRightward,  // show: revealed from the left edge rightwards
    SlideOutLeftward,  // hide: covered from the right edge leftwards
    FadeIn,          // show: opacity 0 to 1 (activated)
    FadeOut,         // hide: opacity 1 to 0
};

void AnimateWindow(QWidget* window, int durationMs, WindowEffect effect);

}  // namespace ui
