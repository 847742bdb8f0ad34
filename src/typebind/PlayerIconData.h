#pragma once
// The player's program icon file (Windows ICO format), built into typebind from the skin's
// assets by the build.
#include <cstddef>

namespace typebind {

extern const unsigned char kPlayerIconIco[];
extern const size_t kPlayerIconIcoSize;

}  // namespace typebind
