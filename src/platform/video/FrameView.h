// The picture: a child widget of the owner control that draws the current frame over its area.
// It is the only thing the video draws in, so nothing can land outside the rectangle it was
// placed in. The graph is told the widget's size, so that frames arrive at that size,
// converted and scaled once on a streaming thread; a repaint only copies the frame (it scales
// only while a frame of an older size is shown).
#pragma once
#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

namespace video {

class FrameMailbox;

class FrameView : public QWidget {
public:
    // `sizeChanged` learns every new size of the widget (GUI thread).
    FrameView(QWidget* owner, std::shared_ptr<FrameMailbox> mailbox,
              std::function<void(QSize)> sizeChanged);
    ~FrameView() override;

    const QImage& Frame() const { return frame_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeFrame();

    std::shared_ptr<FrameMailbox> mailbox_;
    std::function<void(QSize)> sizeChanged_;
    QImage frame_;  // the last decoded frame, RGB32, over the sample's own pixels
};

}  // namespace video
