#pragma once

#include <cstdint>

namespace rp {

// Kind of a downloadable asset; names the cache folder it is kept in.
enum class AssetCategory : int32_t {
    NONE = 0,
    THUMB = 1, // pictures
    AUDIO = 2, // sounds
    SCORE = 3, // score files
};

} // namespace rp
