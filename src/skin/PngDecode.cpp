// Decoding PNG bytes through libpng's simplified API.
#include "skin/PngDecode.h"

#include <png.h>

#include <QtGlobal>

namespace skin {
namespace {

constexpr std::size_t kPngSignatureBytes = 8;
constexpr png_uint_32 kMaxSidePx = 16384;

// Owns the libpng state of one simplified-API read.
class PngImage {
public:
    PngImage() {
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    png_image* operator->() { return &image_; }
    png_image* get() { return &image_; }

private:
    png_image image_{};
};

// libpng's pixel layout for a QImage of `layout`: the 32-bit formats keep one word 0xAARRGGBB
// per pixel in native byte order, Format_RGB888 three bytes R, G, B.
png_uint_32 PngFormatFor(QImage::Format layout) {
    if (layout == QImage::Format_RGB888) return PNG_FORMAT_RGB;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return PNG_FORMAT_BGRA;
#else
    return PNG_FORMAT_ARGB;
#endif
}

// Decodes into a new image of `layout`, or of `layoutWithAlpha` when the PNG has alpha.
QImage DecodeInto(std::span<const unsigned char> data, QImage::Format layout,
                  QImage::Format layoutWithAlpha) {
    if (data.size() < kPngSignatureBytes || png_sig_cmp(data.data(), 0, kPngSignatureBytes) != 0) {
        return {};
    }
    PngImage png;
    if (!png_image_begin_read_from_memory(png.get(), data.data(), data.size())) return {};
    const png_uint_32 width = png->width;
    const png_uint_32 height = png->height;
    if (width == 0 || height == 0 || width > kMaxSidePx || height > kMaxSidePx) return {};
    const bool alpha = (png->format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const QImage::Format format = alpha ? layoutWithAlpha : layout;
    QImage out(static_cast<int>(width), static_cast<int>(height), format);
    if (out.isNull()) return {};
    png->format = PngFormatFor(format);
    // The row stride counts components, which are bytes at 8 bits per channel.
    if (!png_image_finish_read(png.get(), nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()),
                               nullptr)) {
        return {};
    }
    return out;
}

}  // namespace

QImage DecodePng(std::span<const unsigned char> data) {
    return DecodeInto(data, QImage::Format_RGB888, QImage::Format_ARGB32);
}

QImage DecodePngOpaque(std::span<const unsigned char> data) {
    QImage out = DecodeInto(data, QImage::Format_RGB32, QImage::Format_RGB32);
    // Format_RGB32 requires the alpha byte to be 0xff; libpng wrote the stored alpha there.
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] |= 0xff000000u;
    }
    return out;
}

}  // namespace skin
