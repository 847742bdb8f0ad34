#pragma once
// The picture: a child widget of the owner control that draws the current frame scaled
// smoothly over its whole area. It is the only thing the video draws in, so nothing can
// land outside the rectangle it was placed in.
#include <QImage>
#include <QWidget>
#include <memory>

namespace video {

class FrameMailbox;

class FrameView : public QWidget {
public:
    FrameView(QWidget* owner, std::shared_ptr<FrameMailbox> mailbox);
    ~FrameView() override;

    const QImage& Frame() const { return frame_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void TakeFrame();

    std::shared_ptr<FrameMailbox> mailbox_;
    QImage frame_;  // the last decoded frame at source size, RGB32
};

}  // namespace video
