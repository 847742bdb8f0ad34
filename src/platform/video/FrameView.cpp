// The picture widget: frames mapped into images without a copy, and painting them.
#include "platform/video/FrameView.h"

#include <gst/video/video.h>

#include <QPainter>

#include "platform/video/FrameMailbox.h"

namespace video {

namespace {

// A mapped frame kept alive for as long as an image shows its pixels.
struct MappedFrame {
    SamplePtr sample;
    GstVideoFrame frame{};
    ~MappedFrame() { gst_video_frame_unmap(&frame); }
};

void ReleaseMappedFrame(void* mapped) {
    std::unique_ptr<MappedFrame> owned(static_cast<MappedFrame*>(mapped));
}

// An image over a BGRx sample's pixels, without copying them; it holds the sample.
QImage ImageOverSample(SamplePtr sample) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample.get());
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    auto mapped = std::make_unique<MappedFrame>();
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) return {};
    mapped->sample = std::move(sample);
    const GstVideoFrame& frame = mapped->frame;
    QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                 GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                 GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32,
                 &ReleaseMappedFrame, mapped.get());
    if (image.isNull()) return {};
    mapped.release();  // the image's cleanup owns it now
    return image;
}

}  // namespace

FrameView::FrameView(QWidget* owner, std::shared_ptr<FrameMailbox> mailbox,
                     std::function<void(QSize)> sizeChanged)
    : QWidget(owner), mailbox_(std::move(mailbox)), sizeChanged_(std::move(sizeChanged)) {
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
    QImage image = ImageOverSample(std::move(sample));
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
    if (frame_.size() == size()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, frame_);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_);
}

void FrameView::resizeEvent(QResizeEvent*) {
    if (sizeChanged_) sizeChanged_(size());
}

}  // namespace video
