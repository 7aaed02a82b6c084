#pragma once

#include "score/HitLevel.h"

#include <cstdint>
#include <string>

namespace rp {

// What a judged note shows where it landed: its tier and, outside the perfect window, how early
// or late the stroke came ("早 N ms" / "晚 N ms").
struct HitLabel {
    std::string Tier;   // 完美, 很好, 一般 or 错过
    std::string Offset; // empty for a perfect stroke and a miss

    // `delta`: stroke time minus note time in seconds (negative: early). The milliseconds shown
    // are rounded and kept inside the tier's window, so a label never contradicts its tier.
    static HitLabel For(HitLevel level, float delta, int32_t perfectMs, int32_t goodMs, int32_t normalMs);
    static HitLabel Missed();
};

} // namespace rp
