// The image control every skinned control is made of: one image, the control sized to it.
// It keeps its position when resized. Controls of a kind watch it with an event filter that
// always lets the event through; handing an image to a control so watched sends it
// SetImageEvent first, so those filters see the set-image request as they see any other.
// A new picture only marks the control for repainting: its window is composed and flushed
// once, when the window system next paints, however many of its controls changed.
//
// Pointer: a left press holds the pointer until the release; once the pointer moves farther
// than the platform's drag distance from the press point, the control reports a drag start
// (an EventGadget record with its gadget number) and lets go, so the release is reported for
// whatever lies under the pointer, unless the control confines the pointer (sliders, the level
// bar), in which case the release stays with it.
//
// Threads: GUI thread only.
#pragma once
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace gadgets {

class ImageControl : public QWidget {
public:
    explicit ImageControl(QWidget* parent);

    // Shows `image` and resizes the control to it (in layout pixels: a picture drawn for a
    // device scale counts by its device-independent size); a null image clears the picture and
    // keeps the size. On a scaled screen a layout picture is shown repeated by whole pixels.
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    // Lets `draw` change the shown picture in place (no copy of it per frame), then marks the
    // control for repainting. `draw` may replace the picture; the control keeps its size.
    void RedrawImage(const std::function<void(QImage&)>& draw);

    // Set by the event filters that handle set-image requests: only their controls are sent
    // SetImageEvent.
    void SetAnnouncesImage(bool announces) { announcesImage_ = announces; }

    // While set, a drag beyond the drag distance keeps the release on this control.
    void SetConfining(bool confining) { confining_ = confining; }
    bool Confining() const { return confining_; }

    // The event type of the set-image request.
    static QEvent::Type SetImageEventType();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LetGoOfPointer();
    void AnnounceImage();
    const QImage& ShownImage(int scale);

    QImage image_;
    QImage shown_;  // image_ for the scale it was last painted at
    int shownScale_ = 0;
    QPoint pressPoint_;
    bool holding_ = false;
    bool confining_ = false;
    bool announcesImage_ = false;
};

// A gadget's control as an image control (nullptr when the gadget is another kind or absent).
ImageControl* ImageControlOf(int gadget);

// Creates an image control at x, y with the given size, registered under `gadget`
// (a gadget below 0 stays unregistered), showing `image` when it is not null.
ImageControl* CreateImageControl(QWidget* parent, int gadget, int x, int y, int width,
                                 int height, const QImage& image = {});

}  // namespace gadgets
