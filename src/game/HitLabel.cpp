/*
 * Turns a judgement into display text: Good and Normal pick a millisecond range and share one
 * formatting step, while the other tiers return early without an offset.
 */
#include "game/HitLabel.h"

#include <algorithm>
#include <cmath>

namespace rp {

HitLabel HitLabel::Missed()
{
    return {"错过", {}};
}

HitLabel HitLabel::For(HitLevel level, float delta, int32_t perfectMs, int32_t goodMs, int32_t normalMs)
{
    int32_t lo = 0, hi = 0;
    HitLabel label;
    switch (level) {
        case HitLevel::Perfect:
            return {"完美", {}};
        case HitLevel::Good:
            label.Tier = "很好";
            lo = perfectMs;
            // With goodMs at 100, a Good stroke 99.7 ms off rounds to 100, which belongs to
            // Normal, so it shows 99.
            hi = goodMs - 1;
            break;
        case HitLevel::Normal:
            label.Tier = "一般";
            lo = goodMs;
            hi = normalMs;
            break;
        case HitLevel::Null:
            return Missed();
    }
    // Equal windows, say 50 and 50, give a range of 50 to 49; the max keeps the clamp's bounds in
    // order, as it requires.
    const long ms = std::clamp<long>(std::lround(std::fabs(double(delta)) * 1000.0), lo, std::max(lo, hi));
    label.Offset = std::string(delta < 0 ? "早 " : "晚 ") + std::to_string(ms) + " ms";
    return label;
}

} // namespace rp
