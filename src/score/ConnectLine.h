#pragma once

#include <cstdint>

namespace rp {

// Role of a piece in a tie or a triplet bracket.
enum class ConnectLine : int32_t {
    None = 0,
    Start = 1,
    End = 2,
};

} // namespace rp
