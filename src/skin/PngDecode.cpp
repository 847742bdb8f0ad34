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

}  // namespace

QImage DecodePng(std::span<const unsigned char> data) {
    if (data.size() < kPngSignatureBytes || png_sig_cmp(data.data(), 0, kPngSignatureBytes) != 0) {
        return {};
    }
    PngImage png;
    if (!png_image_begin_read_from_memory(png.get(), data.data(), data.size())) return {};
    const png_uint_32 width = png->width;
    const png_uint_32 height = png->height;
    if (width == 0 || height == 0 || width > kMaxSidePx || height > kMaxSidePx) return {};
    const bool alpha = (png->format & PNG_FORMAT_FLAG_ALPHA) != 0;
    QImage out(static_cast<int>(width), static_cast<int>(height),
               alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (out.isNull()) return {};
    // Format_ARGB32 keeps each pixel as one 32-bit word 0xAARRGGBB in native byte order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png->format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_RGB;
#else
    png->format = alpha ? PNG_FORMAT_ARGB : PNG_FORMAT_RGB;
#endif
    // The row stride counts components, which are bytes at 8 bits per channel.
    if (!png_image_finish_read(png.get(), nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()),
                               nullptr)) {
        return {};
    }
    return out;
}

}  // namespace skin
