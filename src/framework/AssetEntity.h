#pragma once

#include "framework/AssetCategory.h"

#include <string>

namespace rp {

// A downloadable asset: local file name, address relative to the asset server (or a full
// address), and category.
struct AssetEntity {
    std::string Name;
    std::string Path;
    AssetCategory Category = AssetCategory::NONE;
};

} // namespace rp
