// The skin's AVI clip reader (the toggle clips), on bytes in memory as the skin hands it.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "skin/AviClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read one byte past the end is caught.
    const std::vector<unsigned char> bytes(data, data + size);
    const auto clip = skin::ReadAviClip(std::span<const unsigned char>(bytes.data(), bytes.size()));
    if (!clip) return 0;
    if (clip->width <= 0 || clip->height <= 0 || !(clip->frameMs > 0) || clip->frames.empty())
        std::abort();
    for (const QImage& frame : clip->frames) {
        if (frame.width() != clip->width || frame.height() != clip->height ||
            frame.format() != QImage::Format_RGB888)
            std::abort();
    }
    return 0;
}
