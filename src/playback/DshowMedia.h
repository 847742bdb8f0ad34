// The video engine as the player uses it: open, show, run, pause, stop, seek, volume, close.
// A video file is shown in a display control; position and duration are read, volume and
// balance set.
//
// Errors: an operation given no video (none) does nothing and yields 0. A file that cannot
// be played whole makes OpenVideo yield none. A video engine that cannot be set up at all
// shows the "DirectX 9 fatal error" box and ends the program (VideoFatalError).
//
// Threads: GUI thread only. The engine decodes on threads of its own and hands the
// pictures to the GUI thread; nothing here is called from those threads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/VideoEngine.h"

class QWidget;

// One open video.
struct VideoMedia {
    std::unique_ptr<video::Graph> Graph;
};
// Owns an open video; null is "none".
using VideoMediaPtr = std::unique_ptr<VideoMedia>;

// The one video that is playing or paused, kept by the playback controller; none otherwise.
extern VideoMediaPtr CurrentVideo;
// The media layer's own state as before start-up: the current video closed. Start-up
// registers it with AtEnd; tests call it for a fresh player.
void ResetMediaLayer();

// Sets up an empty graph; on failure shows the fatal box and ends the program.
VideoMediaPtr CreateVideoGraph();
// Anything but a regular file (symbolic links followed) is refused unopened.
// owner: the display control to show the picture in, or nullptr to only learn the duration
// and size. videoRenderer (1..6) and audioRenderer (7) name a choice of renderer that the
// callers still pass; one renderer serves all, so they are accepted and change nothing.
VideoMediaPtr OpenVideo(const std::string& path, QWidget* owner, int videoRenderer,
                        int audioRenderer);

void RunVideo(VideoMedia* v);
void PauseVideo(VideoMedia* v);
void StopVideo(VideoMedia* v);
void SeekVideo(VideoMedia* v, int64_t ms);
int VideoDurationMs(VideoMedia* v);
// Equals VideoDurationMs once the video has played to its end.
int VideoPositionMs(VideoMedia* v);
int VideoSourceWidth(VideoMedia* v);
int VideoSourceHeight(VideoMedia* v);
// Picture size and place inside the owner control, in pixels.
void SetVideoWidth(VideoMedia* v, int width);
void SetVideoHeight(VideoMedia* v, int height);
void PlaceVideo(VideoMedia* v, int x, int y, int width, int height);
// level: -84 (quietest) .. 0 (loudest) dB; outside that range nothing changes.
void SetVideoVolume(VideoMedia* v, int level);
// balance: -100 (left) .. 100 (right) per cent; outside that range nothing changes.
void SetVideoBalance(VideoMedia* v, int balance);
// Stops the video unless stopped, releases it and its picture; v becomes none.
void CloseVideo(VideoMediaPtr& v);
int IsVideoOpen(const VideoMedia* v);

// "H:MM:SS"; hours, minutes and seconds each below 60, the hours cut to one character.
std::string FormatVideoTime(int64_t ms);

// Shows the "DirectX 9 fatal error" box with `text`, then ends the program.
[[noreturn]] void VideoFatalError(const std::string& text);
