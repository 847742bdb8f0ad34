// The MIME types the player plays, and picking them out of a list.
#include "typebind/PlayableTypes.h"

#include <algorithm>
#include <iterator>

#include "shared/PlayableMimeTypes.h"

namespace typebind {

bool PlayerPlaysMimeType(const std::string& mimeType) {
    const auto names = PlayableMimeTypeNames();
    return std::find(names.begin(), names.end(), mimeType) != names.end();
}

std::vector<std::string> AllPlayableMimeTypes() {
    const auto names = PlayableMimeTypeNames();
    return {names.begin(), names.end()};
}

std::vector<std::string> PlayableMimeTypes(const std::vector<std::string>& mimeTypes) {
    std::vector<std::string> playable;
    std::copy_if(mimeTypes.begin(), mimeTypes.end(), std::back_inserter(playable),
                 PlayerPlaysMimeType);
    return playable;
}

}  // namespace typebind
