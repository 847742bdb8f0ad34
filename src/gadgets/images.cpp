// Image buttons that swap their pictures by pointer state, and plain image gadgets.
#include "gadgets/images.h"

#include <QMouseEvent>

#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"

namespace gadgets {

// Shared by every image button rather than kept per button, so a press on one button and a leave
// from another act on the same flag.
int ButtonPressed = 0;

namespace {

// Watches one button: swaps its picture by pointer state and lets every event go on.
class SkinButtonProc : public QObject {
public:
    // Parented to the button, so Qt deletes the filter together with the control; ButtonImagesOf
    // finds the pictures by looking for this object among the button's children.
    SkinButtonProc(ImageControl* button, SkinButtonImages images)
        : QObject(button), button_(button), images_(std::move(images)) {}

    const SkinButtonImages& Images() const { return images_; }

    // Only changes the shown picture and always returns false, so the control and the event layer
    // still receive every event. While the flag is 1, moves keep the pressed picture instead of
    // switching to the hover one.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove:
                if (ButtonPressed != 1) button_->SetImage(images_.Hover);
                break;
            // Qt delivers the second press of a double click as this event instead of
            // MouseButtonPress, so the button shows its hover picture here rather than the pressed
            // one.
            case QEvent::MouseButtonDblClick:
                if (IsLeft(event)) button_->SetImage(images_.Hover);
                break;
            case QEvent::Leave:
                ButtonPressed = 0;
                button_->SetImage(images_.Normal);
                break;
            case QEvent::MouseButtonPress:
                if (IsLeft(event)) {
                    ButtonPressed = 1;
                    button_->SetImage(images_.Pressed);
                }
                break;
            case QEvent::MouseButtonRelease:
                if (IsLeft(event)) {
                    ButtonPressed = 0;
                    button_->SetImage(images_.Normal);
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    static bool IsLeft(const QEvent* event) {
        return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
    }

    ImageControl* button_;
    SkinButtonImages images_;
};

}  // namespace

// Takes x and y before the picture numbers, while SkinButtonCreateSized takes them after; the size
// is that of the normal picture.
QWidget* SkinButtonCreate(QWidget* parent, int gadget, int x, int y, int normal, int hover,
                          int pressed) {
    const QImage& normalImage = GadgetImage(normal);
    return SkinButtonCreateSized(parent, gadget, normal, hover, pressed, x, y,
                                 normalImage.width(), normalImage.height());
}

QWidget* SkinButtonCreateSized(QWidget* parent, int gadget, int normal, int hover, int pressed,
                               int x, int y, int width, int height) {
    SkinButtonImages images{GadgetImage(normal), GadgetImage(hover), GadgetImage(pressed)};
    ImageControl* button = CreateImageControl(parent, gadget, x, y, width, height, images.Normal);
    button->installEventFilter(new SkinButtonProc(button, std::move(images)));
    return button;
}

// Anything built without a SkinButtonProc child, such as a plain image gadget, gives nullptr.
const SkinButtonImages* ButtonImagesOf(const QWidget* control) {
    if (!control) return nullptr;
    for (const QObject* child : control->children()) {
        if (const auto* proc = dynamic_cast<const SkinButtonProc*>(child)) return &proc->Images();
    }
    return nullptr;
}

QWidget* ImageGadgetCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                           int image) {
    return CreateImageControl(parent, gadget, x, y, width, height, GadgetImage(image));
}

}  // namespace gadgets
