// Recording a graph's bus messages from its sync handler, and waiting for preroll on them.
#include "platform/video/BusState.h"

#include <gst/pbutils/missing-plugins.h>

namespace video {

// The handler gets `this` as its data and runs on whichever thread posts, so this object must stay
// alive until Detach removes it.
void BusState::Attach(GstElement* pipeline) {
    pipeline_ = pipeline;
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &BusState::OnMessage, this, nullptr);
    gst_object_unref(bus);
}

void BusState::Detach() {
    // Returns at once when never attached or already detached, so calling it twice does no harm.
    if (!pipeline_) return;
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    pipeline_ = nullptr;
}

GstBusSyncReply BusState::OnMessage(GstBus*, GstMessage* message, gpointer self) {
    static_cast<BusState*>(self)->Record(message);
    // Dropping means no message is ever queued on the bus.
    return GST_BUS_DROP;
}

void BusState::Record(GstMessage* message) {
    std::lock_guard lock(mutex_);
    // Every message refreshes the time, even the kinds that the default case ignores below.
    lastMessage_ = std::chrono::steady_clock::now();
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        // Only the pipeline's own ASYNC_DONE and EOS count; an error from any element counts.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_)) prerolled_ = true;
        break;
    case GST_MESSAGE_EOS:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_)) ended_ = true;
        break;
    case GST_MESSAGE_ERROR:
        failed_ = true;
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) missingDecoder_ = true;
        break;
    default:
        // Other kinds return without waking waiters.
        return;
    }
    changed_.notify_all();
}

BusState::Preroll BusState::WaitForPreroll(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool settled =
        changed_.wait_for(lock, timeout, [this] { return prerolled_ || failed_; });
    if (!settled) return Preroll::TimedOut;
    // Nothing here clears failed_, so after an error this answers Failed even when preroll also
    // finished.
    return failed_ ? Preroll::Failed : Preroll::Done;
}

bool BusState::Ended() {
    std::lock_guard lock(mutex_);
    // A stream that broke while playing is over; the player must not wait on it.
    return ended_ || failed_;
}

bool BusState::MissingDecoder() {
    std::lock_guard lock(mutex_);
    return missingDecoder_;
}

void BusState::ClearEnd() {
    std::lock_guard lock(mutex_);
    ended_ = false;
}

void BusState::ClearPreroll() {
    std::lock_guard lock(mutex_);
    prerolled_ = false;
    // The stall clock starts again here, so an old message cannot make a new preroll look stalled.
    lastMessage_ = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point BusState::LastMessageTime() {
    std::lock_guard lock(mutex_);
    return lastMessage_;
}

}  // namespace video
