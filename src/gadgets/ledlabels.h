// LED labels: times shown by copying digit glyphs out of a skin strip.
// The strip holds glyphs "0"-"9" side by side, one digit width each, then ":" one colon width
// wide. A label keeps the size it was created with: a longer text is cut at the right edge, a
// shorter one leaves black. Labels are known by id (creation order from 0), not by gadget
// number. Policy and threads: SkinGadgets.h; an unknown id does nothing.
#pragma once
#include <QImage>
#include <string>
#include <vector>

class QWidget;

namespace gadgets {

// --- Geometry, free of windows ----------------------------------------------------------------
// Width of a label created for `text`: glyph widths summed, minus the spacing once and once
// more per colon; other characters count nothing.
int LedLabelWidth(const std::string& text, int digitWidth, int colonWidth, int spacing);
struct LedGlyph {
    int sourceX = 0;      // in the digit strip
    int sourceWidth = 0;  // digit or colon width
    int targetX = 0;      // in the label
};
std::vector<LedGlyph> LedGlyphPlacement(const std::string& text, int digitWidth, int colonWidth,
                                        int spacing);
// A black width x height picture with the glyphs of `text` copied in.
QImage ComposeLedLabel(const QImage& strip, const std::string& text, int width, int height,
                       int digitWidth, int colonWidth, int spacing);

// --- Labels --------------------------------------------------------------------------------------
int LedLabelCreate(QWidget* parent, int x, int y, int digitWidth, int colonWidth, int height,
                   int digitStrip, const std::string& initialText, int spacing, int flags = 0);
QWidget* LedLabelWindow(int id);
void LedLabelSetText(int id, const std::string& text);
// The picture a label shows now (null for an unknown id).
QImage LedLabelImage(int id);
void ResetLedLabels();

}  // namespace gadgets
