// The MIME types the player plays.
#include "shared/PlayableMimeTypes.h"

namespace {

// Generic Ogg audio stays in: a file named .ogg is Vorbis far more often than not, and
// desktops sniff the others (FLAC, Speex, Opus in Ogg) to their own subtypes, which are left
// out.
constexpr std::string_view kPlayableMimeTypes[] = {
    "audio/mpeg",   "audio/mp2",    "audio/x-wav",     "audio/ogg",  "audio/x-vorbis+ogg",
    "audio/x-aiff", "audio/x-aifc", "audio/x-mod",     "audio/x-xm", "audio/x-it",
    "audio/x-s3m",  "audio/x-mo3",  "video/x-msvideo",
};

}  // namespace

std::span<const std::string_view> PlayableMimeTypeNames() { return kPlayableMimeTypes; }
