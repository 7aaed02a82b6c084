#pragma once
// The arrival time of a stroke travels with its note-on event (GameMidiEventNoteOn): seconds on
// the World's clock, in ULongParam1 as microseconds, with ULongParam2 = 1 marking it as set. The
// notation player judges the stroke at the song time of that instant, not at the frame's.

#include "framework/BaseParams.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace rp::StrokeStamp {

inline void Set(BaseParams& params, double seconds)
{
    params.ULongParam1 = seconds > 0 ? static_cast<uint64_t>(std::llround(seconds * 1e6)) : 0;
    params.ULongParam2 = 1;
}

inline std::optional<double> Get(const BaseParams* params)
{
    if (!params || params->ULongParam2 != 1) return std::nullopt;
    return static_cast<double>(params->ULongParam1) / 1e6;
}

} // namespace rp::StrokeStamp
