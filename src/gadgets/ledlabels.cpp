// LED labels: their records by id, glyph placement and the composed picture.
#include "gadgets/ledlabels.h"

#include <QPainter>
#include <QPointer>
#include <deque>

#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"

namespace gadgets {
namespace {

// The colon's source x is this times the digit width, which is the column right after glyph 9.
constexpr int kColonGlyph = 10;  // the colon follows the ten digits in the strip

// One label. Composed and ComposedText cache the last picture, so setting the same text again does
// no work.
struct LedLabelRecord {
    int X = 0, Y = 0, DigitWidth = 0, Height = 0, ColonWidth = 0;
    // Becomes null if the widget is destroyed, and LedLabelSetText checks for that before setting
    // the picture.
    QPointer<ImageControl> Control;
    int DigitStrip = 0;
    QImage Strip;
    QImage Composed;
    std::string ComposedText;
    int LabelWidth = 0, LabelHeight = 0;
    int Spacing = 0;
};

// A deque, so pointers from LedById stay valid when later labels are pushed back; an id is the
// index into it.
std::deque<LedLabelRecord>& LedList() {
    static std::deque<LedLabelRecord> list;
    return list;
}

LedLabelRecord* LedById(int id) {
    if (id < 0 || id >= static_cast<int>(LedList().size())) return nullptr;
    return &LedList()[static_cast<size_t>(id)];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int LedLabelWidth(const std::string& text, int digitWidth, int colonWidth, int spacing) {
    int width = 0;
    for (char c : text) {
        if (IsDigit(c)) width += digitWidth;
        // Each colon pulls back by the spacing. Example: "12:34" with digit width 10, colon width
        // 4 and spacing 1 gives 10+10+3+10+10, minus 1, which is 42. Empty text gives minus the
        // spacing, and LedLabelCreate clamps that to 0.
        if (c == ':') width += colonWidth - spacing;
    }
    return width - spacing;
}

std::vector<LedGlyph> LedGlyphPlacement(const std::string& text, int digitWidth, int colonWidth,
                                        int spacing) {
    std::vector<LedGlyph> glyphs;
    int pen = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            // Digit d is copied from column d x digitWidth. Characters other than digits and
            // colons add no glyph and leave the pen where it is.
            glyphs.push_back({(c - '0') * digitWidth, digitWidth, pen});
            pen += digitWidth;
        } else if (c == ':') {
            // The pull-back applies only after some glyph has been placed, so a leading colon
            // starts at 0.
            if (pen > 0) pen -= spacing;
            glyphs.push_back({kColonGlyph * digitWidth, colonWidth, pen});
            pen += colonWidth;
        }
    }
    return glyphs;
}

QImage ComposeLedLabel(const QImage& strip, const std::string& text, int width, int height,
                       int digitWidth, int colonWidth, int spacing) {
    if (width <= 0 || height <= 0) return {};
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (strip.isNull()) return picture;
    QPainter painter(&picture);
    // Source mode copies the strip's pixels as they are instead of blending them over the black
    // fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const LedGlyph& glyph : LedGlyphPlacement(text, digitWidth, colonWidth, spacing)) {
        painter.drawImage(QPoint(glyph.targetX, 0),
                          strip.copy(glyph.sourceX, 0, glyph.sourceWidth, height));
    }
    return picture;
}

int LedLabelCreate(QWidget* parent, int x, int y, int digitWidth, int colonWidth, int height,
                   int digitStrip, const std::string& initialText, int spacing, int) {
    LedLabelRecord record;
    record.X = x;
    record.Y = y;
    record.DigitWidth = digitWidth;
    record.Height = height;
    record.ColonWidth = colonWidth;
    record.DigitStrip = digitStrip;
    record.Spacing = spacing;
    record.Strip = GadgetImage(digitStrip);
    record.LabelWidth = LedLabelWidth(initialText, digitWidth, colonWidth, spacing);
    record.LabelHeight = height;
    // Gadget number -1, since labels are known by id.
    record.Control = CreateImageControl(parent, -1, x, y, std::max(0, record.LabelWidth), height);
    LedList().push_back(std::move(record));
    const int id = static_cast<int>(LedList().size()) - 1;
    // Runs after push_back so that LedById finds the record; the first composition happens here.
    LedLabelSetText(id, initialText);
    return id;
}

QWidget* LedLabelWindow(int id) {
    LedLabelRecord* label = LedById(id);
    return label ? label->Control.data() : nullptr;
}

void LedLabelSetText(int id, const std::string& text) {
    LedLabelRecord* label = LedById(id);
    if (!label) return;
    // The player sets the time every pass; it changes once a second.
    if (text == label->ComposedText && !label->Composed.isNull()) return;
    label->ComposedText = text;
    label->Composed = ComposeLedLabel(label->Strip, text, label->LabelWidth, label->LabelHeight,
                                      label->DigitWidth, label->ColonWidth, label->Spacing);
    if (label->Control && !label->Composed.isNull()) label->Control->SetImage(label->Composed);
}

QImage LedLabelImage(int id) {
    LedLabelRecord* label = LedById(id);
    return label ? label->Composed : QImage();
}

// Clears every record, so ids start again from 0 and earlier pointers from LedById no longer point
// to live records.
void ResetLedLabels() { LedList().clear(); }

}  // namespace gadgets
