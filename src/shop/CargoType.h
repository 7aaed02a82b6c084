#pragma once

#include <cstdint>

namespace rp {

// The two kinds of goods the store lists; None asks for nothing.
enum class CargoType : int32_t {
    None = 0,
    Real = 1,
    Unreal = 2,
};

} // namespace rp
