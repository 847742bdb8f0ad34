// The player's program icon, carried inside typebind, as PNG images for the icon theme.
//
// Errors: none. Threads: any.
#pragma once
#include <vector>

#include "typebind/DesktopIntegration.h"

namespace typebind {

// One PNG per size the hicolor theme is given (16 to 256 pixels), smallest first.
std::vector<IconImage> PlayerIconImages();

}  // namespace typebind
