// The player's program icon, carried inside typebind, as PNG images for the icon theme.
//
// Errors: an image that cannot be decoded is left out. Threads: the main thread (Qt images).
#pragma once
#include <vector>

#include "typebind/DesktopIntegration.h"

namespace typebind {

// One PNG per size the icon holds (16, 32 and 48 pixels), smallest first.
std::vector<IconImage> PlayerIconImages();

}  // namespace typebind
