// Text strips: shortening, outline and shadow, composing the picture, and setting the text.
#include "gadgets/textstrips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringDecoder>

#include "gadgets/Fonts.h"
#include "gadgets/GadgetHome.h"
#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/WholePixels.h"
#include "platform/ui/Application.h"

namespace gadgets {
namespace {

// TextStripSetText passes this to ui::Delay before every redraw, including the first one made by
// TextStripCreate.
constexpr int kStripWaitMs = 10;
// StripAvailableWidth subtracts this margin as well as both end caps when flag 8 is set.
constexpr int kCapsMarginPx = 4;
// StripAvailableWidth subtracts this margin from the whole width when there are no end caps.
constexpr int kPlainMarginPx = 2;
// The text's top-left corner is at the given point, and the box reaches far enough right and down
// that one line is neither wrapped nor clipped.
constexpr int kTextBoxPx = 4096;  // drawing box large enough for any single line
// ShortenText measures the prefix together with this suffix, so the suffix's own width counts
// against the available space.
const QString kEllipsis = QStringLiteral(" ...");

// Draws the strip's picture for its text again, at the scale its control is shown at now.
int Recompose(TextStripRecord& strip, const std::string& text) {
    // With end caps the width is read back from the control, so a resized control gets its text
    // centred for its current width. A missing control still gets its record redrawn, at the scale
    // WidgetScale gives for null.
    ImageControl* control = ImageControlOf(strip.Gadget);
    if ((strip.Flags & kStripEndCaps) && control) strip.Width = control->width();
    StripPicture drawn = ComposeTextStrip(strip, DisplayText(text), SkinFont(strip.FontNumber),
                                          GadgetImage(strip.BackgroundImage),
                                          GadgetImage(strip.EndCapImage), WidgetScale(control));
    if (drawn.picture.isNull()) return 0;  // no background: the strip stays as it was
    strip.Composed = std::move(drawn.picture);
    strip.ShownText = drawn.text;
    // Text is stored only after a successful draw, so StripScaleWatch redraws with the last text
    // that was actually shown.
    strip.Text = text;
    if (control) control->SetImage(strip.Composed);
    return 1;
}

// A strip's text is drawn for its screen's scale: on a screen of another scale it is drawn
// again, so that it is not shown blown up or shrunk.
class StripScaleWatch : public QObject {
public:
    using QObject::QObject;

    // A strip is redrawn only when its picture's device pixel ratio differs from the control's
    // scale, so a move between screens of the same scale costs nothing. A strip never composed
    // (null picture) is left alone. The event always goes on to the control.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ScreenChangeInternal) return false;
        TextStripRecord* strip = RecordOfControl<TextStripRecord>(watched);
        auto* control = static_cast<QWidget*>(watched);
        if (strip && !strip->Composed.isNull() &&
            strip->Composed.devicePixelRatio() != WidgetScale(control)) {
            Recompose(*strip, strip->Text);
        }
        return false;
    }
};

// ColourFromRef turns the colour reference into the pen colour.
void DrawLine(QPainter& painter, int x, int y, const QString& text, int colourRef) {
    painter.setPen(ColourFromRef(colourRef));
    painter.drawText(QRect(x, y, kTextBoxPx, kTextBoxPx),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

// Text that fits is returned untrimmed. Otherwise the prefix grows one character at a time until
// it plus " ..." reaches the width. For example, with 50 px available, "ab ..." at 48 px and "abc
// ..." at 55 px, the result is "abc ...". At least one character is kept even when that already
// overruns. Text that is all blanks gives " ..." alone.
QString ShortenText(const QString& text, int available, const TextMeasure& measure) {
    if (measure(text) <= available) return text;
    const QString trimmed = text.trimmed();
    QString shortened = trimmed.left(1);
    while (measure(shortened + kEllipsis) < available && shortened.size() < trimmed.size()) {
        shortened = trimmed.left(shortened.size() + 1);
    }
    return shortened + kEllipsis;
}

// For example, width 200 with 20 px caps and flag 8 gives 200 - 40 - 4 = 156; without the flag it
// gives 198.
int StripAvailableWidth(int width, int flags, int endCapWidth) {
    return (flags & kStripEndCaps) ? width - 2 * endCapWidth - kCapsMarginPx
                                   : width - kPlainMarginPx;
}

// For example, textX 0, width 200 and text 51 px give 0 + 100 - 25 = 75.
int CentredTextX(int textX, int width, int textWidth) { return textX + width / 2 - textWidth / 2; }

// These are the eight neighbours one pixel away. They are drawn before the main text, so the text
// covers the middle of the outline.
std::array<QPoint, 8> OutlineOffsets() {
    return {QPoint(1, 0), QPoint(1, 1), QPoint(1, -1), QPoint(0, -1),
            QPoint(0, 1), QPoint(-1, -1), QPoint(-1, 1), QPoint(-1, 0)};
}

// The decoder's error state is read after the whole string is converted. A single invalid byte
// therefore sends the whole string through Latin-1, never a mix of the two.
QString DisplayText(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArray::fromStdString(bytes));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

StripPicture ComposeTextStrip(const TextStripRecord& strip, const QString& original,
                              const QFont& font, const QImage& background, const QImage& endCap,
                              int scale) {
    if (background.isNull()) return {};
    QImage picture = strip.Width > 0 && strip.Height > 0
                         ? background.scaled(strip.Width, strip.Height, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation)
                         : background;
    // The picture is stretched in layout pixels first and only then repeated by whole pixels for
    // the scale, so text positions stay in layout pixels.
    picture = ScaleWhole(picture.convertToFormat(QImage::Format_RGB32), scale);
    const QFontMetrics metrics(font);
    // The lambda holds a reference to `metrics`, so it is valid only during this call.
    const TextMeasure measure = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    QString text = original;
    int textWidth = measure(text);
    const bool caps = strip.Flags & kStripEndCaps;
    const int capWidth = caps ? endCap.width() : 0;
    // The shortened text is measured again so that centring uses the width actually drawn.
    if (strip.Flags & kStripShorten) {
        const int available = StripAvailableWidth(strip.Width, strip.Flags, capWidth);
        if (textWidth > available) {
            text = ShortenText(text, available, measure);
            textWidth = measure(text);
        }
    }
    int x = strip.TextX;
    const int y = strip.TextY;
    // Without end caps the text stays at TextX and is not centred.
    if (caps) x = CentredTextX(x, strip.Width, textWidth);
    QPainter painter(&picture);
    painter.setFont(font);
    // The layers go from bottom to top: the shadow one pixel down-right, then the outline, then
    // the text in its own colour.
    if (strip.Flags & kStripShadow) DrawLine(painter, x + 1, y + 1, text, strip.OutlineColour);
    if (strip.Flags & kStripOutline) {
        for (QPoint offset : OutlineOffsets()) {
            DrawLine(painter, x + offset.x(), y + offset.y(), text, strip.OutlineColour);
        }
    }
    DrawLine(painter, x, y, text, strip.TextColour);
    // The same cap image is copied at both ends with Source composition. The caps replace any text
    // that reaches under them.
    if (caps && !endCap.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        DrawWhole(painter, QPoint(0, 0), endCap);
        DrawWhole(painter, QPoint(strip.Width - capWidth, 0), endCap);
    }
    painter.end();
    return {picture, text};
}

// The height comes from the background image, so a missing background gives height 0 and no
// picture. The record is stored and attached before the first draw, because TextStripSetText finds
// it by gadget number.
QWidget* TextStripCreate(QWidget* parent, int gadget, int x, int y, int width,
                         const std::string& text, int background, int fontNumber, int textColour,
                         int flags, int textX, int textY, int outlineColour, int endCap) {
    const QImage& backgroundImage = GadgetImage(background);
    TextStripRecord record;
    record.Gadget = gadget;
    record.BackgroundImage = background;
    record.EndCapImage = endCap;
    record.X = x;
    record.Y = y;
    record.Width = width;
    record.Height = backgroundImage.height();
    record.FontNumber = fontNumber;
    record.TextColour = textColour;
    record.OutlineColour = outlineColour;
    record.TextX = textX;
    record.TextY = textY;
    record.Text = text;
    record.Flags = flags;
    TextStripRecord& stored = TextStripList.InsertFront(std::move(record));
    ImageControl* control = CreateImageControl(parent, gadget, x, y, width,
                                               backgroundImage.height(), backgroundImage);
    AttachRecord(stored, control);
    control->installEventFilter(new StripScaleWatch(control));  // the control owns it
    TextStripSetText(gadget, text);
    return control;
}

// The wait happens even when the gadget is unknown.
int TextStripSetText(int gadget, const std::string& text) {
    ui::Delay(kStripWaitMs);
    TextStripRecord* strip = TextStripList.Find(gadget);
    return strip ? Recompose(*strip, text) : 0;
}

// An unknown gadget gives an empty string.
QString TextStripShownText(int gadget) {
    const TextStripRecord* strip = TextStripList.Find(gadget);
    return strip ? strip->ShownText : QString();
}

}  // namespace gadgets
