// The player's icon as the PNG files the icon theme takes, one per size.
#include "typebind/PlayerIcon.h"

#include "typebind/PlayerIconData.h"

namespace typebind {

std::vector<IconImage> PlayerIconImages() {
    std::vector<IconImage> images;
    for (size_t i = 0; i < kPlayerIconCount; ++i) {
        const EmbeddedIcon& icon = kPlayerIcons[i];
        images.push_back(
            {icon.sizePx, std::string(reinterpret_cast<const char*>(icon.bytes), icon.byteCount)});
    }
    return images;
}

}  // namespace typebind
