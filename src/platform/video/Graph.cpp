// The GStreamer graph: building the playbin and its sinks, preroll, states, seeking and levels.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <new>

#include "platform/video/AudioOutput.h"
#include "platform/video/BusState.h"
#include "platform/video/FrameMailbox.h"
#include "platform/video/FrameView.h"
#include "platform/video/Levels.h"
#include "platform/video/VideoEngine.h"

namespace video {

namespace {

// A good file prerolls in tens of milliseconds even on a loaded machine. Some broken ones
// (a frame size no element accepts) stall without an error: a file whose pipeline has said
// nothing for kStallTimeout is treated as unplayable, and no file may take longer than
// kPrerollTimeout, rather than holding the GUI thread.
constexpr std::chrono::milliseconds kPrerollTimeout{4000};
constexpr std::chrono::milliseconds kStallTimeout{1000};
// Windows are repainted this often while a preroll is awaited.
constexpr std::chrono::milliseconds kPaintInterval{20};
constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kSettleTimeoutMs = 200;
// A seek this far or further from the end cannot reach the end before the seek call returns.
constexpr int64_t kEndRaceMarginMs = 500;
constexpr const char* kFrameCaps = "video/x-raw,format=BGRx";

struct ElementUnref {
    void operator()(GstElement* element) const { gst_object_unref(element); }
};
using ElementPtr = std::unique_ptr<GstElement, ElementUnref>;

// Takes ownership of a floating element (or null).
ElementPtr Own(GstElement* element) {
    if (element) gst_object_ref_sink(element);
    return ElementPtr(element);
}

GstFlowReturn OnPreroll(GstAppSink* sink, gpointer mailbox) {
    if (GstSample* sample = gst_app_sink_pull_preroll(sink))
        static_cast<FrameMailbox*>(mailbox)->Deliver(sample);
    return GST_FLOW_OK;
}

GstFlowReturn OnSample(GstAppSink* sink, gpointer mailbox) {
    if (GstSample* sample = gst_app_sink_pull_sample(sink))
        static_cast<FrameMailbox*>(mailbox)->Deliver(sample);
    return GST_FLOW_OK;
}

// Frames reach the picture at its own size: playbin's converter scales them on a streaming
// thread, once per frame, so that painting is a plain copy. The pixels stay square, so the
// picture stretches with its widget as a scaled window would.
void AskForFrameSize(GstElement* frameSink, int width, int height) {
    if (width < 1 || height < 1) return;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                        G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                        "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    gst_app_sink_set_caps(GST_APP_SINK(frameSink), caps);
    gst_caps_unref(caps);
    if (GstPad* pad = gst_element_get_static_pad(frameSink, "sink")) {
        gst_pad_push_event(pad, gst_event_new_reconfigure());
        gst_object_unref(pad);
    }
}

GstElement* MakeFakeSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

}  // namespace

struct Graph::Parts {
    ElementPtr playbin;
    ElementPtr frameSink;  // appsink, used with an owner
    ElementPtr panorama;   // audiopanorama, in front of the audio device
    ElementPtr gain;       // audioamplify, the volume, after the panorama
    std::shared_ptr<FrameMailbox> mailbox = std::make_shared<FrameMailbox>();
    BusState bus;
    QPointer<FrameView> view;
};

bool InitVideoLibrary() {
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
}

std::string FileUri(const std::string& path, unsigned& errorCode) {
    errorCode = 0;
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &error);
    if (!uri) {
        errorCode = error ? static_cast<unsigned>(error->code) : 0;
        if (error) g_error_free(error);
        return {};
    }
    std::string text(uri);
    g_free(uri);
    return text;
}

CreatedGraph CreateGraph() {
    CreatedGraph created;
    if (!InitVideoLibrary()) {
        created.result = SetupResult::NoGraph;
        return created;
    }
    std::unique_ptr<Graph::Parts> parts;
    try {
        parts = std::make_unique<Graph::Parts>();
    } catch (const std::bad_alloc&) {
        created.result = SetupResult::OutOfMemory;
        return created;
    }
    parts->playbin = Own(gst_element_factory_make("playbin", nullptr));
    if (!parts->playbin) {
        created.result = SetupResult::NoGraph;
        return created;
    }
    parts->frameSink = Own(gst_element_factory_make("appsink", nullptr));
    parts->panorama = Own(gst_element_factory_make("audiopanorama", nullptr));
    parts->gain = Own(gst_element_factory_make("audioamplify", nullptr));
    if (!parts->frameSink || !parts->panorama || !parts->gain) {
        created.result = SetupResult::NoInterfaces;
        return created;
    }
    gst_util_set_object_arg(G_OBJECT(parts->panorama.get()), "method", "simple");
    parts->bus.Attach(parts->playbin.get());
    created.graph.reset(new Graph(std::move(parts)));
    return created;
}

Graph::Graph(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

Graph::~Graph() {
    // Streaming threads are joined here, so no frame or message arrives after this line.
    gst_element_set_state(parts_->playbin.get(), GST_STATE_NULL);
    parts_->bus.Detach();
    delete parts_->view.data();
}

bool Graph::Render(const std::string& uri, QWidget* owner) {
    GstElement* playbin = parts_->playbin.get();
    if (owner) {
        GstAppSink* sink = GST_APP_SINK(parts_->frameSink.get());
        GstCaps* caps = gst_caps_from_string(kFrameCaps);
        gst_app_sink_set_caps(sink, caps);
        gst_caps_unref(caps);
        g_object_set(sink, "sync", TRUE, "enable-last-sample", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_preroll = &OnPreroll;
        callbacks.new_sample = &OnSample;
        gst_app_sink_set_callbacks(sink, &callbacks, parts_->mailbox.get(), nullptr);
        g_object_set(playbin, "video-sink", parts_->frameSink.get(), nullptr);
        GstElement* audioSink = MakeAudioSink(parts_->panorama.get(), parts_->gain.get());
        if (!audioSink) return false;
        g_object_set(playbin, "audio-sink", audioSink, nullptr);
    } else {
        // Synchronised like real sinks, so a probed file that is run keeps real time.
        g_object_set(playbin, "video-sink", MakeFakeSink(), "audio-sink", MakeFakeSink(), nullptr);
    }
    g_object_set(playbin, "uri", uri.c_str(), nullptr);

    parts_->bus.ClearPreroll();
    const GstStateChangeReturn change = gst_element_set_state(playbin, GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE) return false;
    if (change == GST_STATE_CHANGE_ASYNC && !AwaitPreroll()) return false;
    // A stream left without a decoder is a partial render: refused like an unreadable file.
    if (parts_->bus.MissingDecoder()) return false;
    gint videoStreams = 0;
    gint audioStreams = 0;
    g_object_get(playbin, "n-video", &videoStreams, "n-audio", &audioStreams, nullptr);
    if (videoStreams + audioStreams == 0) return false;

    state_ = GraphState::Paused;
    soundHeard_ = owner && audioStreams > 0;
    ReadSourceSize();
    lastDurationMs_ = DurationMs();
    if (owner) ShowPicture(owner);
    return true;
}

bool Graph::AwaitPreroll() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (true) {
        const BusState::Preroll state = parts_->bus.WaitForPreroll(kPaintInterval);
        if (state != BusState::Preroll::TimedOut) return state == BusState::Preroll::Done;
        const Clock::time_point now = Clock::now();
        if (now - parts_->bus.LastMessageTime() >= kStallTimeout) return false;
        if (now - start >= kPrerollTimeout) return false;
        // Input waits for the player's loop; paints and timers (GIFs, meters) go on.
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

void Graph::ReadSourceSize() {
    GstPad* pad = nullptr;
    g_signal_emit_by_name(parts_->playbin.get(), "get-video-pad", 0, &pad);
    if (!pad) return;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps)) {
            sourceWidth_ = GST_VIDEO_INFO_WIDTH(&info);
            sourceHeight_ = GST_VIDEO_INFO_HEIGHT(&info);
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
}

void Graph::ShowPicture(QWidget* owner) {
    // Owned by its Qt parent; the graph deletes it first when it closes.
    GstElement* frameSink = parts_->frameSink.get();
    auto* view = new FrameView(owner, parts_->mailbox, [frameSink](QSize size) {
        AskForFrameSize(frameSink, size.width(), size.height());
    });
    view->setGeometry(0, 0, sourceWidth_, sourceHeight_);
    view->show();
    parts_->view = view;
}

QWidget* Graph::Picture() const { return parts_->view.data(); }

void Graph::Run() {
    if (heldLevelsStale_) RenewHeldSound();
    gst_element_set_state(parts_->playbin.get(), GST_STATE_PLAYING);
    state_ = GraphState::Running;
}

void Graph::Pause() {
    HoldStill();
    state_ = GraphState::Paused;
}

void Graph::Stop() {
    // Paused keeps the position and the stream's information, as a stopped graph did.
    HoldStill();
    state_ = GraphState::Stopped;
}

void Graph::HoldStill() {
    GstElement* playbin = parts_->playbin.get();
    // Briefly waits for the sinks to settle, so that the position read next is the held one.
    if (gst_element_set_state(playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_ASYNC)
        gst_element_get_state(playbin, nullptr, nullptr, kSettleTimeoutMs * GST_MSECOND);
}

void Graph::RenewHeldSound() {
    heldLevelsStale_ = false;
    GstElement* playbin = parts_->playbin.get();
    gint64 position = -1;
    if (parts_->bus.Ended() || !gst_element_query_position(playbin, GST_FORMAT_TIME, &position) ||
        position < 0)
        return;
    // Flushing drops the sound that passed the levels while the graph held still; the same
    // place prerolls again through the levels set since.
    gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            position);
}

void Graph::NoteLevelChange() {
    if (state_ != GraphState::Running && soundHeard_) heldLevelsStale_ = true;
}

void Graph::Seek(int64_t ms) {
    if (ms < 0) ms = 0;
    parts_->bus.ClearEnd();
    gst_element_seek_simple(parts_->playbin.get(), GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            ms * kNsPerMs);
    // The flush has passed the sinks by now, so an end the old segment posted meanwhile is
    // stale: left standing, it would pin the position to the end. A target near the end may
    // have ended for real already, so there the end stays.
    if (ms < DurationMs() - kEndRaceMarginMs) parts_->bus.ClearEnd();
}

int64_t Graph::DurationMs() {
    // A file's duration does not change while it plays, and a query walks every sink of the
    // pipeline: a player asks for it on every pass, so the first answer is kept.
    if (durationKnown_) return lastDurationMs_;
    gint64 duration = -1;
    if (gst_element_query_duration(parts_->playbin.get(), GST_FORMAT_TIME, &duration) &&
        duration >= 0) {
        lastDurationMs_ = NsToMs(duration);
        durationKnown_ = true;
    }
    return lastDurationMs_;
}

int64_t Graph::PositionMs() {
    const int64_t duration = DurationMs();
    if (parts_->bus.Ended()) return duration;
    gint64 position = -1;
    if (!gst_element_query_position(parts_->playbin.get(), GST_FORMAT_TIME, &position)) return 0;
    const int64_t ms = NsToMs(position);
    return (duration > 0 && ms > duration) ? duration : ms;
}

void Graph::MovePicture(int x, int y) {
    if (parts_->view) parts_->view->move(x, y);
}

void Graph::SetPictureWidth(int width) {
    if (parts_->view) parts_->view->resize(width < 0 ? 0 : width, parts_->view->height());
}

void Graph::SetPictureHeight(int height) {
    if (parts_->view) parts_->view->resize(parts_->view->width(), height < 0 ? 0 : height);
}

void Graph::SetVolumeDb(double decibels) {
    const auto amplification = static_cast<gfloat>(DbToLinear(decibels));
    if (amplification == VolumeLinear()) return;
    g_object_set(parts_->gain.get(), "amplification", amplification, nullptr);
    NoteLevelChange();
}

void Graph::SetBalancePercent(int percent) {
    const auto panorama = static_cast<gfloat>(BalanceToPanorama(percent));
    if (panorama == Panorama()) return;
    g_object_set(parts_->panorama.get(), "panorama", panorama, nullptr);
    NoteLevelChange();
}

double Graph::VolumeLinear() const {
    gfloat amplification = 0;
    g_object_get(parts_->gain.get(), "amplification", &amplification, nullptr);
    return amplification;
}

double Graph::Panorama() const {
    gfloat panorama = 0;
    g_object_get(parts_->panorama.get(), "panorama", &panorama, nullptr);
    return panorama;
}

}  // namespace video
