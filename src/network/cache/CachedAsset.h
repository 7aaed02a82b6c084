#pragma once

#include "engine/Math.h"
#include "framework/AssetCategory.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <optional>
#include <string>

namespace rp {

// A loaded picture: the whole picture as a registered sprite ("@" name an Image can show),
// its size in pixels, pivot at the centre.
struct CachedSprite {
    std::string Sprite;
    Vector2 Size;
    Vector2 Pivot{0.5f, 0.5f};
};

// What a cache load gives: one of the three by category.
struct CachedAsset {
    AssetCategory Category = AssetCategory::NONE;
    std::optional<CachedSprite> Picture;
    std::shared_ptr<AudioClip> Clip;
    std::optional<std::string> Text;
};

// Null when the load failed.
using CacheResult = std::shared_ptr<const CachedAsset>;

} // namespace rp
