// The video window (window 3): its gadgets, build, layout, full screen, showing and hiding.
// A frame-built skinned window owned by the main window with the button 43 ("Hide video
// window"), the display 44 the video engine draws the picture into, and the title strip 45.
// Built once at start-up, hidden; shown by ShowVideoWindow when a video starts and hidden
// when playback stops. Full screen covers the screen in black with the picture across its
// width at the picture's own aspect, centred.
//
// Threads: GUI thread only. Errors: none reported; operations before the window is built, or
// without an open video where they need one, change nothing.
#pragma once

// --- Build, layout, full screen --------------------------------------------------------------
// Opens window 3 hidden with its controls, registers the shortcuts and lets it take dropped
// files (which it ignores). Call after the main window is built.
void BuildVideoWindow();
// Re-skins window 3 for its size and places display 44, button 43 and strip 45, which shows
// the current entry's title in lower case with its length.
void LayoutVideoWindow();
// Parks the main window centred above the desktop panel and fades the video window in at the
// top of the screen, sized to the current video.
void ShowVideoWindow();
void HideVideoWindow();
// Commands 16 and 17 act only while this holds: no audio channel, a video open, playing or
// paused.
bool VideoFullScreenAllowed();
void EnterVideoFullScreen();
// Nothing outside full screen.
void LeaveVideoFullScreen();

// --- Geometry, free of windows ---------------------------------------------------------------
struct VideoLayout {
    int displayX = 0, displayY = 0, displayWidth = 0, displayHeight = 0;  // display 44
    int hideButtonX = 0;                                                  // button 43
    int titleWidth = 0;                                                   // strip 45
};
// The places for a window of width x height.
VideoLayout VideoLayoutFor(int width, int height);

// Where the picture goes on a screen in full screen: across the screen's width, its height
// from the source's aspect (rounded), centred vertically.
struct FullScreenPicture {
    int top = 0, width = 0, height = 0;
};
FullScreenPicture FullScreenPictureFor(int sourceWidth, int sourceHeight, int screenWidth,
                                       int screenHeight);

// A press at x, y of a window of width x height resizes it inside the bottom strip (30 pixels
// high, edges excluded) and moves it anywhere else.
enum class VideoGesture { Move, Resize };
VideoGesture VideoGestureAt(int x, int y, int width, int height);
