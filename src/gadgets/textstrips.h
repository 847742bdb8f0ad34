// Text strips: one line of text in a skin font over a stretched background picture.
// Optional: an outline (flag 1), shortening with " ..." (2), a drop shadow (4), and end caps
// with centred text (8). Policy and threads: SkinGadgets.h; an unknown gadget does nothing.
#pragma once
#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <string>

#include "gadgets/GadgetProps.h"

class QFont;
class QWidget;

namespace gadgets {

// --- Text, free of windows -------------------------------------------------------------------
using TextMeasure = std::function<int(const QString&)>;
// `text` unchanged when it fits in `available` pixels; otherwise the shortest prefix of the
// trimmed text whose form with " ..." reaches the available width (it may overrun it by part
// of a character), followed by " ...".
QString ShortenText(const QString& text, int available, const TextMeasure& measure);
// Space left for the text: between the end caps less 4 pixels with flag 8, else width - 2.
int StripAvailableWidth(int width, int flags, int endCapWidth);
// The x of centred text (flag 8): textX + width / 2 - textWidth / 2, divisions truncated.
int CentredTextX(int textX, int width, int textWidth);
// The places the text is drawn in the outline colour for flag 1, in drawing order.
std::array<QPoint, 8> OutlineOffsets();
// Player texts are bytes: UTF-8 where they are valid UTF-8, else Latin-1.
QString DisplayText(const std::string& bytes);
// The whole strip picture for a text (no waiting, no control): background stretched to
// `width` (kept as it is for width 0), the text as the flags say. For a screen drawn at a
// whole `scale` the pictures are repeated by whole pixels and the text is drawn at the
// device's resolution, laid out in layout pixels exactly as at scale 1.
struct StripPicture {
    QImage picture;  // null when the background is missing
    QString text;    // the text as drawn, after shortening
};
StripPicture ComposeTextStrip(const TextStripRecord& strip, const QString& text, const QFont& font,
                              const QImage& background, const QImage& endCap, int scale = 1);

// --- Strips --------------------------------------------------------------------------------------
QWidget* TextStripCreate(QWidget* parent, int gadget, int x, int y, int width,
                         const std::string& text, int background, int fontNumber, int textColour,
                         int flags, int textX, int textY, int outlineColour, int endCap);
// Waits 10 ms, then redraws the strip with the text.
int TextStripSetText(int gadget, const std::string& text);
// The text a strip was last drawn with, after shortening.
QString TextStripShownText(int gadget);

}  // namespace gadgets
