// Video playback on GStreamer: one playbin per open file, drawn into a widget or only probed.
// With an owner widget the decoded frames are drawn, scaled smoothly, into a child widget of
// the owner that the caller places and sizes; without one the file is only prerolled
// (probing), nothing is shown or heard.
//
// Errors: nothing here throws. Setting a graph up reports a SetupResult; rendering a file
// reports false; every other call on a graph that cannot answer yields 0 or does nothing.
// GStreamer's own failures after a file was accepted (a decoder error mid-stream) end the
// stream: the position then reports the duration, so a player moves on.
//
// Threads: every call, creation and destruction runs on the GUI thread. GStreamer's
// streaming threads hand decoded frames to a mailbox and wake the picture widget with a
// posted event; a bus sync handler records end of stream, errors and missing decoders
// under a mutex. No callback ever reaches into caller code.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace video {

enum class SetupResult {
    Ok,
    OutOfMemory,      // the graph record could not be allocated
    NoGraph,          // GStreamer or its playbin is missing
    NoInterfaces,     // an element the graph needs (appsink, audiopanorama, ...) is missing
};

enum class GraphState { Stopped, Paused, Running };

class Graph;

// Initialises GStreamer once per process; false when it cannot be initialised.
bool InitVideoLibrary();

// A file:// URI for a byte path (made absolute, bytes kept as they are). Empty on failure,
// with the GLib error code in errorCode.
std::string FileUri(const std::string& path, unsigned& errorCode);

struct CreatedGraph {
    std::unique_ptr<Graph> graph;  // set exactly when result is Ok
    SetupResult result = SetupResult::Ok;
};
CreatedGraph CreateGraph();

class Graph {
public:
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Prerolls `uri`. With an owner the picture appears at (0, 0) of it at the source size;
    // without one only fake sinks are used. False when the file cannot be played whole:
    // unreadable, no stream, a stream no installed plugin decodes, or no preroll within the
    // time-out (about a second of silence from the pipeline, four seconds at most). Windows
    // keep painting during the wait; input waits until it is over.
    bool Render(const std::string& uri, QWidget* owner);

    void Run();
    void Pause();
    // Halts without rewinding: a later Run goes on from the same place.
    void Stop();
    GraphState State() const { return state_; }

    void Seek(int64_t ms);
    int64_t DurationMs();
    // Equals DurationMs() once the stream has ended.
    int64_t PositionMs();

    int SourceWidth() const { return sourceWidth_; }
    int SourceHeight() const { return sourceHeight_; }

    // The picture widget inside the owner (nullptr when probing or after the owner died).
    QWidget* Picture() const;
    void MovePicture(int x, int y);
    void SetPictureWidth(int width);
    void SetPictureHeight(int height);

    // Both shape the sound right before the device: a change is heard within the device's
    // buffer. A change made while the graph holds still also reaches the sound it held, when
    // it next runs.
    // decibels: 0 loudest; the caller keeps to its own range.
    void SetVolumeDb(double decibels);
    // percent: -100 (right silent) .. 100 (left silent), the opposite side attenuated by
    // |percent| dB.
    void SetBalancePercent(int percent);
    // What the elements hold now: the gain's linear factor, audiopanorama's panorama.
    double VolumeLinear() const;
    double Panorama() const;

    struct Parts;  // GStreamer objects; defined in Graph.cpp

private:
    friend CreatedGraph CreateGraph();
    explicit Graph(std::unique_ptr<Parts> parts);
    // False when the file fails, stalls or takes too long to preroll.
    bool AwaitPreroll();
    void ReadSourceSize();
    void HoldStill();
    // Marks the sound held while not running as made with older levels.
    void NoteLevelChange();
    // Prerolls the held place again, so its sound passes the current levels.
    void RenewHeldSound();
    void ShowPicture(QWidget* owner);

    std::unique_ptr<Parts> parts_;
    GraphState state_ = GraphState::Stopped;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int64_t lastDurationMs_ = 0;
    bool durationKnown_ = false;
    bool soundHeard_ = false;  // an audio stream reaches the device (never when probing)
    bool heldLevelsStale_ = false;
};

}  // namespace video
