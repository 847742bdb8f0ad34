// The player's icon for the desktop's icon theme: one PNG per size, built into typebind.
// The bytes are those the installed tree puts in the hicolor theme (packaging/icons).
#pragma once
#include <cstddef>

namespace typebind {

struct EmbeddedIcon {
    int sizePx;                  // width and height
    const unsigned char* bytes;  // the PNG file
    size_t byteCount;
};

// Smallest first.
extern const EmbeddedIcon kPlayerIcons[];
extern const size_t kPlayerIconCount;

}  // namespace typebind
