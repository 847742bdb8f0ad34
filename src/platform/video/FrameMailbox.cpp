// Keeping the newest frame under a lock and waking the GUI thread for it once.
#include "platform/video/FrameMailbox.h"

#include <QCoreApplication>

namespace video {

void FrameMailbox::Deliver(GstSample* sample) {
    std::lock_guard lock(mutex_);
    newest_.reset(sample);
    if (target_ && !wakePending_) {
        wakePending_ = true;
        QCoreApplication::postEvent(target_, new QEvent(kFrameWaitingEvent));
    }
}

SamplePtr FrameMailbox::Take() {
    std::lock_guard lock(mutex_);
    wakePending_ = false;
    return std::move(newest_);
}

void FrameMailbox::Attach(QObject* target) {
    std::lock_guard lock(mutex_);
    target_ = target;
    // A frame that came before anyone listened is still the current picture.
    wakePending_ = false;
    if (target_ && newest_) {
        wakePending_ = true;
        QCoreApplication::postEvent(target_, new QEvent(kFrameWaitingEvent));
    }
}

}  // namespace video
