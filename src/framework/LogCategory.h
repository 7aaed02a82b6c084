#pragma once

#include <cstdint>

namespace rp {

// Decides how GameEntry::Log wraps a line; values outside the list are written unwrapped.
enum class LogCategory : int32_t {
    NORMAL = 0,
    PROCEDURE = 1,
    PROTO = 2,
    RESOURCE = 3,
};

} // namespace rp
