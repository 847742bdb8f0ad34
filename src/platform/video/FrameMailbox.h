// Hands the newest decoded frame from a streaming thread to the GUI thread.
// Older frames that were never shown are dropped: the picture shows what is current, it does
// not queue.
#pragma once
#include <gst/gst.h>

#include <QEvent>
#include <memory>
#include <mutex>

class QObject;

namespace video {

struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

// Posted to the attached object when a frame is waiting.
inline const QEvent::Type kFrameWaitingEvent =
    static_cast<QEvent::Type>(QEvent::registerEventType());

class FrameMailbox {
public:
    // Streaming threads: keeps `sample` (taking the reference) and wakes the target once.
    void Deliver(GstSample* sample);
    // GUI thread: the newest frame, or null when none came since the last call.
    SamplePtr Take();
    // GUI thread: the object woken for new frames; nullptr stops the wake-ups. Posting
    // happens under the lock, so after Attach(nullptr) returns no new event is posted.
    void Attach(QObject* target);

private:
    std::mutex mutex_;
    SamplePtr newest_;
    QObject* target_ = nullptr;
    bool wakePending_ = false;
};

}  // namespace video
