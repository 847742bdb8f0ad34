// The player's program icon file (Windows ICO format), built into typebind by the build.
// The bytes come from the skin's assets.
#pragma once
#include <cstddef>

namespace typebind {

extern const unsigned char kPlayerIconIco[];
extern const size_t kPlayerIconIcoSize;

}  // namespace typebind
