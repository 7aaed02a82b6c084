#pragma once

#include <cstdint>

namespace rp {

// Ids of the scene-object pools the main scene sets up.
struct PoolId {
    static constexpr uint8_t Node = 1;   // rhythm-game notes
    static constexpr uint8_t UIItem = 2; // list items of forms
};

} // namespace rp
