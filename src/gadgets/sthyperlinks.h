// The text link: a line of text in the row's colour with the hand cursor.
// A click (left-button release over it) is reported as a gadget event (EventGadget) for its
// window, where the window's handler opens the address. Policy and threads: SkinGadgets.h.
#pragma once
#include <string>

class QWidget;

namespace gadgets {

QWidget* TextLinkCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                        const std::string& text, int textColour, int flags);

}  // namespace gadgets
