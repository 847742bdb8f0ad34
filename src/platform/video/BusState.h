// What the graph's bus has said, recorded by a sync handler on whichever thread posted it.
// The handler drops every message, so nothing piles up on a bus nobody polls.
#pragma once
#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace video {

class BusState {
public:
    // Installs the handler on `pipeline`'s bus; the handler must be removed (Detach) before
    // this object dies.
    void Attach(GstElement* pipeline);
    void Detach();

    enum class Preroll { Done, Failed, TimedOut };
    // Waits for the pipeline's preroll to finish, an error, or the time-out.
    Preroll WaitForPreroll(std::chrono::milliseconds timeout);
    // When the bus last carried a message of any kind (a sign that the pipeline moves);
    // ClearPreroll counts as one.
    std::chrono::steady_clock::time_point LastMessageTime();

    bool Ended();          // end of stream, or an error after preroll
    bool MissingDecoder();
    // Forgets end of stream and preroll before a seek or state change.
    void ClearEnd();
    void ClearPreroll();

private:
    static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer self);
    void Record(GstMessage* message);

    GstElement* pipeline_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool prerolled_ = false;
    bool failed_ = false;
    bool ended_ = false;
    bool missingDecoder_ = false;
    std::chrono::steady_clock::time_point lastMessage_ = std::chrono::steady_clock::now();
};

}  // namespace video
