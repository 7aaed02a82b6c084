#pragma once

#include <cstdint>

namespace rp {

// The hand that plays a stroke.
enum class NoteDirection : int32_t {
    None = 0,
    Left = 1,
    Right = 2,
};

} // namespace rp
