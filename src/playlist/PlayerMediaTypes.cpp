// The player's media type list and its queries.
#include "playlist/PlayerMediaTypes.h"

MediaTypeList MediaTypes;

void CreateMediaTypes() {
    // Emptied first, so the list holds only the rows BuildMediaTypes adds, however often this
    // runs.
    MediaTypes.Clear();
    BuildMediaTypes(MediaTypes);
}

// Each query forwards to the shared overload, passing the player's list.
int IsMediaExtension(std::string_view ext) { return IsMediaExtension(MediaTypes, ext); }

int MediaExtensionHasKind(std::string_view ext, int32_t kind) {
    return MediaExtensionHasKind(MediaTypes, ext, kind);
}

std::string BuildOpenFilter() { return BuildOpenFilter(MediaTypes); }
