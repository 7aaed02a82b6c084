#pragma once

#include <cstdint>

namespace rp {

// The mode the metronome trainer was opened in.
enum class MetronomeFormType : int32_t {
    None = 0,
    Metronome = 1, // free practice
    Work = 2,      // a homework task
};

} // namespace rp
