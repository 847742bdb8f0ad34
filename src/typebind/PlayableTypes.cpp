// The MIME types the player plays, and picking them out of a list.
#include "typebind/PlayableTypes.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace typebind {
namespace {

// Names as the shared MIME database gives them. Generic Ogg audio stays in: a file named .ogg
// is Vorbis far more often than not, and desktops sniff the others (FLAC, Speex, Opus in Ogg)
// to their own subtypes, which are left out.
constexpr std::string_view kPlayableMimeTypes[] = {
    "audio/mpeg",     "audio/mp2",     "audio/x-wav",  "audio/ogg",   "audio/x-vorbis+ogg",
    "audio/x-aiff",   "audio/x-aifc",  "audio/x-mod",  "audio/x-xm",  "audio/x-it",
    "audio/x-s3m",    "audio/x-mo3",   "video/x-msvideo",
};

}  // namespace

bool PlayerPlaysMimeType(const std::string& mimeType) {
    return std::find(std::begin(kPlayableMimeTypes), std::end(kPlayableMimeTypes), mimeType) !=
           std::end(kPlayableMimeTypes);
}

std::vector<std::string> AllPlayableMimeTypes() {
    return {std::begin(kPlayableMimeTypes), std::end(kPlayableMimeTypes)};
}

std::vector<std::string> PlayableMimeTypes(const std::vector<std::string>& mimeTypes) {
    std::vector<std::string> playable;
    std::copy_if(mimeTypes.begin(), mimeTypes.end(), std::back_inserter(playable),
                 PlayerPlaysMimeType);
    return playable;
}

}  // namespace typebind
