#pragma once

#include <cstdint>

namespace rp {

// What a connecting line is: a tie between pieces of one note, or a tuplet bracket.
enum class ConnectLineType : int32_t {
    None = 0, // tie
    _3 = 1,
    _5 = 2,
    _7 = 3,
    _9 = 4,
};

} // namespace rp
