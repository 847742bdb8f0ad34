#include "platform/video/FrameView.h"

#include <gst/video/video.h>

#include <QPainter>

#include "platform/video/FrameMailbox.h"

namespace video {

namespace {

// Copies a BGRx sample into an image that owns its pixels.
QImage ImageFromSample(GstSample* sample) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                      GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                      GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    QImage copy = view.copy();
    gst_video_frame_unmap(&frame);
    return copy;
}

}  // namespace

FrameView::FrameView(QWidget* owner, std::shared_ptr<FrameMailbox> mailbox)
    : QWidget(owner), mailbox_(std::move(mailbox)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks belong to the owner control (dragging the video window by its picture).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    mailbox_->Attach(this);
}

FrameView::~FrameView() { mailbox_->Attach(nullptr); }

bool FrameView::event(QEvent* event) {
    if (event->type() == kFrameWaitingEvent) {
        TakeFrame();
        return true;
    }
    return QWidget::event(event);
}

void FrameView::TakeFrame() {
    SamplePtr sample = mailbox_->Take();
    if (!sample) return;
    QImage image = ImageFromSample(sample.get());
    if (image.isNull()) return;
    frame_ = std::move(image);
    update();
}

void FrameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_);
}

}  // namespace video
