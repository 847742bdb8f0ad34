// The image control's painting, pointer holding and drag start, and its creation.
#include "gadgets/ImageControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "gadgets/GadgetHome.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/WholePixels.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"

namespace gadgets {

// Every control starts with no image. Until SetImage or RedrawImage gives it one, paintEvent fills
// it with the palette's window colour.
ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);  // hover looks need moves without a button held
    // paintEvent covers every pixel, either filling the rect or copying with Source composition,
    // so Qt can skip erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// registerEventType runs once; the static makes every call return the same type.
QEvent::Type ImageControl::SetImageEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// sendEvent is synchronous, so a handler sees the control while it still holds the old image.
void ImageControl::AnnounceImage() {
    if (!announcesImage_) return;
    QEvent request(SetImageEventType());
    QCoreApplication::sendEvent(this, &request);
}

void ImageControl::SetImage(const QImage& image) {
    AnnounceImage();
    image_ = image;
    // Clearing the cached copy forces a rescale on the next paint. The resize uses the
    // device-independent size: a 200x100 image at pixel ratio 2 gives a 100x50 control.
    shown_ = QImage();
    shownScale_ = 0;
    const QSize layoutSize = image_.deviceIndependentSize().toSize();
    if (!image_.isNull() && layoutSize != size()) resize(layoutSize);
    update();
}

void ImageControl::RedrawImage(const std::function<void(QImage&)>& draw) {
    AnnounceImage();
    // The scaled copy goes first so that the picture is not shared while it is drawn on.
    shown_ = QImage();
    shownScale_ = 0;
    draw(image_);
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, ShownImage(PainterScale(painter)));
}

const QImage& ImageControl::ShownImage(int scale) {
    // The scaled copy is rebuilt only when the painter's scale differs from the cached one.
    if (scale != shownScale_) {
        shown_ = ScaleWhole(image_, scale);
        shownScale_ = scale;
    }
    return shown_;
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        holding_ = true;
        // The press point is kept in global, confined coordinates, so moves are measured in the
        // same space.
        pressPoint_ = ConfinedPoint(event->globalPosition().toPoint());
        setProperty(ui::kPointerReleasedProperty, false);
    }
    event->accept();
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    if (holding_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = ConfinedPoint(event->globalPosition().toPoint()) - pressPoint_;
        const int distance = QApplication::startDragDistance();
        // For example, with a drag distance of 10, an 11-pixel move on either axis lets go.
        // LetGoOfPointer clears holding_, so this fires at most once per press.
        if (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance) LetGoOfPointer();
    }
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        holding_ = false;
        setProperty(ui::kPointerReleasedProperty, false);
    }
    event->accept();
}

void ImageControl::LetGoOfPointer() {
    holding_ = false;
    if (!confining_) setProperty(ui::kPointerReleasedProperty, true);
    ui::EventRecord record;
    record.code = ui::EventGadget;
    record.window = ui::WindowNumberOf(this);
    record.gadget = ui::GadgetNumberOf(this);
    // Without a window number no event is posted, but the pointer is still released.
    if (record.window != ui::kNoWindow) ui::PostEvent(std::move(record));
}

ImageControl* ImageControlOf(int gadget) {
    return dynamic_cast<ImageControl*>(GadgetWidget(gadget));
}

ImageControl* CreateImageControl(QWidget* parent, int gadget, int x, int y, int width,
                                 int height, const QImage& image) {
    auto* control = new ImageControl(parent);
    control->setGeometry(x, y, width, height);
    // A negative gadget number leaves the control unregistered. SetImage comes after setGeometry,
    // so a non-null image's size replaces the given width and height.
    if (gadget >= 0) RegisterControl(gadget, control, GadgetKind::Image);
    if (!image.isNull()) control->SetImage(image);
    control->show();
    return control;
}

}  // namespace gadgets
