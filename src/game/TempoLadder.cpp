/*
 * Moves the speed by at most one step and clamps it: by default 80 becomes 85 at a 92 percent hit
 * rate, 75 at 50, and stays at 75.
 */
#include "game/TempoLadder.h"

#include <algorithm>

namespace rp {

int TempoLadder::Next(int speedPercent, int hitRatePercent) const
{
    const int lo = std::min(mSettings.Min, mSettings.Max);
    const int hi = std::max(mSettings.Min, mSettings.Max);
    const int step = std::max(0, mSettings.Step);
    int next = speedPercent;
    if (hitRatePercent >= mSettings.RiseAt)
        next = speedPercent + step;
    else if (hitRatePercent < mSettings.FallAt)
        next = speedPercent - step;
    return std::clamp(next, lo, hi);
}

} // namespace rp
