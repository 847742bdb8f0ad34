// The MIME types the player plays: what its decoders read, and AVI video.
// The decoders read MPEG audio layers 1-3, Ogg Vorbis, WAV, AIFF and AIFC, and the tracker
// module formats. The association tool binds only these, and the player names them to the
// desktop's media controls.
//
// Errors: none. Threads: any.
#pragma once
#include <span>
#include <string_view>

// Names as the shared MIME database gives them, in a fixed order.
std::span<const std::string_view> PlayableMimeTypeNames();
