// The asset files compiled into the program, named by their path under src/skin/assets.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace skin {

struct EmbeddedAsset {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedAsset kEmbeddedAssets[];
extern const std::size_t kEmbeddedAssetCount;

// The bytes of the named asset ("png/001.png", "gif/helloan.gif"), or an empty span.
std::span<const unsigned char> FindEmbeddedAsset(std::string_view name);

}  // namespace skin
