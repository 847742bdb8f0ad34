// Image buttons (normal, hover and pressed pictures) and plain image gadgets.
// A button has no state of its own beyond its look; the application acts on the left-button
// release that the event layer reports with the button's gadget number. Policy and threads:
// SkinGadgets.h.
#pragma once
#include <QImage>

class QWidget;

namespace gadgets {

// The three pictures of one button, decoded once at creation and kept for the whole run.
struct SkinButtonImages {
    QImage Normal, Hover, Pressed;
};

// 1 while the left button is held on any image button (cleared on release or leave).
extern int ButtonPressed;

// Creates the button at the size of its normal picture.
QWidget* SkinButtonCreate(QWidget* parent, int gadget, int x, int y, int normal, int hover,
                          int pressed);
QWidget* SkinButtonCreateSized(QWidget* parent, int gadget, int normal, int hover, int pressed,
                               int x, int y, int width, int height);
// The pictures of a button control (nullptr for anything else).
const SkinButtonImages* ButtonImagesOf(const QWidget* control);

// A plain image gadget at its place and size showing the image (none for image 0).
QWidget* ImageGadgetCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                           int image);

}  // namespace gadgets
