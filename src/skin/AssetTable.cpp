// Finding an embedded asset by name.
#include "skin/AssetTable.h"

namespace skin {

std::span<const unsigned char> FindEmbeddedAsset(std::string_view name) {
    for (std::size_t i = 0; i < kEmbeddedAssetCount; ++i) {
        if (name == kEmbeddedAssets[i].name) return {kEmbeddedAssets[i].data, kEmbeddedAssets[i].size};
    }
    return {};
}

}  // namespace skin
