// Repeating skin pixels by whole numbers for scaled screens.
#include "gadgets/WholePixels.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <cstring>

#include "platform/ui/WholeScale.h"

namespace gadgets {
namespace {

// Only pictures at this ratio, drawn for layout pixels, are repeated; pictures already drawn for a
// device scale pass through.
constexpr qreal kLayoutRatio = 1.0;

QImage ThirtyTwoBit(const QImage& picture) {
    // Four bytes per pixel let ScaleWhole copy pixels as QRgb values.
    if (picture.depth() == 32) return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
}

int DeviceScale(const QPaintDevice& device) { return ui::WholeScale(device.devicePixelRatioF()); }

}  // namespace

int PainterScale(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    // Prefers the paint engine's device and falls back to the painter's own; with neither, scale
    // 1.
    const QPaintDevice* device = engine ? engine->paintDevice() : painter.device();
    return device ? DeviceScale(*device) : 1;
}

int WidgetScale(const QWidget* widget) {
    return widget ? ui::WholeScale(widget->devicePixelRatioF()) : 1;
}

QImage ScaleWhole(const QImage& picture, int scale) {
    if (picture.isNull() || scale <= 1 || picture.devicePixelRatio() != kLayoutRatio) {
        return picture;
    }
    const QImage source = ThirtyTwoBit(picture);
    // Example at scale 2: a 3 by 2 picture becomes 6 by 4, each source pixel filling a 2 by 2
    // block.
    QImage scaled(source.width() * scale, source.height() * scale, source.format());
    const size_t rowBytes = static_cast<size_t>(scaled.bytesPerLine());
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(scaled.scanLine(y * scale));
        for (int x = 0; x < scaled.width(); ++x) first[x] = from[x / scale];
        // Each widened row is built once and copied to the rows below it; all rows belong to the
        // same image, so they share one line length.
        for (int repeat = 1; repeat < scale; ++repeat) {
            std::memcpy(scaled.scanLine(y * scale + repeat), first, rowBytes);
        }
    }
    // The ratio makes the result draw at the picture's layout size.
    scaled.setDevicePixelRatio(scale);
    return scaled;
}

void DrawWhole(QPainter& painter, QPoint at, const QImage& picture) {
    painter.drawImage(at, ScaleWhole(picture, PainterScale(painter)));
}

}  // namespace gadgets
