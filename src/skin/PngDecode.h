// Decoding PNG files held in memory, through libpng.
// Errors: never throws; anything that is not a decodable PNG gives a null QImage.
// Threads: safe from any thread (no shared state).
#pragma once
#include <QImage>
#include <span>

namespace skin {

// RGB (and grey) images become QImage::Format_RGB888 (24 bits per pixel), images with an
// alpha channel QImage::Format_ARGB32 (32 bits per pixel, alpha kept as stored).
QImage DecodePng(std::span<const unsigned char> data);

// Every image becomes QImage::Format_RGB32 with its colour values as stored and alpha dropped:
// the form the skin draws in, made in one pass without a second converted copy.
QImage DecodePngOpaque(std::span<const unsigned char> data);

}  // namespace skin
