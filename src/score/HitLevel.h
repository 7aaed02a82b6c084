#pragma once

#include <cstdint>

namespace rp {

// How well a stroke met its note; Null is a stroke outside every window (ignored).
enum class HitLevel : int32_t {
    Null = 0,
    Perfect = 1,
    Good = 2,
    Normal = 3,
};

} // namespace rp
