// The skin gadget library's shared services: images, scale mapping, wheel, pointer, errors.
#include "gadgets/SkinGadgets.h"


#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "gadgets/GadgetHome.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windows.h"
#include "skin/Resources.h"

namespace gadgets {

// One list per record kind. Find returns the front-most match, so the newest record for a gadget
// wins, and ResetSkinGadgets empties all five.
RecordList<SliderRecord> SliderList;
RecordList<LevelRecord> LevelList;
RecordList<LinkRecord> LinkList;
RecordList<TextStripRecord> TextStripList;
RecordList<MeterRecord> MeterList;

namespace {

std::function<void(int)>& GadgetBuilder() {
    static std::function<void(int)> build;
    return build;
}

constexpr int kWheelNotchDelta = 120;
constexpr char kDefaultErrorTitle[] = "Vesk: Application error";

struct ImageCache {
    ImageSource source;
    std::map<int, QImage> images;
};

ImageCache& Images() {
    static ImageCache cache;
    return cache;
}

std::optional<WindowRect>& Confinement() {
    static std::optional<WindowRect> rect;
    return rect;
}

ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}

// floor(r) = 0 gives 0; everything else rounds to nearest, halves to even (the FPU default).
int RoundScaled(float r) {
    // For r in [0, 1) the result is 0 even above a half: 0.7 gives 0, while 1.5 and 2.5 both give
    // 2.
    if (std::floor(r) == 0.0f) return 0;
    return static_cast<int>(std::nearbyint(r));
}

// The embedded skin decodes straight into the drawn form; no decoded copy outlives this.
QImage DecodeGadgetImage(const ImageCache& cache, int number) {
    // Number 0 and negatives decode nothing; a set image source still goes through OpaqueImage, so
    // test images follow the same opaque rule.
    if (number <= 0) return {};
    return cache.source ? OpaqueImage(cache.source(number)) : skin::DecodeOpaqueSkinImage(number);
}

}  // namespace

const QImage& GadgetImage(int number) {
    ImageCache& cache = Images();
    // std::map nodes never move, so the returned reference stays valid until SetGadgetImageSource
    // clears the cache.
    const auto found = cache.images.find(number);
    if (found != cache.images.end()) return found->second;
    // A failed decode is cached too, as a null image, so a missing number is not decoded again.
    return cache.images[number] = DecodeGadgetImage(cache, number);
}

QImage GadgetImageUncached(int number) {
    const ImageCache& cache = Images();
    const auto found = cache.images.find(number);
    return found != cache.images.end() ? found->second : DecodeGadgetImage(cache, number);
}

void SetGadgetImageSource(ImageSource source) {
    Images().source = std::move(source);
    Images().images.clear();
}

QImage OpaqueImage(const QImage& image) {
    if (image.isNull()) return {};
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    // Straight colour values with the alpha byte forced opaque: no blending with anything.
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    // ARGB32 holds unpremultiplied colour, so setting each pixel's top byte makes it opaque while
    // keeping its stored colour.
    for (int y = 0; y < straight.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) line[x] |= 0xff000000u;
    }
    return straight.convertToFormat(QImage::Format_RGB32);
}

int ValueToPixels(int value, int pixels, int min, int max) {
    if (max == min) return 0;  // an empty range has no scale
    // Example: value 50 in 0..100 over 200 pixels gives scale 2 and 100 pixels; value 1 in 0..200
    // over 150 pixels gives 0.75, which rounds to 0.
    const float scale = static_cast<float>(pixels) / static_cast<float>(max - min);
    return RoundScaled(static_cast<float>(value - min) * scale);
}

int PixelsToValue(int offset, int pixels, int min, int max) {
    if (max == min || pixels == 0) return min;  // no scale: the range's only value
    const float scale = static_cast<float>(pixels) / static_cast<float>(max - min);
    // Example: offset 100 over 200 pixels for 0..100 gives 100 / 2 + 0 = 50.
    return RoundScaled(static_cast<float>(offset) / scale + static_cast<float>(min));
}

int ClampToRange(int value, int min, int max) {
    // Ordering the bounds first keeps std::clamp's rule that the lower bound is not above the
    // upper one when a range runs backwards: 5 in 10..0 gives 5, and 15 gives 10.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int WheelNotchesOf(int wheelDelta) {
    // The cast keeps the low 16 bits as a signed value, so a delta within that range passes
    // unchanged: 240 gives -2, -120 gives 1, 60 gives 0.
    const auto highWord = static_cast<int16_t>(wheelDelta);
    return -(highWord / kWheelNotchDelta);
}

int WheelNotches() { return WheelNotchesOf(ui::EventWheelDelta()); }

WindowRect WindowRectOf(const QWidget* widget) {
    // Right and bottom lie one past the last pixel: a widget at x 10, width 5, spans 10..15, which
    // InsideInclusive counts to 15 and InsideExclusive to 14.
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + widget->width(),
            topLeft.y() + widget->height()};
}

bool InsideInclusive(const WindowRect& rect, QPoint point) {
    return rect.left <= point.x() && point.x() <= rect.right && rect.top <= point.y() &&
           point.y() <= rect.bottom;
}

bool InsideExclusive(const WindowRect& rect, QPoint point) {
    return rect.left <= point.x() && point.x() < rect.right && rect.top <= point.y() &&
           point.y() < rect.bottom;
}

void ConfinePointer(const WindowRect& rect) { Confinement() = rect; }

void ReleasePointerConfinement() { Confinement().reset(); }

bool PointerConfined() { return Confinement().has_value(); }

QPoint ConfinedPoint(QPoint point) {
    const std::optional<WindowRect>& rect = Confinement();
    if (!rect) return point;
    // Clamping to right - 1 keeps the point on the last pixel. The std::max stops the upper bound
    // from falling below the lower one for a zero-width or zero-height rectangle, as std::clamp
    // requires.
    const int x = std::clamp(point.x(), rect->left, std::max(rect->left, rect->right - 1));
    const int y = std::clamp(point.y(), rect->top, std::max(rect->top, rect->bottom - 1));
    return {x, y};
}

QPoint LibraryCursorPosition() { return ConfinedPoint(ui::CursorPosition()); }

int MouseOverWindow(const QWidget* window) {
    if (!window) return 0;
    return InsideInclusive(WindowRectOf(window), LibraryCursorPosition()) ? 1 : 0;
}

int MouseOverGadget(int gadget) { return MouseOverWindow(GadgetWidget(gadget)); }

QWidget* GadgetWidget(int gadget) {
    const GadgetHome* home = HomeOf(gadget);
    // The builder runs on each lookup that finds no home, so it runs again next time if it built
    // nothing.
    if (!home && GadgetBuilder()) {
        GadgetBuilder()(gadget);
        home = HomeOf(gadget);
    }
    return home ? home->Control.data() : nullptr;
}

void SetGadgetBuilder(std::function<void(int gadget)> build) { GadgetBuilder() = std::move(build); }

void HideGadget(int gadget, bool hidden) {
    if (QWidget* control = GadgetWidget(gadget)) control->setVisible(!hidden);
}

bool GadgetShown(int gadget) {
    const QWidget* control = GadgetWidget(gadget);
    // isHidden is true only for a control hidden on its own, so a control inside a hidden window
    // still counts as shown.
    return control && !control->isHidden();
}

void SetGadgetErrorReporter(ErrorReporter reporter) { Reporter() = std::move(reporter); }

void ReportGadgetError(const std::string& text) {
    if (Reporter()) {
        Reporter()(text);
        return;
    }
    ui::MessageRequester(kDefaultErrorTitle, text, ui::BoxIcon::Error, ui::BoxButtons::Ok);
}

void ResetSkinGadgets() {
    // Homes go before the records because a home holds a pointer into a record list.
    ResetHomes();
    SliderList.Clear();
    LevelList.Clear();
    LinkList.Clear();
    TextStripList.Clear();
    MeterList.Clear();
    ReleasePointerConfinement();
    SetGadgetImageSource({});
    SetGadgetErrorReporter({});
}

}  // namespace gadgets
