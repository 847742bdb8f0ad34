// The text link: a line of text in the row's colour with the hand cursor.
// A click (left-button release over it) is reported as a gadget event (EventGadget) for its
// window, where the window's handler opens the address. Policy and threads: SkinGadgets.h.
#pragma once
#include <string>

#include "gadgets/textstrips.h"

class QWidget;

namespace gadgets {

// `text` when it fits in `widthPx`, else its longest start that fits with " ..." after it.
QString FitLinkText(const QString& text, int widthPx, const TextMeasure& measure);
// The link's width: its row's, widened to the text's width as far as `roomPx` (what is left of
// the window right of the link) allows.
int TextLinkWidth(int rowWidth, int textWidth, int roomPx);

// The whole text is shown: the link is widened within its window as far as the text needs, and
// the text is shortened with " ..." only when the window's width is not enough.
QWidget* TextLinkCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                        const std::string& text, int textColour, int flags);

}  // namespace gadgets
