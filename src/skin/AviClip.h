// Reading the frames of an uncompressed 24-bit AVI clip held in memory (the toggle clips).
// Errors: never throws; data that is not such a clip gives std::nullopt. Every read is
// bounds-checked against the span, so truncated or hostile data is safe to pass.
// Threads: safe from any thread (no shared state).
#pragma once
#include <QImage>
#include <optional>
#include <span>
#include <vector>

namespace skin {

struct AviClip {
    int width = 0;         // pixels
    int height = 0;        // pixels
    double frameMs = 0;    // display time of one frame, milliseconds (> 0)
    std::vector<QImage> frames;   // Format_RGB888, width x height each, in play order
};

// The clip's frames, in order. A chunk that runs past the end of the data is ignored, so a
// cut-off clip gives its complete frames; no frame at all, a missing or unusable header, a
// compressed or non-24-bit stream, or no frame time gives std::nullopt.
std::optional<AviClip> ReadAviClip(std::span<const unsigned char> data);

}  // namespace skin
